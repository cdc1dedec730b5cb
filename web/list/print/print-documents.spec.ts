import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { Subject } from 'rxjs';
import { beforeAll, describe, expect, it } from 'vitest';

import { runProgram } from '../../../tools/testing/run-program';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { preparePdfMake, type PdfMakeLibrary } from './pdf-fonts';
import { PrintData } from './print-data';
import { buildScoreLabels, scoreSheetsDocument } from './print-documents';
import { buildPrintDocument, type PrintRequest } from './print-request';
import { ALL_GROUPS, roundChoices } from './print-choices';

const require = createRequire(import.meta.url);
const OUT = join(__dirname, '../../../test-results/print');

const TEXTS: Record<string, string> = {
  'TOURNAMENT-PRINT_PDF-TEAM_LEFT': 'Team 1',
  'TOURNAMENT-PRINT_PDF-TEAM_RIGHT': 'Team 2',
  'TOURNAMENT-PRINT_PDF-SIGNATURE_PARTICIPANT': '{participant} signature',
  'TOURNAMENT-TABLE_HEAD-COURT': 'Table',
  'TOURNAMENT-TABLE_HEAD-ROUND': 'Round',
  'TOURNAMENT-PRINT_LABEL-GROUP': 'Group',
  'COMMON-TOURNAMENT-ROUND_NAME': 'Round {index}',
  'SHORT_COMMON-TOURNAMENT-ROUND_NAME': 'R{index}',
  'COMMON-TOURNAMENT-GROUP_NAME': 'Group {index}',
  'STANDINGS-TABLE_HEAD_points': 'Pts',
};
const translate = (key: string, params: Record<string, unknown> = {}) =>
  (TEXTS[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));

const pdfMake = require('pdfmake') as PdfMakeLibrary;

async function render(name: string, document: TDocumentDefinitions): Promise<{ pages: number; text: string }> {
  const pdf = join(OUT, `${name}.pdf`);
  writeFileSync(pdf, await pdfMake.createPdf(document).getBuffer());
  const info = runProgram('pdfinfo', [pdf]);
  runProgram('pdftoppm', ['-png', '-r', '50', '-f', '1', '-l', '1', pdf, join(OUT, name)]);
  return { pages: Number(/Pages:\s+(\d+)/.exec(info)![1]), text: runProgram('pdftotext', ['-layout', pdf, '-']) };
}

const pad = (n: number) => String(n).padStart(2, '0');

/** A 32-entry swiss group with one played round and one open round. */
async function swiss() {
  const fixture = await TournamentFixture.create();
  await fixture.writer.updateTournament(fixture.tournamentId, { name: 'Swiss Open' });
  const ids = Array.from({ length: 32 }, (_, i) => `Player ${pad(i + 1)}`);
  const { stageId } = await fixture.addGroup('swiss', ids, { columns: [{ _id: 'points', visible: true, sort: true } as never] });
  const groupId = fixture.reader.groupsByStage(stageId)[0]._id;
  const first = await fixture.addRound(groupId, 0, Array.from({ length: 16 }, (_, i) => [ids[2 * i], ids[2 * i + 1]]));
  for (const [i, match] of first.entries()) await fixture.play(match._id, [[13, i % 13]]);
  await fixture.addRound(groupId, 1, Array.from({ length: 16 }, (_, i) => [ids[i], ids[31 - i]]));
  await fixture.commit();
  return { fixture, stageId };
}

/** An 8-entry knock-out played to the end. */
async function bracket() {
  const fixture = await TournamentFixture.create();
  await fixture.writer.updateTournament(fixture.tournamentId, { name: 'Cup Finals' });
  const ids = Array.from({ length: 8 }, (_, i) => `Seed ${i + 1}`);
  const { stageId, groupId } = await fixture.addGroup('elimination', ids);
  let alive = ids;
  for (let index = 0; alive.length > 1; index++) {
    const pairs = Array.from({ length: alive.length / 2 }, (_, i) => [alive[i], alive[alive.length - 1 - i]]);
    const matches = await fixture.addRound(groupId, index, pairs);
    for (const match of matches) await fixture.play(match._id, [[13, 5]]);
    alive = pairs.map(([winner]) => winner);
  }
  await fixture.commit();
  return { fixture, stageId };
}

