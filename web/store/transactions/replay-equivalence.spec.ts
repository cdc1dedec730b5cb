// A long random run of writer operations, stored as transactions, must rebuild
// the same tournament when its JSON form is replayed into a fresh database.
import { seededRandom, type RandomSource } from '../../modes/core';
import { ChangeHandler, REPLAY_RUN } from './change-handler';
import type { ChangeName } from '../changes/changes';
import type { ActiveMatch, Entry, EntryId, Match } from '../records/entities';
import { createTournamentRecord } from '../records/records';
import {
  newMatch,
  openTestStore,
  player,
  seedTournament,
  team,
  TEST_TOURNAMENT_ID,
  type TestStore,
} from '../testing/store-test-fixture';
import { TournamentDatabase } from '../database/tournament-database';
import type { TournamentDump } from '../database/tournament-dump';
import { TournamentStreams } from '../reader/tournament-streams';
import { TournamentReader } from '../reader/tournament-reader';
import { validateTransactionChain } from './transaction-chain';
import { createTransactionRecord, type Transaction } from './transaction';
import * as C from '../changes/changes';

type Operation = (s: TestStore) => Promise<unknown>;

class RandomRun {
  private counter = 0;
  constructor(private readonly random: RandomSource) {}

  pick<T>(list: readonly T[]): T | undefined {
    return list.length ? list[Math.floor(this.random() * list.length)] : undefined;
  }

  some<T>(list: readonly T[], max: number): T[] {
    return [
      ...new Set(
        Array.from({ length: 1 + Math.floor(this.random() * max) }, () => this.pick(list)!),
      ),
    ].filter((x) => x !== undefined);
  }

  chance(p: number): boolean {
    return this.random() < p;
  }

  id(prefix: string): string {
    return `${prefix}${++this.counter}`;
  }
}

const TID = TEST_TOURNAMENT_ID;

