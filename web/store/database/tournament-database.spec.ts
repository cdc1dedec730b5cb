import { TournamentDatabase } from './tournament-database';
import { newMatch, openTestStore, player, seedTournament, team } from '../testing/store-test-fixture';

async function seededDump() {
  const store = openTestStore();
  const seed = await seedTournament(store);
  await store.writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
    newMatch('m1', ['p1', 'p2']),
  ]);
  await store.writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
  await store.writer.addActiveMatch('c1', 'm1', true);
  return { store, seed, dump: store.db.dump('1.0.0', 'petanque', 4, 99, 'head') };
}

describe('TournamentDatabase and dumps', () => {
  it('cannot dump a database without a tournament', () => {
    const db = new TournamentDatabase('pel:EMPTY', false);
    expect(() => db.dump('1', 'petanque', -1, -1, '')).toThrow('Tournament not found (undefined)');
  });

  it('writes the head values, the format and no bookkeeping members', async () => {
    const { dump, seed } = await seededDump();
    expect(dump).toMatchObject({
      tournamentId: seed.tid,
      transactionNumber: 4,
      transactionTimestamp: 99,
      transactionInternalId: 'head',
      appVersion: '1.0.0',
      formatVersion: 2,
      sport: 'petanque',
    });
    expect(dump.entryRelations).toHaveLength(4);
    expect(JSON.stringify(dump)).not.toMatch(/\$loki|"meta"/);
  });

  it('holds no reannouncement once the calls were cleared', async () => {
    const { store } = await seededDump();
    await store.writer.reannounce('p1', 'm1');
    await store.writer.reannounce('p1', 'm1');
    expect(store.db.dump('1', 'petanque', 0, 0, '').reannouncements).toHaveLength(1);
    await store.writer.clearReannouncements('p1', 'm1');
    expect(store.db.dump('1', 'petanque', 0, 0, '').reannouncements).toEqual([]);
  });

  it('createFromDump announces nothing; loadFromDump announces every record once, entries before relations', async () => {
    const { dump } = await seededDump();
    const created = TournamentDatabase.createFromDump(dump, true);
    const heard: string[] = [];
    created.entries.changes$.subscribe((id) => heard.push(`entry ${id}`));
    created.entries.assignmentChanges$.subscribe((r) => heard.push(`relation ${r.entryId}`));
    created.matches.changes.subscribe((id) => heard.push(`match ${id}`));
    expect(heard).toEqual([]);
    expect(created.getStreamsEnabled()).toBe(true);

    created.loadFromDump(dump);
    expect(heard).toEqual([
      'entry p1',
      'entry p2',
      'entry p3',
      'entry p4',
      'relation p1',
      'relation p2',
      'relation p3',
      'relation p4',
      'match m1',
    ]);
    expect(created.dump('1.0.0', 'petanque', 4, 99, 'head')).toEqual({
      ...dump,
      exportDate: expect.any(String),
    });
  });

  it('keeps the first of two entries with the same id and goes on', async () => {
    const { dump } = await seededDump();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const db = TournamentDatabase.createFromDump(
      { ...dump, entries: [player('x', 'First'), player('x', 'Second'), player('y')] },
      false,
    );
    expect(
      db.entries.findAll().map((e) => [e._id, (e as { firstName: string }).firstName]),
    ).toEqual([
      ['x', 'First'],
      ['y', 'y'],
    ]);
    expect(warn).toHaveBeenCalledWith('Error adding entries, trying one by one');
    expect(error).toHaveBeenCalledWith('Error adding entry x');
    vi.restoreAllMocks();
  });
});

describe('repository queries', () => {
  it('next match with skip, and the epoch as the start of a group where nothing started', async () => {
    const store = openTestStore();
    const seed = await seedTournament(store);
    await store.writer.addMatches(seed.tid, seed.stage._id, seed.group._id, seed.round._id, 0, [
      newMatch('m1', ['p1', 'p2']),
    ]);
    expect(store.db.matches.nextMatchByGroup(seed.group._id)?._id).toBe('m1');
    expect(store.db.matches.nextMatchByGroup(seed.group._id, 1)).toBeUndefined();
    expect(store.db.matches.lastMatchStartDateByGroup(seed.group._id).getTime()).toBe(0);
  });

  it('counts a team of a shared stage once per relation, and once per discipline', async () => {
    const store = openTestStore();
    const seed = await seedTournament(store, ['p1', 'p2']);
    const { writer, db } = store;
    const d1 = await writer.addDiscipline(seed.tid, {
      name: 'A',
      shortName: 'A',
      entryType: 'byp',
    });
    const d2 = await writer.addDiscipline(seed.tid, {
      name: 'B',
      shortName: 'B',
      entryType: 'byp',
    });
    const shared = await writer.addStage(seed.tid, [d1._id, d2._id], {
      name: 'Shared',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    await writer.addEntriesToDiscipline(
      [team('p1_p2', ['p1', 'p2'])],
      seed.tid,
      d1._id,
      shared._id,
    );
    await writer.assignEntries(['p1_p2'], seed.tid, d2._id, shared._id);
    expect(db.entries.countTeamsByStage(shared._id)).toBe(2);
    expect([
      db.entries.countTeamsByDiscipline(d1._id),
      db.entries.countTeamsByDiscipline(d2._id),
    ]).toEqual([1, 1]);
  });
});
