import 'fake-indexeddb/auto';
import { BehaviorSubject } from 'rxjs';

import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentManager } from '../../management/tournament-manager';
import { TOURNAMENT_STATES, type TournamentState } from '../../store';
import { TournamentDbService, type TournamentMeta } from '../../store/event-log';
import { generateId } from '../../store';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { TournamentDatabase } from '../../store';
import { TournamentLoaderService } from '../../store/tournament-service';
import { createTransactionRecord } from '../../store';
import { TournamentProcessorService } from './tournament-processor.service';

/** Waits for asynchronous work (indexed database, replication) with room for a busy machine. */
const eventually = <T>(check: () => T | Promise<T>) => vi.waitFor(check, { timeout: 10_000, interval: 20 });

let userCounter = 0;

/** A real event-log database, loader and processor; `open` stands for the window's open tournament. */
function setup() {
  const db = new TournamentDbService({
    sport: 'petanque',
    user$: new BehaviorSubject({ _id: `processor-user-${++userCounter}` }),
    clock: { now: () => Date.now() },
    machineId: () => 'machine',
  });
  const loader = new TournamentLoaderService<TournamentManager>({
    db,
    clock: { now: () => Date.now() },
    standings: StandingsCalculator,
    createManager: (persistence, tid) => new TournamentManager(tid, persistence),
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }) },
    router: { navigate: async () => undefined },
  });
  const open = { id: '', manager: undefined as TournamentManager | undefined };
  const newProcessor = () =>
    new TournamentProcessorService({
      db,
      loader,
      openTournament: { currentTournamentId: () => open.id, manager: () => open.manager! },
      sport: 'petanque',
      appVersion: '1.0.0+1',
    });
  const metaUpdates: string[] = [];
  db.metaUpdated$.subscribe((id) => metaUpdates.push(id));
  return { db, loader, processor: newProcessor(), newProcessor, open, metaUpdates };
}

/** A tournament written through its manager and stored as the tournament page stores it. */
async function storeTournament(db: TournamentDbService, name: string, state?: TournamentState) {
  const tid = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tid, false), { manualMode: true, standings: StandingsCalculator });
  const manager = new TournamentManager(tid, persistence);
  await manager.createTournament('petanque', { name });
  await db.saveTournament(tid, persistence.createTransaction());
  if (state && state !== 'planned') {
    await manager.updateTournament({ state });
    await db.saveTournament(tid, persistence.createTransaction());
  }
  return {
    tid,
    manager,
    async change(newName: string) {
      await manager.updateTournament({ name: newName });
      await db.saveTournament(tid, persistence.createTransaction());
    },
  };
}

async function rowOf(db: TournamentDbService, tid: string): Promise<TournamentMeta | undefined> {
  return db.getTournamentMeta(tid);
}

