// Printing benchmark: `npm run bench:print`. Times, to the finished PDF, the score sheets of a round
// of 128 matches (read from a 256-entry tournament) and the final table of 256 entries, with
// pdfmake's Node build and the embedded fonts. Prints JSON.
import { createRequire } from 'node:module';
import { performance } from 'node:perf_hooks';
import { Subject } from 'rxjs';

import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { preparePdfMake, type PdfMakeLibrary } from './pdf-fonts';
import { PrintData } from './print-data';
import { finalTableDocument } from './print-documents';
import { buildPrintDocument } from './print-request';

const require = createRequire(import.meta.url);
const pdfMake = require('pdfmake') as PdfMakeLibrary;
const translate = (key: string, params: Record<string, unknown> = {}) => `${key}${params['index'] ?? ''}`;
const CHROME = { footerDateText: '1 May 2026' };

async function timed(run: () => Promise<Uint8Array>): Promise<{ ms: number; bytes: number }> {
  const start = performance.now();
  const pdf = await run();
  return { ms: Math.round(performance.now() - start), bytes: pdf.length };
}

async function main(): Promise<void> {
  preparePdfMake(pdfMake, require('pdfmake/build/vfs_fonts.js') as Record<string, string>);
  const fixture = await TournamentFixture.create();
  const ids = Array.from({ length: 256 }, (_, i) => `Player ${String(i + 1).padStart(3, '0')}`);
  const { stageId, groupId } = await fixture.addGroup('swiss', ids);
  await fixture.addRound(groupId, 0, Array.from({ length: 128 }, (_, i) => [ids[2 * i], ids[2 * i + 1]]));
  await fixture.commit();
  const entryNames = new EntryNameService(
    { reader: fixture.reader, tournamentDestroyed$: new Subject(), currentTournamentId$: new Subject(), streams: fixture.persistence.streams },
    translate,
  );
  const data = new PrintData({ reader: fixture.reader, tournamentId: fixture.tournamentId, translate, getEntriesInstant: (x) => entryNames.getEntriesInstant(x) });

  const scoreSheets = await timed(() =>
    pdfMake.createPdf(buildPrintDocument(data, CHROME, { document: 'scoreSheets', stageId, onlyActive: false })).getBuffer(),
  );
  const entries = ids.map((name, i) => ({ rank: i + 1, result: i + 1, entryName: name, stats: {} }));
  const input = { tournamentName: 'Benchmark Cup', stageName: 'KO', chrome: CHROME, texts: data.texts() };
  const finalTable = await timed(() => pdfMake.createPdf(finalTableDocument(input, [{ groupName: '', columns: [], entries }])).getBuffer());
  console.log(JSON.stringify({ scoreSheets128Matches: scoreSheets, finalTable256Entries: finalTable }, null, 2));
}

void main();
