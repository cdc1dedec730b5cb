import { createHash } from 'node:crypto';

import { TournamentFixture } from '../../management/testing/tournament-fixture';
import type { Entry, Round } from '../records/entities';
import { TournamentReader } from '../reader/tournament-reader';
import { exportTournamentDocument, toRoundNameKey, TournamentExportWriter } from './tournament-export-writer';
import type { TournamentExport } from './tournament-export';

// Checked with an independent SHA-1 over the JSON text without `hash`.
const sha1OfJson = (record: object) => {
  const { hash: _own, ...rest } = record as { hash?: string };
  return createHash('sha1').update(JSON.stringify(rest)).digest('hex');
};

/** Every hashed record of the document by its path. */
function hashedRecords(value: unknown, path = '$', found = new Map<string, { hash: string }>()) {
  if (Array.isArray(value)) value.forEach((item, i) => hashedRecords(item, `${path}[${i}]`, found));
  else if (value && typeof value === 'object') {
    if ('hash' in value) found.set(path, value as { hash: string });
    for (const [key, member] of Object.entries(value)) hashedRecords(member, `${path}.${key}`, found);
  }
  return found;
}

const hashesByPath = (document: unknown) =>
  new Map([...hashedRecords(document)].map(([path, record]) => [path, record.hash]));

async function buildTournament() {
  const f = await TournamentFixture.create();
  const tid = f.tournamentId;
  const { stageId, groupId } = await f.addGroup('swiss', ['a', 'b', 'c', 'd'], {
    options: { numRoundsPlanned: 3 },
    columns: [
      { _id: 'points', visible: true, sort: true },
      { _id: 'lives', visible: true, sort: true },
      { _id: 'bh1', visible: true, sort: true },
    ],
  });
  const [ab, cd] = await f.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await f.play(ab!._id, [[13, 7]]);
  await f.addRound(groupId, 1, [['a', 'c'], ['b', 'd']]);
  // A second group of the stage with its own mode and an option the stage also sets.
  const second = await f.writer.addGroup(tid, [f.disciplineId], stageId, {
    name: 'B',
    state: 'running',
    tournamentMode: 'round_robin',
    options: { numRoundsPlanned: 9, extraOption: 'x' },
  });
  await f.writer.addRound(tid, stageId, second._id, second.order, { index: 0, name: 'FINALS', nameParams: { denominator: 2 } });

  const members: Entry[] = [
    { _id: 'p1', type: 'player', firstName: 'Anna', lastName: 'Berg', categories: [], reference: [] },
    { _id: 'team1', type: 'team', players: ['p1', null] },
    { _id: 'nn', type: 'pre-registration-no-partner' },
  ];
  await f.writer.addEntries(members);
  await f.writer.pauseEntry('c');
  await f.writer.deactivateEntry('d', f.disciplineId);

  await f.writer.addCourts([
    { _id: 'court1', number: 1, name: 'One' },
    { _id: 'court2', number: 2, name: 'Two' },
    { _id: 'court3', number: 3, name: 'Three' },
  ]);
  await f.writer.saveCourtAssignments([
    { _id: 'ca1', tournamentId: tid, courtId: 'court1', active: true, disciplineIds: [f.disciplineId], groupIds: [groupId] },
    { _id: 'ca2', tournamentId: tid, courtId: 'court2', active: false, disciplineIds: [], groupIds: [] },
  ]);
  const [ac, bd] = f.reader.matchesByRound(f.reader.roundsByGroup(groupId)[1]!._id);
  await f.writer.addActiveMatch('court1', ac!._id, true);
  await f.writer.addActiveMatch('court2', bd!._id, false);
  await f.writer.reannounce('a', ac!._id);
  await f.commit();
  return { f, tid, stageId, groupId, secondId: second._id, cd: cd! };
}

describe('toRoundNameKey', () => {
  const round = (index: number, name?: string, nameParams?: Round['nameParams']) => ({ index, name, nameParams });
  it.each([
    [round(2), '3'],
    [round(0, 'FINALS', { denominator: 2 }), 'FINALS-1-2'],
    [round(0, 'FINALS', { denominator: 4 }), 'FINALS-1-4'],
    [round(0, 'FINALS'), 'FINALS'],
    [round(0, 'COMMON-TOURNAMENT-ROUND_NAME', { index: 1 }), 'COMMON-TOURNAMENT-ROUND_NAME'],
    [round(3, 'WINNER_BRACKET', { index: 2 }), 'WINNER_BRACKET-2'],
    [round(3, 'LOSER_BRACKET', { index: 3 }), 'LOSER_BRACKET-3'],
    [round(1, 'DIRECT_PLAYOFFS_PLACE', { winner: 3, loser: 4 }), 'DIRECT_PLAYOFFS_PLACE-3-4'],
    [round(1, 'THIRD_PLACE', { denominator: 2 }), 'THIRD_PLACE'],
    [round(1, 'POULE_ROUND', { index: 2 }), 'POULE_ROUND'],
  ])('%j → %s', (r, key) => expect(toRoundNameKey(r)).toBe(key));
});