describe('TournamentProcessorService', () => {
  it.each(TOURNAMENT_STATES.map((state) => ({ state })))('a stored tournament in state $state gets its row', async ({ state }) => {
    const { db, processor } = setup();
    const { tid } = await storeTournament(db, `Cup ${state}`, state);
    await processor.processTournamentUpdate(tid);
    const row = await rowOf(db, tid);
    const last = await db.getLatestTransaction(tid);
    expect(row).toMatchObject({
      _id: tid,
      name: `Cup ${state}`,
      state,
      syncError: null,
      lastTransactionNumber: last!.number,
      lastTransactionId: last!.internalId,
    });
    processor.destroy();
  });

  it('announcements within the delay form one batch processed in the order the ids first changed', async () => {
    const { db, processor } = setup();
    const processed: string[] = [];
    vi.spyOn(processor, 'tournamentRow').mockImplementation(async (tid) => void processed.push(tid));
    const batches = vi.spyOn(processor, 'processUpdates');
    const ids = Array.from({ length: 50 }, (_, index) => `pel:T${index}`);
    for (const id of [...ids, ids[3]!, ids[0]!]) db.transactionsUpdated$.next(id);
    await eventually(() => expect(processed).toHaveLength(50));
    expect(processed).toEqual(ids);
    expect(batches).toHaveBeenCalledTimes(1);
    processor.destroy();
  });

  it('a large batch reads its chains and writes its rows a group at a time; a removed tournament in it loses its row', async () => {
    const { db, processor: first, newProcessor } = setup();
    const stored: Awaited<ReturnType<typeof storeTournament>>[] = [];
    for (let index = 0; index < 30; index++) stored.push(await storeTournament(db, `Cup ${index}`));
    await eventually(async () => expect(await db.listTournamentMeta()).toHaveLength(30));
    // Changed while no processor listens; the announcements then come at once, as one batch.
    first.destroy();
    for (const [index, tournament] of stored.entries()) await tournament.change(`Cup ${index}, renamed`);
    await db.deleteAllTransactions(stored[7]!.tid);
    const groupReads = vi.spyOn(db, 'getTransactionsOfTournaments');
    const singleReads = vi.spyOn(db, 'getTransactions');
    const groupWrites = vi.spyOn(db, 'saveTournamentMetas');
    const processor = newProcessor();
    for (const tournament of stored) db.transactionsUpdated$.next(tournament.tid);
    await eventually(async () => {
      const names = (await db.listTournamentMeta()).map((row) => row.name).sort();
      expect(names).toEqual(stored.filter((_, index) => index !== 7).map((_, index) => `Cup ${index < 7 ? index : index + 1}, renamed`).sort());
    });
    expect(groupReads.mock.calls.map(([ids]) => ids.length)).toEqual([25, 5]);
    expect(groupWrites).toHaveBeenCalledTimes(2);
    expect(singleReads).not.toHaveBeenCalled();
    processor.destroy();
  });

  it('saves of a stored tournament reach its row through the change announcement', async () => {
    const { db, processor } = setup();
    const tournament = await storeTournament(db, 'Spring Cup');
    await eventually(async () => expect((await rowOf(db, tournament.tid))?.name).toBe('Spring Cup'));
    await tournament.change('Summer Cup');
    await eventually(async () => expect((await rowOf(db, tournament.tid))?.name).toBe('Summer Cup'));
    processor.destroy();
  });

  it('the open tournament is summarised from memory without loading it', async () => {
    const { db, loader, processor, open } = setup();
    const tournament = await storeTournament(db, 'Open Cup');
    open.id = tournament.tid;
    open.manager = tournament.manager;
    const load = vi.spyOn(loader, 'loadTournament');
    await tournament.manager.updateTournament({ name: 'Renamed in memory' }); // not stored yet
    await processor.processTournamentUpdate(tournament.tid);
    expect(load).not.toHaveBeenCalled();
    expect((await rowOf(db, tournament.tid))?.name).toBe('Renamed in memory');
    processor.destroy();
  });

  it('an unchanged tournament writes nothing and does not refresh the list', async () => {
    const { db, processor, metaUpdates } = setup();
    const { tid } = await storeTournament(db, 'Cup');
    await processor.processTournamentUpdate(tid);
    expect(metaUpdates).toEqual([tid]);
    await processor.processTournamentUpdate(tid);
    expect(metaUpdates).toEqual([tid]);
    processor.destroy();
  });

  it('a broken chain still gives a row with the chain error, and a valid chain that changes the row clears it', async () => {
    const { db, processor } = setup();
    const tournament = await storeTournament(db, 'Cup');
    const stray = createTransactionRecord(tournament.tid, Date.now(), [], 'UPDATE_TOURNAMENT', 0, 'not-the-last-transaction');
    await db.saveAllTransactionsFromSync([
      { ...stray, _rev: '1-a', sync: { timestamp: Date.now(), deleted: 0, userId: 'u', machineId: 'other' } },
    ]);
    await processor.processTournamentUpdate(tournament.tid);
    const broken = await rowOf(db, tournament.tid);
    expect(broken?.syncError).toMatchObject({ tournamentId: tournament.tid, lastValidTransactionNumber: 0 });

    await db.markTransactionsAsDeleted([stray]);
    await tournament.change('Cup, repaired');
    await processor.processTournamentUpdate(tournament.tid);
    expect(await rowOf(db, tournament.tid)).toMatchObject({ name: 'Cup, repaired', syncError: null });
    processor.destroy();
  });

  it('deleting every transaction of a tournament removes its row', async () => {
    const { db, processor, metaUpdates } = setup();
    const { tid } = await storeTournament(db, 'Cup');
    await processor.processTournamentUpdate(tid);
    await db.deleteAllTransactions(tid);
    await eventually(async () => expect(await rowOf(db, tid)).toBeUndefined());
    expect(metaUpdates.at(-1)).toBe(tid);
    processor.destroy();
  });

  it('any other failure keeps the row as it was and goes on with the next tournament', async () => {
    const { db, loader, processor } = setup();
    const first = await storeTournament(db, 'First');
    const second = await storeTournament(db, 'Second');
    await processor.processTournamentUpdate(first.tid);
    const before = await rowOf(db, first.tid);
    const load = loader.loadTournament.bind(loader);
    vi.spyOn(loader, 'loadTournament').mockImplementation((tid, options) =>
      tid === first.tid ? Promise.reject(new Error('disk failure')) : load(tid, options),
    );
    await first.change('First, renamed');
    db.transactionsUpdated$.next(second.tid);
    await eventually(async () => expect((await rowOf(db, second.tid))?.name).toBe('Second'));
    expect(await rowOf(db, first.tid)).toEqual(before);
    processor.destroy();
  });

  it('a failed group write is retried row by row; the row that still fails is marked stale until it is written', async () => {
    const { db, processor: first, newProcessor } = setup();
    const stored = [await storeTournament(db, 'One'), await storeTournament(db, 'Two'), await storeTournament(db, 'Three')];
    await eventually(async () => expect(await db.listTournamentMeta()).toHaveLength(3));
    first.destroy();
    for (const [index, tournament] of stored.entries()) await tournament.change(`Renamed ${index}`);
    const bad = stored[1]!.tid;
    const write = db.saveTournamentMetas.bind(db);
    const writes = vi.spyOn(db, 'saveTournamentMetas').mockImplementation((rows) =>
      rows.some((row) => row.meta._id === bad) ? Promise.reject(new Error('quota exceeded')) : write(rows),
    );
    const processor = newProcessor();
    for (const tournament of stored) db.transactionsUpdated$.next(tournament.tid);
    await eventually(() => expect(processor.staleTournamentIds$.value).toEqual(new Set([bad])));
    expect((await rowOf(db, stored[0]!.tid))?.name).toBe('Renamed 0');
    expect((await rowOf(db, stored[2]!.tid))?.name).toBe('Renamed 2');
    expect((await rowOf(db, bad))?.name).toBe('Two');
    expect(writes.mock.calls.map(([rows]) => rows.length)).toEqual([3, 1, 1, 1]);

    writes.mockImplementation(write);
    await processor.processTournamentUpdate(bad);
    expect(processor.staleTournamentIds$.value.size).toBe(0);
    expect((await rowOf(db, bad))?.name).toBe('Renamed 1');
    processor.destroy();
  });
});