function dataOf(fixture: TournamentFixture): PrintData {
  const entryNames = new EntryNameService(
    { reader: fixture.reader, tournamentDestroyed$: new Subject(), currentTournamentId$: new Subject(), streams: fixture.persistence.streams },
    (key) => translate(key),
  );
  return new PrintData({
    reader: fixture.reader,
    tournamentId: fixture.tournamentId,
    translate,
    getEntriesInstant: (ids) => entryNames.getEntriesInstant(ids),
  });
}

const CHROME = { footerDateText: '1 May 2026' };
const inOrder = (text: string, names: string[]) => names.map((name) => text.indexOf(name)).every((at, i, all) => at >= 0 && (i === 0 || at > all[i - 1]));

describe('score labels', () => {
  it.each([
    [[{ numSets: 1 }], ['1']],
    [[{ numSets: 2 }], ['1', '2', '(3)']],
    [[{ numSets: 3 }], ['1', '2', '3', '(4)', '(5)']],
    [[{ numSets: 1 }, { numSets: 1 }], ['1', '1']],
    [[], ['1']],
  ])('%j gives %j', (configurations, labels) => expect(buildScoreLabels(configurations)).toEqual(labels));
});

describe('printed documents rendered', () => {
  let swissData: PrintData;
  let swissStage: string;
  let bracketData: PrintData;
  let bracketStage: string;

  beforeAll(async () => {
    mkdirSync(OUT, { recursive: true });
    preparePdfMake(pdfMake, require('pdfmake/build/vfs_fonts.js') as Record<string, string>);
    const s = await swiss();
    [swissData, swissStage] = [dataOf(s.fixture), s.stageId];
    const b = await bracket();
    [bracketData, bracketStage] = [dataOf(b.fixture), b.stageId];
  });

  const build = (data: PrintData, request: PrintRequest) => buildPrintDocument(data, CHROME, request);

  it('score sheets: three to a page, names and round on each', async () => {
    const request: PrintRequest = { document: 'scoreSheets', stageId: swissStage, roundIndex: 1, onlyActive: false };
    const { pages, text } = await render('score-sheets-swiss', build(swissData, request));
    expect(pages).toBe(6);
    expect(text).toContain('Swiss Open');
    expect(text).toContain('Team 1 signature');
    expect(inOrder(text, ['Player 01', 'Player 32', 'Player 02', 'Player 31'])).toBe(true);
    const bracketSheets = await render('score-sheets-bracket', build(bracketData, { document: 'scoreSheets', stageId: bracketStage, onlyActive: false }));
    expect(bracketSheets.pages).toBe(3);
  });

  it.each([
    [4, 2],
    [3, 1],
  ])('%i printable matches give %i pages', async (count, pages) => {
    const rounds = swissData.rounds(swissStage, { roundIndex: 1 }).map((r) => ({ ...r, matches: r.matches.slice(0, count) }));
    const input = { tournamentName: 'Swiss Open', chrome: CHROME, texts: swissData.texts() };
    const rendered = await render(`score-sheets-${count}`, scoreSheetsDocument(input, rounds, { onlyActive: false, scoreLabels: ['1'] }));
    expect(rendered.pages).toBe(pages);
  });

  it('match overview: one section per round, played results only when finished ones are included', async () => {
    const all = await render('matches-swiss', build(swissData, { document: 'matches', stageId: swissStage, onlyActive: false, includeFinished: true }));
    expect(all.text).toContain('Round 1');
    expect(all.text).toMatch(/13\s+:\s+1\b/);
    expect(all.text.indexOf('Round 1')).toBeLessThan(all.text.indexOf('Round 2'));
    const open = await render('matches-swiss-open', build(swissData, { document: 'matches', stageId: swissStage, onlyActive: false, includeFinished: false }));
    expect(open.text).not.toContain('Round 1');
    expect(open.text).toContain('vs');
    expect(open.pages).toBeLessThan(all.pages);
    const played = await render('matches-bracket', build(bracketData, { document: 'matches', stageId: bracketStage, onlyActive: false, includeFinished: true }));
    expect(played.pages).toBe(3);
  });

  it('standings: every row in standings order with its points', async () => {
    const { pages, text } = await render('standings-swiss', build(swissData, { document: 'standings', stageId: swissStage }));
    expect(pages).toBe(2);
    const rows = swissData.standingsGroups(swissStage)[0].entries;
    expect(rows).toHaveLength(32);
    expect(inOrder(text, rows.slice(0, 5).map((row) => row.entryName))).toBe(true);
    expect(text).toContain('1 May 2026');
    expect(text).toMatch(/#\s+Name\s+Pts/);
  });

  it('final table: the places of a knock-out stage in order', async () => {
    const { pages, text } = await render('final-table-bracket', build(bracketData, { document: 'standings', stageId: bracketStage }));
    expect(pages).toBe(1);
    const ranking = bracketData.finalStandingsGroups(bracketStage)[0].entries;
    expect(ranking.length).toBe(8);
    // Rows without a place (result 0) follow the placed ones instead of heading the table.
    expect(ranking.map((row) => row.entryName).slice(0, 4)).toEqual(['Seed 1', 'Seed 2', 'Seed 3', 'Seed 4']);
    expect(inOrder(text, ['Seed 1', 'Seed 2', 'Seed 3', 'Seed 4', 'Seed 5'])).toBe(true);
  });

  it('a match for third place that is not played gets no score sheet, no section and no round to choose', async () => {
    const fixture = await TournamentFixture.create();
    const ids = ['Seed 1', 'Seed 2', 'Seed 3', 'Seed 4'];
    const { stageId, groupId } = await fixture.addGroup('elimination', ids);
    const semiFinals = await fixture.addRound(groupId, 0, [[ids[0], ids[3]], [ids[1], ids[2]]]);
    for (const match of semiFinals) await fixture.play(match._id, [[13, 5]]);
    const [thirdPlace] = await fixture.addRound(groupId, 1, [[ids[3], ids[2]]]);
    await fixture.writer.updateMatch(thirdPlace!._id, { state: 'skipped' });
    await fixture.addRound(groupId, 2, [[ids[0], ids[1]]]);
    await fixture.commit();
    const data = dataOf(fixture);

    const sheets = await render('score-sheets-third-place-off', build(data, { document: 'scoreSheets', stageId, onlyActive: false }));
    expect(sheets.text.match(/Team 1 signature/g)).toHaveLength(3);
    const overview = await render('matches-third-place-off', build(data, { document: 'matches', stageId, onlyActive: false, includeFinished: true }));
    expect(overview.text).toContain('Round 3');
    expect(overview.text).not.toContain('Round 2');
    expect(roundChoices(fixture.reader, stageId, ALL_GROUPS, translate).map((choice) => choice.label)).toEqual([
      'TOURNAMENT-PRINT_OPTION-ALL_ROUNDS',
      'Round 1',
      'Round 3',
    ]);
  });

  it('final table of two trees: each under its name with the places its settings give, shared places shared', async () => {
    const fixture = await TournamentFixture.create();
    await fixture.writer.updateTournament(fixture.tournamentId, { name: 'Poules Day' });
    const { stageId, groupId: principale } = await fixture.addGroup('elimination', ['P1', 'P2', 'P3', 'P4'], { options: { eliminationThirdPlace: false } });
    const { groupId: complementaire } = await fixture.addGroup('elimination', ['C1', 'C2', 'C3', 'C4'], { stageId });
    await fixture.writer.updateGroup(principale, { name: 'Principale' });
    await fixture.writer.updateGroup(complementaire, { name: 'Complémentaire', order: 1, options: { firstPlace: 5 } });
    for (const [groupId, [a, b, c, d]] of [[principale, ['P1', 'P2', 'P3', 'P4']], [complementaire, ['C1', 'C2', 'C3', 'C4']]] as const) {
      for (const match of await fixture.addRound(groupId, 0, [[a, b], [c, d]])) await fixture.play(match._id, [[13, 5]]);
      await fixture.addRound(groupId, 1, []);
      const [final] = await fixture.addRound(groupId, 2, [[a, c]]);
      await fixture.play(final._id, [[13, 7]]);
    }
    await fixture.commit();
    const { text } = await render('final-table-two-trees', build(dataOf(fixture), { document: 'standings', stageId }));
    const lines = text.split('\n').map((line) => line.trim().replace(/\s+/g, ' ')).filter(Boolean);
    expect(lines.slice(lines.indexOf('Principale'), lines.indexOf('1 May 2026'))).toEqual([
      'Principale', '1 P1', '2 P3', '3 P2', 'P4', 'Complémentaire', '5 C1', '6 C3', '7 C2', 'C4',
    ]);
  });
});
