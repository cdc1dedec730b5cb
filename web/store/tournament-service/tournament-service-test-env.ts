// The tournament service over a real event-log database, with a stand-in manager and recorded ports.
import { BehaviorSubject, Subject } from 'rxjs';

import type { DisciplineId, StageId, Tournament, TournamentId, TournamentOptions } from '../records/entities';
import { TournamentDbService } from '../event-log/tournament-db-service';
import type { PersistenceService } from '../persistence/persistence-service';
import { createTournamentRecord } from '../records/records';
import type { StoredTransaction } from '../transactions/transaction';
import type { KeyValueStorage } from './left-transactions';
import { TournamentService, type TournamentServiceDeps } from './tournament-service';
import type { ConfirmationRequest, ConflictResolution, TournamentManagerApi } from './tournament-service-ports';

/** Stands in for the tournament manager: real writes through the writer, stage operations recorded. */
export class TestManager implements TournamentManagerApi {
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

/** Local storage of one simulated window profile. */
export function memoryStorage(): KeyValueStorage & { items: Map<string, string> } {
  const items = new Map<string, string>();
  return {
    items,
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
}

let userCounter = 0;

/** A number of its own for every environment, so that each has a database of its own. */
export const environmentNumber = () => userCounter;

/** A service of its own; a window started again shares the database and local storage of the first. */
export function setup(shared: { db?: TournamentDbService; localStorage?: ReturnType<typeof memoryStorage> } = {}) {
  const db =
    shared.db ??
    new TournamentDbService({
      sport: 'petanque',
      user$: new BehaviorSubject({ _id: `service-user-${++userCounter}` }),
      clock: { now: () => 5000 },
      machineId: () => 'machine',
    });
  const localStorage = shared.localStorage ?? memoryStorage();
  const emitted: StoredTransaction[][] = [];
  const reloadFeed = new Subject<void>();
  const paths: string[] = [];
  const confirmations: ConfirmationRequest[] = [];
  const dialogs = {
    conflict: async (): Promise<ConflictResolution> => ({ action: 'cancel' }),
    confirmAnswer: false,
  };
  const shown: string[] = [];
  const released: string[] = [];
  const reloads = { application: 0 };
  const deps: TournamentServiceDeps<TestManager> = {
    db,
    clock: { now: () => 7000 },
    // The stand-in manager writes no standings.
    standings: {
      triggersRecalculation: () => false,
      recalculateFromTransaction: async () => undefined,
      recalculateTournament: async () => undefined,
    },
    sport: 'petanque',
    appVersion: '1.2.3',
    createManager: (persistence: PersistenceService, tid: TournamentId) => new TestManager(persistence, tid),
    createStatistics: (_persistence: PersistenceService, tid: TournamentId) => ({ destroy: () => released.push(`statistics ${tid}`) }),
    createNavigator: (tid: TournamentId) => ({
      toDisciplineMain: (disciplineId: DisciplineId, stageId: StageId) => shown.push(`${disciplineId}/${stageId}`),
      destroy: () => released.push(`navigator ${tid}`),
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
    localStorage,
  };
  const service = new TournamentService<TestManager>(deps);
  return { db, localStorage, service, deps, emitted, reloadFeed, paths, confirmations, dialogs, shown, reloads, released };
}


/** A stored tournament renamed once per version after the first, open with autosave on, as on the tournament page. */
export async function openWithAutosave(idPrefix: string, versions: number) {
  const env = setup();
  await env.service.newTournament({ id: `${idPrefix}-${environmentNumber()}` });
  for (let version = 1; version < versions; version++) await env.service.manager.rename(`Version ${version}`);
  await env.service.persistTournament();
  const tid = env.service.tournamentId();
  await env.service.destroy();
  await env.service.loadTournament(tid);
  env.service.enableAutosave();
  env.emitted.length = 0;
  return { env, tid };
}
