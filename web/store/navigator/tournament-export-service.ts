import { EngineLog } from '../logging';
import type { TournamentId } from '../records/entities';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import type { DatabaseDump } from '../event-log/tournament-meta';
import type { TournamentExport } from '../export/tournament-export';
import { TournamentExportWriter } from '../export/tournament-export-writer';
import type { TournamentReader } from '../reader/tournament-reader';
import { DATABASE_DUMP_DEFAULT_NAME } from './database-dump';

/** Loads a stored tournament into an engine of its own; a broken chain fails. */
export interface StoredTournamentLoader {
  loadTournament(
    tournamentId: TournamentId,
    options: { resolveConflicts?: boolean; forceLoad?: boolean },
  ): Promise<{ reader: TournamentReader }>;
}

/** A federation XML document; each names itself. */
export interface SportXmlDocument {
  disziplin: { name: string };
}

export interface FederationPlayerInfo {
  verein: string;
  spielerpass: string;
}

export type FederationPlayerMap = Map<string, FederationPlayerInfo>;

/** The federation's XML converter and writer. */
export interface SportXmlTools<D extends SportXmlDocument = SportXmlDocument> {
  createExporter(
    reader: TournamentReader,
    players: FederationPlayerMap,
    texts: Record<string, string>,
  ): { convertAll(tournamentId: TournamentId): D[] | Promise<D[]> };
  createWriter(document: D): { export(): string };
}

export interface FederationPlayerRecord {
  _id: string;
  nationalId?: string | null;
  clubMemberships?: { club?: string | null }[];
}

/** The players of every available database and their look-up in a federation database. */
export interface PlayerDbSource {
  load(): Promise<{ _id: string; source?: string }[]>;
  getExternalPlayer(
    playerId: string,
    source: string | undefined,
    database: string,
  ): Promise<FederationPlayerRecord | null | undefined> | FederationPlayerRecord | null | undefined;
}

export interface SportXmlFile {
  filename: string;
  data: string;
}

export interface TournamentExportServiceDeps {
  eventLog: Pick<TournamentDbService, 'getTransactions' | 'getTournamentMeta'>;
  loader: StoredTournamentLoader;
  sportXml: SportXmlTools;
  playerDb: PlayerDbSource;
  translate: (key: string) => string;
}

/** The tournament's stored summary and transactions, as the dump export and the problem report carry them. */
export async function databaseDumpOf(eventLog: TournamentExportServiceDeps['eventLog'], tournamentId: TournamentId): Promise<DatabaseDump> {
  const [transactions, meta] = await Promise.all([eventLog.getTransactions(tournamentId), eventLog.getTournamentMeta(tournamentId)]);
  return meta ? { name: meta.name, meta, transactions } : { name: DATABASE_DUMP_DEFAULT_NAME, transactions };
}

export const FEDERATION_PLAYER_DATABASE = 'playerdb-table_soccer-gnvb';
export const SPORT_XML_TEXT_KEYS = ['COMMON-QUALIFICATION', 'COMMON-PRELIMINARY_ROUND', 'COMMON-ELIMINATION'] as const;

/** A file name of letters and digits only; accented letters keep their base letter. */
export function sportXmlFilename(documentName: string): string {
  const transliterated = documentName.normalize('NFKD').replace(/\p{M}/gu, '').replace(/ß/g, 'ss');
  return `${transliterated.replace(/[^A-Za-z0-9]/g, '_')}.xml`;
}

/**
 * One name per document: an archive entry of a name met before would replace the earlier group's
 * file, so a repeated name gets "_2", "_3", … before its extension.
 */
export function uniqueSportXmlFilenames(documentNames: string[]): string[] {
  const taken = new Set<string>();
  return documentNames.map((documentName) => {
    const base = sportXmlFilename(documentName).slice(0, -'.xml'.length);
    let filename = `${base}.xml`;
    for (let suffix = 2; taken.has(filename.toLowerCase()); suffix++) filename = `${base}_${suffix}.xml`;
    taken.add(filename.toLowerCase());
    return filename;
  });
}

/**
 * Produces the documents that leave the program. Every export reads the stored
 * chain, never the open tournament: what is not saved yet is not exported.
 */
export class TournamentExportService {
  private readonly log = EngineLog.get('TournamentExportService');

  constructor(private readonly deps: TournamentExportServiceDeps) {}

  async exportTournament(tournamentId: TournamentId): Promise<TournamentExport> {
    this.log.info(`exportTournament(${tournamentId})`);
    const reader = await this.loadStored(tournamentId);
    return new TournamentExportWriter(reader).createExport(tournamentId);
  }

  async exportDatabaseDump(tournamentId: TournamentId): Promise<DatabaseDump> {
    this.log.info(`exportDatabaseDump(${tournamentId})`);
    return databaseDumpOf(this.deps.eventLog, tournamentId);
  }

  /** One file per group of every stage of every discipline. */
  async exportTournamentAsSportXML(tournamentId: TournamentId): Promise<SportXmlFile[]> {
    this.log.info(`exportTournamentAsSportXML(${tournamentId})`);
    const [players, reader] = await Promise.all([this.federationPlayerMap(), this.loadStored(tournamentId)]);
    const texts = Object.fromEntries(SPORT_XML_TEXT_KEYS.map((key) => [key, this.deps.translate(key)]));
    const { sportXml } = this.deps;
    const documents = await sportXml.createExporter(reader, players, texts).convertAll(tournamentId);
    const filenames = uniqueSportXmlFilenames(documents.map((document) => document.disziplin.name));
    return documents.map((document, index) => ({
      filename: filenames[index],
      data: sportXml.createWriter(document).export(),
    }));
  }

  private async loadStored(tournamentId: TournamentId): Promise<TournamentReader> {
    const loaded = await this.deps.loader.loadTournament(tournamentId, { resolveConflicts: false, forceLoad: false });
    return loaded.reader;
  }

  private async federationPlayerMap(): Promise<FederationPlayerMap> {
    const { playerDb } = this.deps;
    const players = await playerDb.load();
    const entries = await Promise.all(
      players.map(async (player): Promise<[string, FederationPlayerInfo]> => {
        const record = await playerDb.getExternalPlayer(player._id, player.source, FEDERATION_PLAYER_DATABASE);
        if (!record) return [player._id, { verein: '', spielerpass: player._id }];
        return [player._id, { verein: record.clubMemberships?.[0]?.club ?? '', spielerpass: record.nationalId || record._id }];
      }),
    );
    return new Map(entries);
  }
}