describe('TournamentExportWriter', () => {
  let built: Awaited<ReturnType<typeof buildTournament>>;
  let doc: TournamentExport;

  beforeAll(async () => {
    built = await buildTournament();
    doc = new TournamentExportWriter(built.f.reader).createExport(built.tid);
  });

  it('hashes every nested record over its JSON text, children first, and not the top level', () => {
    const hashes = hashedRecords(doc);
    expect(hashes.has('$')).toBe(false);
    for (const [path, record] of hashes) {
      expect(record.hash, path).toBe(sha1OfJson(record));
    }
    const group = doc.disciplines[0]!.stages[0]!.groups[0]!;
    const kinds = [
      '$.options',
      '$.disciplines[0]',
      '$.disciplines[0].stages[0]',
      '$.disciplines[0].stages[0].options',
      '$.disciplines[0].stages[0].groups[0].options',
      '$.disciplines[0].stages[0].groups[0].standingsConfig',
      '$.disciplines[0].stages[0].groups[0].standingsConfig.columns[0]',
      '$.disciplines[0].stages[0].groups[0].rounds[0].matches[0]',
      '$.disciplines[0].stages[0].groups[0].standings[3]',
      '$.courts[2]',
      '$.entries[6]',
      '$.reannouncements[0]',
    ];
    for (const path of kinds) expect(hashes.has(path), path).toBe(true);
    expect(group.standings).toHaveLength(4);
  });

  it('lays the document out in the exported member order', () => {
    expect(Object.keys(doc)).toEqual([
      '_id', 'code', 'sport', 'name', 'description', 'startTime', 'endTime', 'locationId', 'seriesId', 'entryFee',
      'entryFeeCurrency', 'options', 'state', 'stateDetail', 'ownerId', 'adminIds', 'createdAt', 'updatedAt',
      'disciplines', 'version', 'courts', 'entries', 'reannouncements',
    ].filter((key) => !['code', 'locationId', 'seriesId', 'entryFeeCurrency', 'stateDetail', 'ownerId'].includes(key)));
    expect(doc.version).toBe(21);
    const discipline = doc.disciplines[0]!;
    expect(Object.keys(discipline)).toEqual(['_id', 'name', 'shortName', 'entryType', 'finished', 'stages', 'entryIds', 'hash']);
    expect(discipline.finished).toBe(false);
    expect(discipline.entryIds).toEqual(['a', 'b', 'c', 'd']);
    const stage = discipline.stages[0]!;
    expect(Object.keys(stage)).toEqual(['_id', 'name', 'state', 'options', 'tournamentMode', 'groups', 'hash']);
    const group = stage.groups[0]!;
    expect(Object.keys(group)).toEqual([
      '_id', 'name', 'order', 'state', 'tournamentMode', 'options', 'standingsConfig', 'rounds', 'standings', 'hash',
    ]);
    const match = group.rounds[0]!.matches[0]!;
    expect(Object.keys(match)).toEqual([
      '_id', 'entries', 'entryIds', 'state', 'encounters', 'winner', 'draw', 'points', 'adminConfirmation', 'confirmations', 'hash',
    ]);
    expect(match).toMatchObject({ entries: ['a', 'b'], state: 'played', points: [13, 7], winner: 0 });
    expect(JSON.stringify(doc)).not.toMatch(/\$loki/);
  });

  it('carries the stage mode and options into groups, overlaid by their own', () => {
    const [first, second] = doc.disciplines[0]!.stages[0]!.groups;
    const stageOptions = doc.disciplines[0]!.stages[0]!.options;
    expect(first!.tournamentMode).toBe('swiss');
    expect(first!.options).toEqual({ ...stageOptions, hash: first!.options.hash });
    expect(second!.tournamentMode).toBe('round_robin');
    expect(second!.options['numRoundsPlanned']).toBe(9);
    // The stage's hash keeps its slot; keys only the group sets follow it.
    expect(Object.keys(second!.options).slice(-2)).toEqual(['hash', 'extraOption']);
    expect(Object.keys(second!.options).indexOf('numRoundsPlanned')).toBe(Object.keys(stageOptions).indexOf('numRoundsPlanned'));
    expect(second!.rounds.map((r) => r.name)).toEqual(['FINALS-1-2']);
    expect(first!.rounds.map((r) => r.name)).toEqual(['1', '2']);
  });

  it('exports the selected standings columns in place and every row, paused and deactivated included', () => {
    const group = doc.disciplines[0]!.stages[0]!.groups[0]!;
    expect(Object.keys(group.standingsConfig)).toEqual(['columns', 'direction', 'hidePaused', 'hideRemoved', 'hash']);
    expect(group.standingsConfig.columns.map((c) => c._id)).toEqual(['points', 'bh1']);
    expect(group.standingsConfig.columns[0]!.main).toBe(true);
    const stored = built.f.reader.standingsByGroup(built.groupId, { includeDeactivated: true });
    expect(group.standings.map((row) => row.entryId)).toEqual(stored.map((row) => row.entryId));
    expect(group.standings.find((row) => row.entryId === 'd')!.deactivated).toBe(true);
    expect(group.standings.find((row) => row.entryId === 'c')!.paused).toBe(true);
  });

  it('exports courts with their assignment and only an announced match', () => {
    expect(doc.courts).toEqual([
      expect.objectContaining({ _id: 'court1', active: true, currentStageId: built.stageId, currentGroupId: built.groupId }),
      expect.objectContaining({ _id: 'court2', active: false }),
      expect.objectContaining({ _id: 'court3', active: false }),
    ]);
    expect(doc.courts[0]!.currentMatchId).toBeTruthy();
    expect(Object.keys(doc.courts[1]!)).toEqual(['_id', 'name', 'number', 'active', 'hash']);
  });

  it('exports entries with their names, teams without empty places, the placeholder as a named player', () => {
    const byId = new Map(doc.entries.map((e) => [e._id, e]));
    expect(byId.get('a')).toMatchObject({ type: 'player_name', name: ['a'], paused: false, removed: false, markedForRemoval: false, guest: false });
    expect(byId.get('c')!.paused).toBe(true);
    expect(byId.get('p1')!.name).toEqual(['Anna Berg']);
    expect(byId.get('team1')).toMatchObject({ type: 'team', name: ['Anna Berg'], players: ['p1'] });
    expect(byId.get('nn')).toMatchObject({ type: 'player_name', name: [] });
    expect(byId.get('nn')!.players).toBeUndefined();
    expect(doc.reannouncements).toEqual([expect.objectContaining({ entryId: 'a', active: true })]);
  });

  it('is what the reader exports when given the exporter, and fails for another tournament', () => {
    const reader = new TournamentReader(built.f.reader.db, exportTournamentDocument);
    expect(hashesByPath(reader.exportTournament(built.tid))).toEqual(hashesByPath(doc));
    expect(() => new TournamentExportWriter(built.f.reader).createExport('pel:OTHER')).toThrow('Tournament not found');
  });

  it('changes on a new result only the hashes of the match, its parents and the rows that changed', async () => {
    const before = hashesByPath(doc);
    await built.f.play(built.cd._id, [[5, 13]]);
    await built.f.commit();
    const after = hashesByPath(new TournamentExportWriter(built.f.reader).createExport(built.tid));
    const changed = [...after.keys()].filter((path) => after.get(path) !== before.get(path));
    const group = '$.disciplines[0].stages[0].groups[0]';
    const standings = changed.filter((path) => path.startsWith(`${group}.standings[`));
    expect(standings.length).toBeGreaterThan(0);
    expect(changed.filter((path) => !standings.includes(path)).sort()).toEqual(
      [`${group}.rounds[0].matches[1]`, `${group}.rounds[0]`, group, '$.disciplines[0].stages[0]', '$.disciplines[0]'].sort(),
    );
  });

  it('leaves the collections untouched when the document is changed', () => {
    const copy = new TournamentExportWriter(built.f.reader).createExport(built.tid);
    copy.disciplines[0]!.stages[0]!.groups[0]!.rounds[0]!.matches[0]!.entries.push('z');
    copy.options['activeMatchSize'] = 'tiny';
    const match = built.f.reader.matchesByRound(built.f.reader.roundsByGroup(built.groupId)[0]!._id)[0]!;
    expect(match.entries).toEqual(['a', 'b']);
    expect(built.f.reader.tournamentById(built.tid).options.activeMatchSize).not.toBe('tiny');
  });
});
