import 'fake-indexeddb/auto';
import { UPDATE_TOURNAMENT } from '../changes/changes';
import type { DisciplineId, StageId, TournamentId, TournamentOptions } from '../records/entities';
import { EntryNameService } from '../entry-names/entry-name-service';
import { lockTimeoutMessage, TournamentLock } from '../transactions/tournament-lock';
import { createTransactionRecord } from '../transactions/transaction';
import { TournamentConflictError, TournamentLoaderService, TournamentNotInDatabaseError } from './tournament-loader';
import { FOLLOW_LOCK_ATTEMPTS, NOT_INITIALIZED } from './tournament-service';
import { environmentNumber, setup } from './tournament-service-test-env';

const numbers = (list: { number: number }[]) => list.map((t) => t.number);
const settle = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

/** A stored tournament at version `count - 1`, renamed once per version after the first. */
async function storedTournament(env: ReturnType<typeof setup>, count: number, id = `stored-${environmentNumber()}`): Promise<TournamentId> {
  await env.service.newTournament({ id });
  for (let version = 1; version < count; version++) await env.service.manager.rename(`Version ${version}`);
  await env.service.persistTournament();
  const tid = env.service.tournamentId();
  await env.service.destroy();
  return tid;
}

async function openStored(count: number) {
  const env = setup();
  const tid = await storedTournament(env, count);
  await env.service.loadTournament(tid);
  return { env, tid };
}