/** Operations over the current content; each picks existing ids so that its checks pass. */
function operations(run: RandomRun): Operation[] {
  const players = (s: TestStore) =>
    s.db.entries
      .findAll()
      .filter((e) => e.type === 'player')
      .map((e) => e._id);
  const disciplines = (s: TestStore) => s.reader.disciplinesByTournament(TID);
  const stages = (s: TestStore) => s.reader.stagesByTournament(TID);
  const groups = (s: TestStore) => s.reader.groupsByTournament(TID);
  const rounds = (s: TestStore) => s.db.rounds.findAll(TID);
  const matches = (s: TestStore) => s.db.matches.findAll(TID);
  const courts = (s: TestStore) => s.reader.courtsByTournament(TID);
  const relations = (s: TestStore) => s.reader.assignments(TID);
  const freeCourtAndMatch = (s: TestStore): [string, Match] | undefined => {
    const court = courts(s).find((c) => !s.reader.activeMatchByCourt(TID, c._id));
    const match = run.pick(matches(s).filter((m) => m.state === 'open'));
    return court && match ? [court._id, match] : undefined;
  };
  const pre = (s: TestStore) => s.reader.preRegistrations(TID);

  // Matches carry most of a tournament's changes: drawn twice as often.
  const addMatches: Operation = async (s) => {
    const r = run.pick(rounds(s));
    const ids = players(s);
    if (!r || ids.length < 4) return;
    const [a, b, c, d] = run.some(ids, 4).concat(ids).slice(0, 4);
    await s.writer.addMatches(TID, r.stageId, r.groupId, r._id, r.order, [
      newMatch(run.id('m'), [a!, b!]),
      newMatch(run.id('m'), [[c!, d!], null]),
      newMatch(run.id('m'), [a!]),
    ]);
  };

  return [
    (s) =>
      s.writer.updateTournament(TID, {
        name: run.id('Cup '),
        description: run.chance(0.5) ? undefined : 'text',
      }),
    (s) =>
      s.writer.updateTournamentOptions(TID, {
        matchAnnouncement: run.pick(['manual', 'automatic'] as const),
        primaryColor: run.chance(0.5) ? 'red' : undefined,
      }),
    (s) =>
      s.writer.addDiscipline(TID, {
        name: run.id('D'),
        shortName: 'D',
        entryType: run.pick(['single', 'byp'] as const)!,
        preRegistrationLimit: 4,
      }),
    async (s) => {
      const d = run.pick(disciplines(s));
      if (d)
        await s.writer.updateDiscipline(d._id, {
          name: run.id('Renamed '),
          preRegistrationLimit: undefined,
        });
    },
    async (s) => {
      const d = run.pick(disciplines(s));
      if (d && disciplines(s).length > 2 && run.chance(0.05))
        await s.writer.deleteDiscipline(d._id);
    },
    async (s) => {
      const d = run.pick(disciplines(s));
      if (d)
        await s.writer.addStage(TID, [d._id], {
          name: run.id('S'),
          tournamentMode: run.pick(['swiss', 'elimination', 'rounds'])!,
          options: { pointsForWin: 2 },
          standingsConfig: {},
        });
    },
    async (s) => {
      const st = run.pick(stages(s));
      if (st)
        await s.writer.updateStage(st._id, {
          state: run.pick(['running', 'finished', 'planned'] as const),
          options: run.chance(0.5) ? undefined : { numRoundsPlanned: 5 },
        });
    },
    async (s) => {
      const st = run.pick(stages(s));
      if (st && run.chance(0.05)) await s.writer.removeStage(st._id);
    },
    async (s) => {
      const st = run.pick(stages(s));
      if (st)
        await s.writer.addGroup(TID, st.disciplineIds, st._id, {
          name: run.id('G'),
          state: 'running',
        });
    },
    async (s) => {
      const g = run.pick(groups(s));
      if (g)
        await s.writer.updateGroup(g._id, {
          noNewRoundPossible: run.chance(0.5) ? true : undefined,
          options: { maxPlannedRounds: 9 },
        });
    },
    async (s) => {
      const g = run.pick(groups(s));
      if (g && run.chance(0.05)) await s.writer.removeGroupData(g._id);
    },
    async (s) => {
      const g = run.pick(groups(s));
      if (g && run.chance(0.05)) await s.writer.removeGroup(g._id);
    },
    async (s) => {
      const g = run.pick(groups(s));
      if (g)
        await s.writer.addRound(TID, g.stageId, g._id, g.order, {
          index: s.db.rounds.getCurrentOrder(g._id),
        });
    },
    async (s) => {
      const r = run.pick(rounds(s));
      if (r)
        await s.writer.updateRound(r._id, {
          name: run.chance(0.5) ? 'FINALS' : undefined,
          nameParams: { denominator: 2 },
        });
    },
    async (s) => {
      const r = run.pick(rounds(s));
      if (r && run.chance(0.05)) await s.writer.removeRound(r._id);
    },
    addMatches,
    addMatches,
    async (s) => {
      const m = run.pick(matches(s));
      if (!m) return;
      if (run.chance(0.5))
        await s.writer.updateMatch(m._id, {
          encounters: [[[7, 3]]],
          points: [1, 0],
          winner: 0,
          state: 'played',
          endTime: '2026-05-01T19:00:00.000Z',
        });
      else
        await s.writer.updateMatch(m._id, {
          encounters: [],
          points: undefined,
          winner: undefined,
          draw: undefined,
          startTime: undefined,
          endTime: undefined,
          state: 'open',
        });
    },
    async (s) => {
      const ms = run.some(matches(s), 3);
      if (ms.length)
        await s.writer.updateMatches(
          ms.map((m) => ({ _id: m._id, isLiveResult: run.chance(0.5) ? true : undefined })),
        );
    },
    async (s) => {
      const ms = run.some(matches(s), 2);
      if (run.chance(0.1)) await s.writer.removeMatches(ms.map((m) => m._id));
    },
    (s) => s.writer.addEntry(player(run.id('p'))),
    async (s) => {
      const a = run.id('p');
      const b = run.id('p');
      await s.writer.addEntries([player(a), player(b), team(`${a}_${b}`, [a, b]), player(a)]);
    },
    async (s) => {
      const d = run.pick(disciplines(s).filter((x) => s.reader.stagesByDiscipline(x._id).length));
      if (!d) return;
      const entries: Entry[] =
        d.entryType === 'byp'
          ? [player('tp1'), player('tp2'), team(run.id('team'), ['tp1', 'tp2'])]
          : [player(run.id('p'))];
      await s.writer.addEntriesToDiscipline(entries, TID, d._id, undefined, undefined, {
        bucketAssignments: [{ categoryId: 'c', bucketId: 'b1' }],
      });
    },
    async (s) => {
      const d = run.pick(disciplines(s).filter((x) => x.entryType === 'single'));
      if (d)
        await s.writer.addEntriesToDisciplinePreRegistration(
          [player(run.id('p')), player(run.pick(players(s)) ?? run.id('p'))],
          TID,
          d._id,
          run.chance(0.5) ? 0 : undefined,
        );
    },
    async (s) => {
      const st = run.pick(stages(s));
      if (!st) return;
      const g = run.pick(s.reader.groupsByStage(st._id));
      await s.writer.assignEntries(
        run.some(players(s), 3),
        TID,
        st.disciplineIds[0]!,
        st._id,
        g?._id,
        run.chance(0.5),
      );
    },
    async (s) => {
      const r = run.pick(relations(s));
      if (!r) return;
      const g = run.pick(s.reader.groupsByStage(r.stageId));
      await s.writer.updateEntryAssignments(
        [r.entryId],
        r.stageId,
        run.chance(0.3) ? undefined : g?._id,
        run.chance(0.5),
      );
    },
    async (s) => {
      const r = run.pick(relations(s));
      if (r && run.chance(0.3)) await s.writer.unassignEntries([r.entryId], r.disciplineId);
    },
    async (s) => {
      const r = run.pick(relations(s));
      if (r)
        await s.writer.updateAssignmentOrder(
          s.reader
            .entryIdsByDisciplineAndStage(r.disciplineId, r.stageId, { includeDeactivated: true })
            .reverse(),
          r.disciplineId,
          r.stageId,
        );
    },
    async (s) => {
      const g = run.pick(groups(s));
      const ids = g ? s.reader.entryIdsByGroup(g._id, { includeDeactivated: true }) : [];
      if (g && ids.length) await s.writer.updateDrawOrder(g._id, ids.reverse());
    },
    async (s) => {
      const r = run.pick(relations(s));
      if (r)
        await s.writer.updateEntryBuckets(r.entryId, r.disciplineId, r.stageId, [
          { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' },
        ]);
    },
    async (s) => {
      const r = run.pick(relations(s));
      const to = run.pick(stages(s));
      if (!r || !to) return;
      const g = run.pick(s.reader.groupsByStage(to._id));
      await s.writer.moveEntryToDiscipline(
        r.entryId,
        r.disciplineId,
        r.stageId,
        to.disciplineIds[0]!,
        to._id,
        g?._id,
      );
    },
    async (s) => {
      const r = run.pick(
        relations(s).filter((x) => s.reader.entryOrNullById(x.entryId)?.type === 'player'),
      );
      if (!r) return;
      const fresh = run.id('p');
      await s.writer.addEntry(player(fresh));
      await s.writer.replaceEntryInDiscipline(r.disciplineId, r.entryId, fresh);
    },
    async (s) => {
      const p = run.pick(players(s));
      if (p && run.chance(0.2)) await s.writer.removeEntry(p);
    },
    async (s) => {
      const p = run.pick(players(s));
      if (p) await (run.chance(0.5) ? s.writer.pauseEntry(p) : s.writer.unpauseEntry(p));
    },
    async (s) => {
      const r = run.pick(relations(s));
      if (r)
        await (run.chance(0.5)
          ? s.writer.deactivateEntry(r.entryId, r.disciplineId)
          : s.writer.reactivateEntry(r.entryId, r.disciplineId));
    },
    async (s) => {
      const p = run.pick(players(s));
      if (p)
        await s.writer.markParticipant(
          p,
          run.chance(0.5) ? 'blue' : undefined,
          run.chance(0.5),
          run.chance(0.5),
        );
    },
    async (s) => {
      const p = run.pick(players(s));
      const ds = run.some(disciplines(s), 2);
      if (p && ds.length)
        await s.writer.markDisciplinesAsPaid(
          TID,
          p,
          ds.map((d) => ({ disciplineId: d._id, paid: run.chance(0.7) })),
        );
    },
    async (s) => {
      const p = run.pick(pre(s));
      if (p)
        await s.writer.updatePreRegistrationBuckets(p.entryId, p.disciplineId, [
          { categoryId: 'c', bucketId: null },
        ]);
    },
    async (s) => {
      const p = run.pick(pre(s));
      if (p)
        await s.writer.savePreRegistrationOrder(
          s.reader.preRegistrationEntryIdsByDiscipline(p.disciplineId).reverse(),
          p.disciplineId,
        );
    },
    async (s) => {
      const p = run.pick(pre(s));
      if (p && run.chance(0.3)) await s.writer.removePreRegistration([p.entryId], p.disciplineId);
    },
    async (s) => {
      const g = run.pick(groups(s));
      if (!g) return;
      const rows = s.reader
        .entryIdsByGroup(g._id, { includeDeactivated: true })
        .map((entryId: EntryId, order) => ({
          _id: `${g._id}_${entryId}`,
          entryId,
          tournamentId: TID,
          stageId: g.stageId,
          disciplineId: g.disciplineIds[0]!,
          groupId: g._id,
          order,
          hash: String(run.pick([1, 2])),
          opponents: {},
        }));
      await s.writer.updateStandings(g._id, rows);
    },
    (s) => {
      const n = courts(s).length + 1;
      const id = run.id('c');
      return s.writer.addCourts([{ _id: id, number: n, name: String(n) }]);
    },
    async (s) => {
      const c = run.pick(courts(s));
      if (c) await s.writer.saveCourts([{ _id: c._id, name: run.id('Court ') }]);
    },
    async (s) => {
      const c = run.pick(courts(s));
      if (c && run.chance(0.2)) await s.writer.removeCourts([c._id]);
    },
    async (s) => {
      const c = run.pick(courts(s));
      if (c)
        await s.writer.saveCourtAssignments([
          {
            _id: `${c._id}_${TID}`,
            tournamentId: TID,
            courtId: c._id,
            active: run.chance(0.8),
            disciplineIds: disciplines(s).map((d) => d._id),
            groupIds: groups(s).map((g) => g._id),
          },
        ]);
    },
    async (s) => {
      const free = freeCourtAndMatch(s);
      if (free) await s.writer.addActiveMatch(free[0], free[1]._id, run.chance(0.5));
    },
    async (s) => {
      const a = run.pick(s.reader.activeMatchesByTournament(TID));
      if (a && s.reader.matchOrNullById(a.matchId)) await s.writer.announceMatches([a.matchId]);
    },
    async (s) => {
      const a = run.pick(s.reader.activeMatchesByTournament(TID));
      if (a && s.reader.matchOrNullById(a.matchId)) await s.writer.unannounceMatches([a.matchId]);
    },
    async (s) => {
      const m = run.pick(matches(s).filter((x) => x.state === 'planned'));
      if (m) await s.writer.unplanMatches([m._id]);
    },
    async (s) => {
      const a = run.pick(s.reader.activeMatchesByTournament(TID));
      const m = a && s.reader.matchOrNullById(a.matchId);
      if (a && m && m.entryIds[0]) await s.writer.reannounce(m.entryIds[0], m._id);
    },
    async (s) => {
      const r = run.pick(s.reader.reannouncementsByTournament(TID));
      if (r && s.reader.entryOrNullById(r.entryId) && s.reader.matchOrNullById(r.matchId))
        await s.writer.clearReannouncements(r.entryId, r.matchId);
    },
    async (s) => {
      const a = run.pick(s.reader.activeMatchesByTournament(TID));
      if (a && s.reader.courtById(a.courtId)) await s.writer.removeActiveMatch(TID, a.courtId);
    },
    async (s) => {
      const a = run.pick(s.reader.activeMatchesByTournament(TID));
      if (a && s.reader.courtById(a.courtId) && run.chance(0.3))
        await s.writer.removeActiveMatches([a.courtId]);
    },
    async (s) => {
      const d = run.pick(disciplines(s));
      if (d && run.chance(0.2)) await s.writer.removeActiveMatchesFromDisciplines([d._id]);
    },
  ];
}

/** Stored content without the parts a replay does not rebuild: the write date and the derived standings. */
function comparable(dump: TournamentDump): Omit<TournamentDump, 'exportDate' | 'standings'> {
  const { exportDate: _date, standings: _standings, ...rest } = dump;
  return rest;
}

const dumpOf = (db: TournamentDatabase, handler: ChangeHandler) =>
  comparable(
    db.dump(
      '1',
      'petanque',
      handler.lastTransactionNumber,
      handler.lastTransactionTimestamp,
      handler.lastInternalId ?? '',
    ),
  );

/** A new database rebuilt from the JSON of the chain in one replay, as opening does. */
async function replayedCopy(live: ChangeHandler): Promise<TournamentDatabase> {
  const db = new TournamentDatabase(TID, false);
  const handler = new ChangeHandler(db, new TournamentStreams(db, new TournamentReader(db)), {
    manualMode: true,
  });
  await handler.replayTransactions(JSON.parse(JSON.stringify(live.getTransactionLog())));
  return db;
}

/** Runs the operations; every 100 of them the live content is kept with the length of the chain so far. */
async function liveRun(seed: number, count: number) {
  const checkpoints: { transactions: number; dump: ReturnType<typeof comparable> }[] = [];
  let clock = Date.UTC(2026, 4, 1);
  const store = openTestStore({
    manualMode: true,
    timestampGenerator: { now: () => (clock += 1000) },
  });
  const run = new RandomRun(seededRandom(seed));
  const ops = operations(run);
  await store.writer.addTournament(
    createTournamentRecord({ _id: TID, sport: 'petanque' }, '2026-05-01T00:00:00.000Z'),
  );
  for (let i = 0; i < count; i++) {
    if (run.chance(0.4)) store.changeHandler.createTransaction();
    store.changeHandler.prepareTransaction(`OPERATION_${i}`);
    if (i % 100 === 99) {
      store.changeHandler.createTransaction();
      checkpoints.push({
        transactions: store.changeHandler.getTransactionLog().length,
        dump: dumpOf(store.db, store.changeHandler),
      });
    }
    await run.pick(ops)!(store).catch((error: Error) => {
      // Picks can name records that earlier operations left dangling; the checks refuse
      // those before anything is applied. Any other failure is a fault.
      if (!error.message.startsWith('ID Validation failed')) throw error;
    });
  }
  store.changeHandler.createTransaction();
  return { store, checkpoints };
}

describe('replay equivalence', () => {
  it.each([1, 2, 3])(
    'seed %i: the JSON of the chain rebuilds the live tournament',
    async (seed) => {
      const { store: live, checkpoints } = await liveRun(seed, 800);
      const transactions: Transaction[] = JSON.parse(
        JSON.stringify(live.changeHandler.getTransactionLog()),
      );
      const kinds = new Set<ChangeName>(
        transactions.flatMap((t) => t.changes.map((c) => c.change)),
      );
      expect(kinds.size).toBeGreaterThanOrEqual(48);
      expect(transactions.length).toBeGreaterThan(150);
      expect(validateTransactionChain(transactions)).toEqual({ isValid: true });

      const db = new TournamentDatabase(TID, false);
      const handler = new ChangeHandler(db, new TournamentStreams(db, new TournamentReader(db)), {
        manualMode: true,
      });
      let replayed = 0;
      for (const checkpoint of checkpoints) {
        await handler.replayTransactions(transactions.slice(replayed, checkpoint.transactions));
        replayed = checkpoint.transactions;
        expect(dumpOf(db, handler)).toEqual(checkpoint.dump);
      }
      await handler.replayTransactions(transactions.slice(replayed));
      expect(handler.lastInternalId).toBe(live.changeHandler.lastInternalId);
      expect(dumpOf(db, handler)).toEqual(dumpOf(live.db, live.changeHandler));
      expect(live.db.matches.findAll(TID).length).toBeGreaterThan(10);
    },
  );

  it.each(['live', 'replayed'] as const)(
    'indexed look-ups agree with full scans after a long run of replacements (%s)',
    async (kind) => {
      const { store } = await liveRun(4, 800);
      const db = kind === 'live' ? store.db : await replayedCopy(store.changeHandler);
      const allMatches = db.matches.findAll(TID);
      const allRelations = db.entries.findAllRelations(TID);
      const byOrder = <T extends { order: number; _id: string }>(list: T[]) =>
        [...list].sort((a, b) => a.order - b.order).map((r) => r._id);
      const groupIds = new Set([
        ...allMatches.map((m) => m.groupId),
        ...allRelations.map((r) => r.groupId).filter((g): g is string => !!g),
      ]);
      for (const groupId of groupIds) {
        expect(db.matches.findByGroup(groupId).map((m) => m._id)).toEqual(
          byOrder(allMatches.filter((m) => m.groupId === groupId)),
        );
        expect(db.entries.findAssignmentsByGroup(groupId).map((r) => r._id)).toEqual(
          byOrder(allRelations.filter((r) => r.groupId === groupId)),
        );
      }
      for (const stageId of new Set(allRelations.map((r) => r.stageId))) {
        expect(db.entries.findIdsByStage(stageId, { includeDeactivated: true })).toEqual([
          ...new Set(
            allRelations
              .filter((r) => r.stageId === stageId)
              .sort((a, b) => a.order - b.order)
              .map((r) => r.entryId),
          ),
        ]);
      }
      expect(groupIds.size).toBeGreaterThan(1);
      expect(allMatches.length).toBe(store.db.matches.findAll(TID).length);
    },
  );

  it('a match reset survives the JSON round trip: its points and winner are gone after replay', async () => {
    const live = openTestStore();
    await live.writer.addTournament(
      createTournamentRecord({ _id: TID, sport: 'petanque' }, '2026-05-01T00:00:00.000Z'),
    );
    const d = await live.writer.addDiscipline(TID, {
      name: 'S',
      shortName: 'S',
      entryType: 'single',
    });
    const st = await live.writer.addStage(TID, [d._id], {
      name: 'S',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    const g = await live.writer.addGroup(TID, [d._id], st._id, { name: 'G' });
    const r = await live.writer.addRound(TID, st._id, g._id, 0, { index: 0 });
    await live.writer.addEntries([player('a'), player('b')]);
    await live.writer.addMatches(TID, st._id, g._id, r._id, 0, [newMatch('m', ['a', 'b'])]);
    await live.writer.updateMatch('m', { points: [1, 0], winner: 0, state: 'played' });
    live.changeHandler.createTransaction();
    await live.writer.updateMatch('m', { points: undefined, winner: undefined, state: 'open' });
    const copy = openTestStore();
    await copy.changeHandler.replayTransactions(
      JSON.parse(JSON.stringify(live.changeHandler.getTransactionLog())),
    );
    for (const store of [live, copy]) {
      const match = store.reader.matchById('m');
      expect([match.state, 'points' in match, 'winner' in match]).toEqual(['open', false, false]);
    }
  });
});

describe('replay into the empty database (a bulk load)', () => {
  /** A chain in which match m is added, then changed three times, and court c1 gets and loses it. */
  async function chainOfOneMatch(): Promise<Transaction[]> {
    const live = openTestStore();
    const { tid, stage, group, round } = await seedTournament(live, ['p1', 'p2']);
    await live.writer.addCourts([{ _id: 'c1', number: 1, name: '1' }]);
    await live.writer.addMatches(tid, stage._id, group._id, round._id, 0, [newMatch('m', ['p1', 'p2'])]);
    live.changeHandler.createTransaction();
    // A run of other transactions, so that the replay yields while the match is as added.
    for (let i = 0; i < REPLAY_RUN; i++) {
      await (i % 2 ? live.writer.unpauseEntry('p1') : live.writer.pauseEntry('p1'));
      live.changeHandler.createTransaction();
    }
    await live.writer.addActiveMatch('c1', 'm', false);
    live.changeHandler.createTransaction();
    await live.writer.announceMatches(['m']);
    live.changeHandler.createTransaction();
    await live.writer.updateMatch('m', { points: [1, 0], winner: 0, state: 'played' });
    await live.writer.removeActiveMatch(tid, 'c1');
    live.changeHandler.createTransaction();
    await live.writer.updateMatch('m', { points: undefined, winner: undefined, state: 'open' });
    return JSON.parse(JSON.stringify(live.changeHandler.getTransactionLog()));
  }

  function emptyEngine(streamsEnabled: boolean) {
    const db = new TournamentDatabase(TID, streamsEnabled);
    const handler = new ChangeHandler(db, new TournamentStreams(db, new TournamentReader(db)), {
      manualMode: true,
    });
    return { db, handler };
  }

  it('rebuilds the live tournament in one replay, and leaves the replayed transactions as they were', async () => {
    const { store: live } = await liveRun(5, 600);
    const transactions: Transaction[] = JSON.parse(JSON.stringify(live.changeHandler.getTransactionLog()));
    const untouched = JSON.stringify(transactions);
    const { db, handler } = emptyEngine(false);
    await handler.replayTransactions(transactions);
    expect(dumpOf(db, handler)).toEqual(dumpOf(live.db, live.changeHandler));
    expect(JSON.stringify(handler.getTransactionLog())).toBe(untouched);
  });

  it.each([
    // Without force the replay stops at the failing change: what came before it stays, the head stays.
    ['with force', { force: true }, { beyondChain: 2, paused: ['p1', 'p2'] }],
    ['without force', { force: false }, { beyondChain: 0, paused: ['p1'] }],
  ])('a failing change mid-chain, %s', async (_, options, expected) => {
    const chain = await chainOfOneMatch();
    const head = chain.length - 1;
    const failing = createTransactionRecord(
      TID,
      9,
      [C.PAUSE_ENTRY.create('p1'), C.PAUSE_ENTRY.create('gone'), C.PAUSE_ENTRY.create('p2')],
      undefined,
      chain[head]!.number,
      chain[head]!.internalId,
    );
    const after = createTransactionRecord(
      TID,
      10,
      [C.UPDATE_MATCH.create('m', { state: 'played' })],
      undefined,
      failing.number,
      failing.internalId,
    );
    const { db, handler } = emptyEngine(false);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const replay = handler.replayTransactions([...chain, failing, after], options);
    if (options.force) await replay;
    else await expect(replay).rejects.toThrow('Entry (gone) not found');
    vi.restoreAllMocks();
    expect(handler.lastTransactionNumber - chain[head]!.number).toBe(expected.beyondChain);
    expect(db.entries.findAll().filter((e) => e.paused).map((e) => e._id)).toEqual(expected.paused);
    expect(db.matches.findById('m')!.state).toBe(options.force ? 'played' : 'open');
  });

  it('a record read from outside during the load stays as it was read', async () => {
    const transactions = await chainOfOneMatch();
    const { db, handler } = emptyEngine(false);
    const replay = handler.replayTransactions(transactions);
    // The replay yields after each run of transactions: read the match as soon as it is there.
    let seen: Match | undefined = db.matches.findById('m');
    while (!seen) {
      await Promise.resolve();
      seen = db.matches.findById('m');
    }
    const asSeen = JSON.parse(JSON.stringify(seen));
    // Read as added, before its announcement.
    expect('startTime' in asSeen).toBe(false);
    await replay;
    expect(JSON.parse(JSON.stringify(seen))).toEqual(asSeen);
    const final = db.matches.findById('m')!;
    expect([final.state, 'points' in final, 'startTime' in final]).toEqual(['open', false, true]);
  });

  it('with the feeds on, a record a feed announced stays as it was announced', async () => {
    const transactions = await chainOfOneMatch();
    const { db, handler } = emptyEngine(true);
    const announced: ActiveMatch[] = [];
    db.activeMatches.changes$.subscribe((record) => announced.push(record));
    await handler.replayTransactions(transactions);
    // Added unannounced, announced, removed: three versions, each kept as it was sent.
    expect(announced.map((a) => a.announced)).toEqual([false, true, true]);
    expect(new Set(announced).size).toBe(2);
    expect(db.activeMatches.findAll(TID)).toEqual([]);
  });
});
