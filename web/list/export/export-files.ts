import { Logger } from '../../shell/logging';
import type { DatabaseDump, TournamentMeta } from '../../store/event-log';
import type { TournamentExport } from '../../store/export';
import { DATABASE_DUMP_DEFAULT_NAME, type SportXmlFile } from '../../store/navigator';
import type { ListTools } from '../list-ports';
import { newZip } from './new-zip';

const JSON_TYPE = 'text/plain;charset=utf-8';

/**
 * The name as a file name: letters and digits of every script stay as they are ("Supermêlée",
 * "Øster"), every other character (spaces, signs, separators of paths) becomes "_".
 */
export function clean(text: string): string {
  return text.normalize('NFC').replace(/[^\p{L}\p{M}\p{N}]/gu, '_');
}

/** The row's start (or creation) in local time as year-month-day without leading zeros. */
export function archiveDate(row: Pick<TournamentMeta, 'startTime' | 'createdAt'>): string {
  const date = new Date(row.startTime ?? row.createdAt);
  return `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;
}

export const exportFileName = (document: Pick<TournamentExport, 'name'>) => `${clean(document.name)}_export.json`;
/** The stand-in name of a dump without a list row is used as it is. */
export const dumpFileName = (dump: Pick<DatabaseDump, 'name'>) =>
  `${dump.name === DATABASE_DUMP_DEFAULT_NAME ? dump.name : clean(dump.name)}_database-dump.json`;
export const archiveFileName = (row: TournamentMeta) => `${archiveDate(row)} ${clean(row.name)}_export.zip`;

/** An archive of the XML files, uncompressed, in the given order; a repeated name replaces the earlier entry. */
export async function sportXmlArchive(files: SportXmlFile[]): Promise<Blob> {
  const zip = await newZip();
  for (const file of files) zip.file(file.filename, file.data, { compression: 'STORE' });
  return zip.generateAsync({ type: 'blob', compression: 'STORE' });
}

const jsonBlob = (value: unknown) => new Blob([JSON.stringify(value, null, 2)], { type: JSON_TYPE });

export interface ExportFilesDeps {
  exports: {
    exportTournament(tournamentId: string): Promise<TournamentExport>;
    exportDatabaseDump(tournamentId: string): Promise<DatabaseDump>;
    exportTournamentAsSportXML(tournamentId: string): Promise<SportXmlFile[]>;
  };
  /** The shell's save: a download in the browser, the native save dialog in the desktop program. */
  saveFile(contents: Blob, name: string): Promise<unknown>;
}

/**
 * The three exports of a list row. Failures are not caught: they end the operation without a file
 * and reach the global error handler.
 */
export class ExportFiles implements Required<Pick<ListTools, 'exportTournament' | 'exportTournamentDump' | 'exportTournamentToSportXml'>> {
  private readonly log = Logger.get('TournamentListComponent');

  constructor(private readonly deps: ExportFilesDeps) {}

  async exportTournament(row: TournamentMeta): Promise<void> {
    this.log.info(`exportTournament(${row.name}, ${row._id})`);
    const document = await this.deps.exports.exportTournament(row._id);
    await this.deps.saveFile(jsonBlob(document), exportFileName(document));
  }

  async exportTournamentDump(row: TournamentMeta): Promise<void> {
    this.log.info(`exportTournamentDump(${row.name}, ${row._id})`);
    const dump = await this.deps.exports.exportDatabaseDump(row._id);
    await this.deps.saveFile(jsonBlob(dump), dumpFileName(dump));
  }

  async exportTournamentToSportXml(row: TournamentMeta): Promise<void> {
    this.log.info(`exportTournamentToSportXml(${row.name}, ${row._id})`);
    const name = archiveFileName(row);
    const files = await this.deps.exports.exportTournamentAsSportXML(row._id);
    await this.deps.saveFile(await sportXmlArchive(files), name);
  }
}