describe('TournamentService', () => {
  describe('newTournament', () => {
    it.each([
      ['abc', 'pel:abc'],
      ['pel:abc', 'pel:abc'],
      ['YRD-17', 'YRD-17'],
    ])('with the id %s creates %s', async (id, expected) => {
      const { service } = setup();
      await service.newTournament({ id });
      expect(service.tournamentId()).toBe(expected);
      expect(service.reader.tournamentById(expected).sport).toBe('petanque');
    });

    it('generates an id when none is given and keeps the wizard', async () => {
      const { service } = setup();
      await service.newTournament({ wizzard: 'gnvb-challenger' });
      expect(service.tournamentId()).toMatch(/^pel:.+/);
      expect(service.reader.tournamentById(service.tournamentId()).wizzard).toBe('gnvb-challenger');
    });
  });

  it('autosave stores a new tournament only with its second transaction, then both together, and hands them to sync', async () => {
    const env = setup();
    const { service, db } = env;
    await service.newTournament({ id: 'autosave' });
    service.enableAutosave();
    service.streams.transactionStream.next(service.persistence.changeHandler.getTransactionLog()[0]!);
    await settle();
    expect(await db.getTransactions('pel:autosave')).toEqual([]);

    await service.manager.rename('Club cup');
    await vi.waitFor(async () => expect(numbers(await db.getTransactions('pel:autosave'))).toEqual([0, 1]));
    await vi.waitFor(() => expect(env.emitted.flat().map((t) => t.number)).toEqual([0, 1]));
    expect(env.emitted[0]![0]!.sync).toMatchObject({ deleted: 0, timestamp: 5000 });

    service.disableAutosave();
    await service.manager.rename('Not saved');
    await settle(10);
    expect(await db.getTransactionCount('pel:autosave')).toBe(2);
    // Turned on again (a page taking over a tournament made under a new id), it stores at once what was made meanwhile.
    service.enableAutosave();
    await vi.waitFor(async () => expect(await db.getTransactionCount('pel:autosave')).toBe(3));
  });

  it('keeps a failed save in memory, shows the save error, and stores it first with the next save', async () => {
    const env = setup();
    const { service, db } = env;
    await service.newTournament({ id: 'failing' });
    const save = vi.spyOn(db, 'saveTournament').mockRejectedValueOnce(new Error('Quota exceeded'));
    env.dialogs.confirmAnswer = true;

    await expect(service.persistTournament()).resolves.toBeUndefined();
    expect(numbers(service.unsavedTransactions)).toEqual([0]);
    expect(await db.getTransactions('pel:failing')).toEqual([]);
    await vi.waitFor(() => expect(env.reloads.application).toBe(1));
    expect(env.confirmations[0]).toEqual({
      headline: 'TOURNAMENT-DIALOG_HEADLINE-TOURNAMENT_SAVE_ERROR',
      message: 'TOURNAMENT-DIALOG_MESSAGE-TOURNAMENT_SAVE_ERROR',
      messageParams: { error: 'Quota exceeded' },
      mainButton: 'TOURNAMENT-DIALOG_BTN-TOURNAMENT_SAVE_ERROR',
      cancelButton: 'COMMON-BTN-CLOSE',
    });

    await service.manager.rename('After the failure');
    await service.persistTournament();
    expect(numbers(save.mock.calls[1]![1])).toEqual([0, 1]);
    expect(numbers(await db.getTransactions('pel:failing'))).toEqual([0, 1]);
    expect(service.unsavedTransactions).toEqual([]);
  });

  describe('loadTournament', () => {
    it('opens a stored chain by replay, with streams on and the ids announced', async () => {
      const env = setup();
      const tid = await storedTournament(env, 3);
      const loaded: string[] = [];
      env.service.tournamentLoaded$.subscribe((id) => loaded.push(id));

      const tournament = await env.service.loadTournament(tid);
      expect(tournament.name).toBe('Version 2');
      expect(env.service.persistence.getCurrentTransactionNumber()).toBe(2);
      expect(env.service._getInternalLokiDb()).toBeDefined();
      expect(env.service.currentTournamentId$.value).toBe(tid);
      expect(loaded).toEqual([tid]);
      expect(env.service.getDump()).toMatchObject({ tournamentId: tid, transactionNumber: 2, appVersion: '1.2.3', sport: 'petanque' });

      const history = await new Promise<number[]>((resolve) =>
        env.service.getTransactions().subscribe((log) => resolve(numbers(log))),
      );
      expect(history).toEqual([2, 1, 0]);
    });

    it('fails for a tournament without stored transactions', async () => {
      const { service } = setup();
      await expect(service.loadTournament('pel:nowhere')).rejects.toBeInstanceOf(TournamentNotInDatabaseError);
      await expect(service.loadTournament('pel:nowhere')).rejects.toThrow('Tournament pel:nowhere not in database');
    });

    it('checks the chain: the conflict dialog when opening, an error or a forced load elsewhere', async () => {
      const env = setup();
      const tid = await storedTournament(env, 3);
      const [first, second] = await env.db.getTransactions(tid);
      // A second branch from another machine: another transaction numbered 1.
      const rival = createTransactionRecord(tid, 9, [UPDATE_TOURNAMENT.create(tid, { name: 'Rival' })], 'UPDATE_TOURNAMENT', 0, first!.internalId);
      await env.db.saveAllTransactionsFromSync([{ ...rival, _rev: '1-r', sync: { ...second!.sync, machineId: 'other' } }]);

      await expect(env.service.loadTournament(tid)).rejects.toThrow('Tournament conflict resolution cancelled');
      expect(env.paths).toEqual(['/list']);

      const loader = new TournamentLoaderService(env.deps);
      await expect(loader.loadTournament(tid)).rejects.toBeInstanceOf(TournamentConflictError);
      const forced = await loader.loadTournament(tid, { forceLoad: true });
      expect(forced.error?.tournamentId).toBe(tid);

      env.dialogs.conflict = async () => ({ action: 'resolved', transactions: [second!, first!] });
      await env.service.loadTournament(tid);
      expect(env.service.persistence.getCurrentTransactionNumber()).toBe(1);
      expect(env.service.reader.tournamentById(tid).name).toBe('Version 1');
    });
  });

  it('applies and publishes a transaction that sync stores for the open tournament', async () => {
    const { env, tid } = await openStored(2);
    const published: number[] = [];
    env.service.streams.transactionStream.subscribe((t) => published.push(t.number));
    const head = (await env.db.getLatestTransaction(tid))!;
    const remote = createTransactionRecord(tid, 9, [UPDATE_TOURNAMENT.create(tid, { name: 'From the server' })], 'UPDATE_TOURNAMENT', head.number, head.internalId);

    await env.db.saveAllTransactionsFromSync([{ ...remote, _rev: '1-s', sync: { ...head.sync, machineId: 'other' } }]);
    await vi.waitFor(() => expect(published).toEqual([2]), { timeout: 500 });
    expect(env.service.reader.tournamentById(tid).name).toBe('From the server');
  });

  it('undoes to a version: soft-deletes what follows and reopens there', async () => {
    const { env, tid } = await openStored(10);
    const destroyed: string[] = [];
    env.service.tournamentDestroyed$.subscribe((id) => destroyed.push(id));

    await env.service.resetTournamentToVersion(4);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2, 3, 4]);
    expect(await env.db.getTransactionCount(tid)).toBe(10);
    expect(env.paths).toEqual([`/${tid}`]);
    expect(destroyed).toEqual([tid]);
    expect(env.service.currentTournamentId$.value).toBe('');
    expect(() => env.service.reader).toThrow(NOT_INITIALIZED);

    await env.service.loadTournament(tid);
    expect(env.service.persistence.getCurrentTransactionNumber()).toBe(4);
    expect(env.service.reader.tournamentById(tid).name).toBe('Version 4');
  });

  it('drops unsaved transactions that an undo removed, so the chain stays whole', async () => {
    const { env, tid } = await openStored(3);
    await env.service.manager.rename('Lost save');
    vi.spyOn(env.db, 'saveTournament').mockRejectedValueOnce(new Error('disk full'));
    await env.service.persistTournament();
    expect(numbers(env.service.unsavedTransactions)).toEqual([3]);

    await env.service.resetTournamentToVersion(1);
    expect(env.service.unsavedTransactions).toEqual([]);
  });

  it('reloads on request of sync', async () => {
    const { env, tid } = await openStored(1);
    env.reloadFeed.next();
    await vi.waitFor(() => expect(env.paths).toEqual([`/${tid}`]));
  });

  describe('starting stages', () => {
    async function withStages(matchAnnouncement: string) {
      const env = setup();
      await env.service.newTournament({ id: `stages-${environmentNumber()}` });
      const { writer, reader } = env.service.persistence;
      const tid = env.service.tournamentId();
      await writer.updateTournamentOptions(tid, { matchAnnouncement } as Partial<TournamentOptions>);
      const stageFields = { name: 'S', tournamentMode: 'swiss', options: {}, standingsConfig: {} };
      const singles = await writer.addDiscipline(tid, { name: 'Singles', shortName: 'S', entryType: 'single' });
      const doubles = await writer.addDiscipline(tid, { name: 'Doubles', shortName: 'D', entryType: 'byp' });
      const first = await writer.addStage(tid, [singles._id], stageFields);
      const second = await writer.addStage(tid, [singles._id], stageFields);
      const doublesFirst = await writer.addStage(tid, [doubles._id], stageFields);
      return { env, reader, manager: env.service.manager, singles, doubles, first, second, doublesFirst };
    }

    it.each([
      ['automatic', 'second', true],
      ['automatic', 'first', false],
      ['manual', 'second', false],
    ] as const)('with %s announcement, starting the %s stage switches to manual: %s', async (announcement, which, switches) => {
      const setupStages = await withStages(announcement);
      const informed: string[] = [];
      setupStages.env.deps.dialogs.inform = (key) => informed.push(key);
      const stage = setupStages[which];
      await setupStages.env.service.startStages([stage._id]);
      await setupStages.env.service.startStages([stage._id], { skipGroupCreation: true });
      const switched = switches ? ['settings {"matchAnnouncement":"manual"}'] : [];
      expect(setupStages.manager.calls).toEqual([
        ...switched,
        `start ${stage._id} false`,
        ...switched,
        `start ${stage._id} true`,
      ]);
      expect(informed).toEqual(switches ? ['TOURNAMENT-MESSAGE-MATCH_ANNOUNCEMENT_MANUAL', 'TOURNAMENT-MESSAGE-MATCH_ANNOUNCEMENT_MANUAL'] : []);
    });

    it('finishCheckInForAll starts the planned stages last first and shows the first discipline', async () => {
      const { env, reader, manager, singles, doubles } = await withStages('manual');
      const planned = reader.plannedStagesByTournament(env.service.tournamentId());
      expect(planned.map((s) => s.disciplineIds[0])).toEqual([singles._id, doubles._id]);
      await env.service.finishCheckInForAll();
      expect(manager.calls).toEqual([planned[1]!, planned[0]!].map((s) => `start ${s._id} false`));
      expect(env.shown).toEqual([`${singles._id}/${planned[0]!._id}`]);
    });

    it('applies the wizard hook before starting a preliminary stage', async () => {
      const { env, manager, first } = await withStages('manual');
      env.deps.wizzards.getBeforePreliminaryHook = () => () => ({ mode: 'round_robin', options: { x: 1 }, skipGroupCreation: true });
      await env.service.finishCheckInForStage(first._id, false);
      expect(manager.calls).toEqual([`update ${first._id} round_robin {"x":1}`, `start ${first._id} true`]);
      expect(env.shown).toEqual([]);
    });

    it.each(['finishCheckInForStage', 'finishGroupCreation'] as const)('%s refuses a stage that does not exist', async (operation) => {
      const { env, manager } = await withStages('manual');
      await expect(env.service[operation]('nope')).rejects.toThrow('No stage found for stage nope');
      expect(manager.calls).toEqual([]);
    });
  });
});

