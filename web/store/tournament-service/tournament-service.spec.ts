import 'fake-indexeddb/auto';
import { BehaviorSubject, Subject } from 'rxjs';

import { UPDATE_TOURNAMENT } from '../changes';
import type { DisciplineId, StageId, Tournament, TournamentId, TournamentOptions } from '../entities';
import { TournamentDbService } from '../event-log/tournament-db-service';
import type { PersistenceService } from '../persistence/persistence-service';
import { createTournamentRecord } from '../records';
import { createTransactionRecord, type StoredTransaction } from '../transaction';
import { TournamentConflictError, TournamentLoaderService, TournamentNotInDatabaseError } from './tournament-loader';
import { NOT_INITIALIZED, TournamentService, type TournamentServiceDeps } from './tournament-service';
import type { ConfirmationRequest, ConflictResolution, TournamentManagerApi } from './tournament-service-ports';

/** Stands in for the tournament manager: real writes through the writer, stage operations recorded. */
class TestManager implements TournamentManagerApi {
  readonly calls: string[] = [];

  constructor(
    private readonly persistence: PersistenceService,
    readonly tournamentId: TournamentId,
  ) {}

  async createTournament(sport: string, info?: Partial<Tournament>): Promise<void> {
    this.persistence.init();
    this.persistence.prepareTransaction('ADD_TOURNAMENT');
    await this.persistence.writer.addTournament(
      createTournamentRecord({ _id: this.tournamentId, sport, ...info }, new Date(0).toISOString()),
    );
    this.close();
  }

  /** One stored transaction renaming the tournament. */
  async rename(name: string): Promise<void> {
    this.persistence.prepareTransaction('UPDATE_TOURNAMENT');
    await this.persistence.writer.updateTournament(this.tournamentId, { name });
    this.close();
  }

  async updateTournamentSettings(options: Partial<TournamentOptions>): Promise<void> {
    this.calls.push(`settings ${JSON.stringify(options)}`);
  }

  async updateStageAndGroups(stageId: StageId, mode: string, _config: unknown, options: Record<string, unknown>): Promise<void> {
    this.calls.push(`update ${stageId} ${mode} ${JSON.stringify(options)}`);
  }

  checkPrerequisitesForNextStage(stageId: StageId): boolean {
    this.calls.push(`check ${stageId}`);
    return true;
  }

  async startStages(stageIds: StageId[], settings?: { skipGroupCreation?: boolean }): Promise<void> {
    this.calls.push(`start ${stageIds.join(',')} ${settings?.skipGroupCreation ?? false}`);
  }

  async endTournament(): Promise<void> {
    this.calls.push('end');
  }

  async finishDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.calls.push(`finish ${disciplineId}`);
  }

  async resumeDiscipline(disciplineId: DisciplineId): Promise<void> {
    this.calls.push(`resume ${disciplineId}`);
  }

  /** Closes the transaction at once instead of after the close delay; leaves it for the save. */
  private close(): void {
    this.persistence.changeHandler.createTransaction();
  }
}

let userCounter = 0;

function setup() {
  const db = new TournamentDbService({
    sport: 'petanque',
    user$: new BehaviorSubject({ _id: `service-user-${++userCounter}` }),
    clock: { now: () => 5000 },
    machineId: () => 'machine',
  });
  const emitted: StoredTransaction[][] = [];
  const reloadFeed = new Subject<void>();
  const paths: string[] = [];
  const confirmations: ConfirmationRequest[] = [];
  const dialogs = {
    conflict: async (): Promise<ConflictResolution> => ({ action: 'cancel' }),
    confirmAnswer: false,
  };
  const shown: string[] = [];
  const reloads = { application: 0 };
  const deps: TournamentServiceDeps<TestManager> = {
    db,
    clock: { now: () => 7000 },
    sport: 'petanque',
    appVersion: '1.2.3',
    createManager: (persistence: PersistenceService, tid: TournamentId) => new TestManager(persistence, tid),
    createStatistics: () => ({ destroy: () => undefined }),
    createNavigator: () => ({
      toDisciplineMain: (disciplineId: DisciplineId, stageId: StageId) => shown.push(`${disciplineId}/${stageId}`),
      destroy: () => undefined,
    }),
    sync: {
      emitNewTransactions: async (_tid: TournamentId, transactions: StoredTransaction[]) => emitted.push(transactions),
      tournamentReloadFeed: () => reloadFeed,
    },
    dialogs: {
      resolveConflict: () => dialogs.conflict(),
      confirm: async (request: ConfirmationRequest) => {
        confirmations.push(request);
        return dialogs.confirmAnswer;
      },
    },
    router: { navigate: async (path: string) => paths.push(path) },
    wizzards: { getBeforePreliminaryHook: () => undefined },
    unknownPlayers: { saveUnknownPlayersFromTournament: async () => undefined },
    reloadApplication: () => reloads.application++,
  };
  const service = new TournamentService<TestManager>(deps);
  return { db, service, deps, emitted, reloadFeed, paths, confirmations, dialogs, shown, reloads };
}

const numbers = (list: { number: number }[]) => list.map((t) => t.number);
const settle = (ms = 0) => new Promise((resolve) => setTimeout(resolve, ms));

/** A stored tournament at version `count - 1`, renamed once per version after the first. */
async function storedTournament(env: ReturnType<typeof setup>, count: number): Promise<TournamentId> {
  await env.service.newTournament({ id: `stored-${userCounter}` });
  for (let version = 1; version < count; version++) await env.service.manager.rename(`Version ${version}`);
  await env.service.persistTournament();
  const tid = env.service.tournamentId();
  env.service.destroy();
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
      await env.service.newTournament({ id: `stages-${userCounter}` });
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
      const stage = setupStages[which];
      await setupStages.env.service.startStages([stage._id]);
      expect(setupStages.manager.calls).toEqual([
        ...(switches ? ['settings {"matchAnnouncement":"manual"}'] : []),
        `start ${stage._id} false`,
      ]);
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