describe('TournamentService keeps every acknowledged transaction', () => {
  const names = async (env: ReturnType<typeof setup>, tid: TournamentId) =>
    (await env.db.getTransactions(tid)).map((t) => `${t.number} ${t.name}`);
  const failNextSave = (env: ReturnType<typeof setup>, error = new Error('disk full')) =>
    vi.spyOn(env.db, 'saveTournament').mockRejectedValueOnce(error);

  afterEach(() => vi.restoreAllMocks());

  it('refuses to create a tournament under an id that is stored', async () => {
    const env = setup();
    const tid = await storedTournament(env, 2, 'taken');
    await expect(env.service.newTournament({ id: 'taken' })).rejects.toThrow(`Tournament ${tid} already exists`);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1]);
    expect(() => env.service.reader).toThrow(NOT_INITIALIZED);
  });

  it('creating a tournament while another is open closes the open one first', async () => {
    const { env, tid } = await openStored(2);
    const destroyed: string[] = [];
    env.service.tournamentDestroyed$.subscribe((id) => destroyed.push(id));
    const names = new EntryNameService(env.service, (key) => key);
    const cached = names.getEntriesSignalsFromIds(['anna']);
    expect(names.getEntriesSignalsFromIds(['anna'])).toBe(cached);

    await env.service.newTournament({ id: 'next' });
    expect(destroyed).toEqual([tid]);
    expect(names.getEntriesSignalsFromIds(['anna'])).not.toBe(cached);
    expect(env.released).toEqual(expect.arrayContaining([`statistics ${tid}`, `navigator ${tid}`]));
    expect(env.service.tournamentId()).toBe('pel:next');
  });

  it('opening a tournament that is still closing waits for the closing, then loads it with what the closing saved', async () => {
    const { env, tid } = await openStored(3);
    env.service.enableAutosave();
    await env.service.persistence.writer.updateTournament(tid, { name: 'Changed before leaving' });
    const save = env.db.saveTournament.bind(env.db);
    vi.spyOn(env.db, 'saveTournament').mockImplementationOnce(async (...args) => {
      await settle(50);
      return save(...args);
    });
    const closing = env.service.destroy();
    // The page that opens it again finds the closing tournament still held.
    expect(env.service.tournamentId()).toBe(tid);
    await env.service.whenClosed();
    expect(env.service.tournamentId()).toBe('');
    await env.service.loadTournament(tid);
    await closing;
    expect(env.service.reader.tournamentById(tid).name).toBe('Changed before leaving');
    expect(env.service.tournamentId()).toBe(tid);
  });

  it('leaving saves a change made just before, after the operation that holds the tournament', async () => {
    const { env, tid } = await openStored(3);
    env.service.enableAutosave();
    const { writer } = env.service.persistence;
    await writer.updateTournament(tid, { name: 'Just before leaving' });
    const running = TournamentLock.withTournamentLock(tid, async () => {
      await settle(30);
      await writer.updateTournament(tid, { name: 'Still running' });
    });

    await env.service.destroy();
    await running;
    await settle(150);
    const stored = await env.db.getTransactions(tid);
    expect(numbers(stored)).toEqual([0, 1, 2, 3]);
    expect(stored[3]!.changes.map((c) => (c as { tournament?: { name?: string } }).tournament?.name)).toEqual([
      'Just before leaving',
      'Still running',
    ]);
  });

  it('after a failed save, a reopened tournament keeps the unsaved transaction and continues after it', async () => {
    const { env, tid } = await openStored(3);
    await env.service.manager.rename('Unsaved');
    failNextSave(env);
    await env.service.persistTournament();
    await env.service.reloadTournament();
    await env.service.loadTournament(tid);
    await env.service.manager.rename('After reopening');
    await env.service.persistTournament();

    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2, 3, 4]);
    expect(env.service.unsavedTransactions).toEqual([]);
    await env.service.loadTournament(tid);
    expect(env.service.persistence.getCurrentTransactionNumber()).toBe(4);
  });

  it("never saves another tournament's leftovers, nor hands them to sync under the wrong id", async () => {
    const env = setup();
    const first = await storedTournament(env, 2, 'first');
    const second = await storedTournament(env, 2, 'second');
    await env.service.loadTournament(first);
    await env.service.manager.rename('Left over');
    failNextSave(env);
    await env.service.persistTournament();
    await env.service.loadTournament(second);
    env.emitted.length = 0;

    await env.service.manager.rename('Second, version 2');
    await env.service.persistTournament();
    expect(numbers(await env.db.getTransactions(first))).toEqual([0, 1]);
    expect(numbers(await env.db.getTransactions(second))).toEqual([0, 1, 2]);
    expect(env.emitted.flat().map((t) => t.tournamentId)).toEqual([second]);
  });

  it('saves one at a time in number order: a failure of 3 never leaves 4 stored alone', async () => {
    const { env, tid } = await openStored(3);
    const save = vi.spyOn(env.db, 'saveTournament');
    save.mockImplementationOnce(async () => {
      await settle(20);
      throw new Error('disk full');
    });
    await env.service.manager.rename('Three');
    const third = env.service.persistTournament();
    await env.service.manager.rename('Four');
    const fourth = env.service.persistTournament();
    await Promise.all([third, fourth]);

    // Every save starts with the oldest unsaved transaction: 3, never 4 before it.
    expect(save.mock.calls.map((call) => numbers(call[1])[0])).toEqual([3, 3]);
    expect(await names(env, tid)).toEqual(['0 ADD_TOURNAMENT', '1 UPDATE_TOURNAMENT', '2 UPDATE_TOURNAMENT', '3 UPDATE_TOURNAMENT', '4 UPDATE_TOURNAMENT']);
  });

  it('a followed replay that meets a busy tournament is tried again instead of reloading, with a bound', async () => {
    const { env, tid } = await openStored(2);
    const busy = () => Promise.reject(new Error(lockTimeoutMessage(tid)));
    // A replay takes a free lock at once and waits only for a held one: here every one waits.
    vi.spyOn(TournamentLock, 'tryLock').mockReturnValue(false);
    const lock = vi.spyOn(TournamentLock, 'withTournamentLock').mockImplementationOnce(busy);
    const head = (await env.db.getLatestTransaction(tid))!;
    const remote = (name: string, previous: { number: number; internalId: string }) =>
      createTransactionRecord(tid, 9, [UPDATE_TOURNAMENT.create(tid, { name })], 'UPDATE_TOURNAMENT', previous.number, previous.internalId);
    const stored = (transaction: ReturnType<typeof remote>) => ({ ...transaction, _rev: '1-s', sync: { ...head.sync, machineId: 'other' } });

    const fromServer = remote('From the server', head);
    await env.db.saveAllTransactionsFromSync([stored(fromServer)]);
    await vi.waitFor(() => expect(env.service.reader.tournamentById(tid).name).toBe('From the server'), { timeout: 500 });
    expect(env.paths).toEqual([]);

    lock.mockImplementation(busy);
    await env.db.saveAllTransactionsFromSync([stored(remote('Never applied', fromServer))]);
    await vi.waitFor(() => expect(lock).toHaveBeenCalledTimes(1 + 1 + FOLLOW_LOCK_ATTEMPTS), { timeout: 500 });
    await settle(20);
    expect(lock).toHaveBeenCalledTimes(1 + 1 + FOLLOW_LOCK_ATTEMPTS);
    expect(env.paths).toEqual([]);
    expect(env.service.reader.tournamentById(tid).name).toBe('From the server');
  });
});
