import { BehaviorSubject, debounceTime, defer, filter, map, startWith, Subject, type Observable, type Subscription } from 'rxjs';

import { EngineLog } from '../logging';
import { errorMessageOf } from '../logging/error-message';
import type { TimestampGenerator } from '../transactions/change-handler';
import type { DisciplineId, Stage, StageId, Tournament, TournamentId } from '../records/entities';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import { generateId } from '../records/ids';
import { PersistenceService } from '../persistence/persistence-service';
import type { StandingsFollower } from '../persistence/standings-follower';
import { TournamentDatabase } from '../database/tournament-database';
import { lockTimeoutMessage, TournamentLock } from '../transactions/tournament-lock';
import type { TournamentDump } from '../database/tournament-dump';
import type { TournamentReader } from '../reader/tournament-reader';
import type { TournamentStreams } from '../reader/tournament-streams';
import type { StoredTransaction, Transaction } from '../transactions/transaction';
import { LeftTransactionStore, windowStorage, type KeyValueStorage } from './left-transactions';
import { TournamentLoaderService } from './tournament-loader';
import { TournamentSaveQueue } from './tournament-save-queue';
import type {
  ManagerFactory,
  TournamentDialogs,
  TournamentManagerApi,
  TournamentNavigatorApi,
  TournamentRouter,
  TournamentStatisticsApi,
  TournamentSyncApi,
  UnknownPlayerApi,
  WizzardApi,
} from './tournament-service-ports';

export const NOT_INITIALIZED = 'Tournament Service not Initialized';
export const FOLLOW_QUIET_MS = 50;
/** How often a replay of followed transactions is tried while the tournament stays busy. */
export const FOLLOW_LOCK_ATTEMPTS = 3;

/** What components showing tournament data rely on, in the main window and the display window alike. */
export interface AbstractTournamentService {
  readonly currentTournamentId$: BehaviorSubject<TournamentId>;
  readonly tournamentDestroyed$: Observable<TournamentId>;
  readonly reader: TournamentReader;
  readonly streams: TournamentStreams;
}

export interface TournamentServiceDeps<
  M extends TournamentManagerApi,
  N extends TournamentNavigatorApi = TournamentNavigatorApi,
  S extends TournamentStatisticsApi = TournamentStatisticsApi,
> {
  db: TournamentDbService;
  /** The synchronised clock. */
  clock: TimestampGenerator;
  /** Keeps the standings of the open tournament up to date. */
  standings: StandingsFollower;
  /** The edition's sport. */
  sport: string;
  appVersion: string;
  createManager: ManagerFactory<M>;
  createStatistics: (persistence: PersistenceService, tournamentId: TournamentId) => S;
  createNavigator: (tournamentId: TournamentId, reader: TournamentReader) => N;
  sync: TournamentSyncApi;
  dialogs: TournamentDialogs;
  router: TournamentRouter;
  wizzards: WizzardApi;
  unknownPlayers: UnknownPlayerApi;
  /** Reloads the whole application page. */
  reloadApplication: () => void;
  /** Where a page going away keeps what is not stored yet; the window's local storage by default. */
  localStorage?: KeyValueStorage;
}

interface OpenTournament<M, N, S> {
  persistence: PersistenceService;
  manager: M;
  reader: TournamentReader;
  streams: TournamentStreams;
  statistics: S;
  navigate: N;
}

/** Prefixes that mark an id as already complete. */
const ID_PREFIXES = ['pel:', 'YRD'];

export function tournamentIdFor(id: string | undefined): TournamentId {
  if (id === undefined) return generateId();
  return ID_PREFIXES.some((prefix) => id.startsWith(prefix)) ? id : `pel:${id}`;
}

/**
 * The one tournament open in this window: opening and creating it, saving every new transaction,
 * following what other sources store for it, undo, dumps and closing.
 */
export class TournamentService<
  M extends TournamentManagerApi = TournamentManagerApi,
  N extends TournamentNavigatorApi = TournamentNavigatorApi,
  S extends TournamentStatisticsApi = TournamentStatisticsApi,
> implements AbstractTournamentService {
  currentTournamentId$ = new BehaviorSubject<TournamentId>('');
  readonly tournamentLoaded$ = new Subject<TournamentId>();
  readonly tournamentDestroyed$ = new Subject<TournamentId>();

  private readonly log = EngineLog.get('TournamentService');
  private readonly loader: TournamentLoaderService<M>;
  private readonly saves: TournamentSaveQueue;
  private open: OpenTournament<M, N, S> | undefined;
  private autosave: Subscription | undefined;
  private follower: Subscription | undefined;
  private reloadTrigger: Subscription | undefined;
  /** The closing under way; an opening waits for it. */
  private closing: Promise<void> | undefined;
  private reloading: Promise<void> | undefined;
  /** The save-error confirmation on screen; a further failure does not stack another. */
  private saveErrorShown = false;

  constructor(private readonly deps: TournamentServiceDeps<M, N, S>) {
    this.loader = new TournamentLoaderService(deps);
    this.saves = new TournamentSaveQueue({
      ...deps,
      showSaveError: (tid, error, { kept }) => this.showSaveError(tid, error, { kept }),
      onBranch: (tid) => this.onBranch(tid),
      left: new LeftTransactionStore(deps.localStorage ?? windowStorage(), () => deps.db.databaseName),
    });
  }

  /** The open tournament's transactions whose save failed; the next save stores them first. */
  get unsavedTransactions(): Transaction[] {
    return this.saves.unsavedOf(this.tournamentId());
  }

  get persistence(): PersistenceService {
    return this.engine().persistence;
  }

  get manager(): M {
    return this.engine().manager;
  }

  get reader(): TournamentReader {
    return this.engine().reader;
  }

  get streams(): TournamentStreams {
    return this.engine().streams;
  }

  get statistics(): S {
    return this.engine().statistics;
  }

  get navigate(): N {
    return this.engine().navigate;
  }

  /**
   * Opens a stored tournament, with what a failed save of it left on top; autosave stays off until
   * the tournament page turns it on. What a page going away left for it in local storage is saved first.
   */
  async loadTournament(tid: TournamentId): Promise<Tournament> {
    await this.whenClosed();
    if (this.open) await this.destroy();
    this.disableAutosave();
    await this.saves.takeBackLeft(tid);
    const loaded = await this.loader.loadTournament(tid, { resolveConflicts: true });
    await this.replayUnsaved(tid, loaded.persistence);
    this.attach(tid, loaded.persistence, loaded.manager);
    loaded.persistence.setStreamsEnabled(true);
    this.updateCurrentIds(tid);
    this.tournamentLoaded$.next(tid);
    return loaded.reader.tournamentById(tid);
  }

  /** Creates a tournament in memory, closing the open one; it is stored by the first save. */
  async newTournament(options: { id?: string; wizzard?: string } = {}): Promise<void> {
    const tid = tournamentIdFor(options.id);
    // A second transaction 0 under the same id would break the stored chain.
    if (await this.deps.db.getLatestTransaction(tid)) throw new Error(`Tournament ${tid} already exists`);
    await this.whenClosed();
    if (this.open) await this.destroy();
    this.disableAutosave();
    this.saves.forget(tid);
    this.init(tid);
    const manager = this.manager;
    await manager.createTournament(this.deps.sport, options.wizzard ? { wizzard: options.wizzard } : undefined);
    this.updateCurrentIds(manager.tournamentId);
  }

  /** An empty engine for the id, with streams on. */
  init(tid: TournamentId): void {
    const persistence = new PersistenceService(new TournamentDatabase(tid, true), {
      timestampGenerator: this.deps.clock,
      standings: this.deps.standings,
    });
    this.attach(tid, persistence, this.deps.createManager(persistence, tid));
  }

  tournamentId(): TournamentId {
    return this.currentTournamentId$.value;
  }

  updateCurrentIds(tid: TournamentId = this.tournamentId()): void {
    if (tid !== this.currentTournamentId$.value) this.currentTournamentId$.next(tid);
  }

  /**
   * Saves every transaction published from now on, and at once what was made while autosave was
   * off (a tournament created under a new id before its page took it over).
   */
  enableAutosave(): void {
    this.disableAutosave();
    const { changeHandler } = this.persistence;
    const saveNew = () => {
      const pending = changeHandler.getNewTransactions(false);
      // A fresh tournament with only its creating transaction waits for an explicit save.
      if (pending.length === 0 || (pending.length === 1 && pending[0]!.number === 0)) return;
      this.persistTournament().catch((error) => this.log.error('Autosave failed', error));
    };
    this.autosave = this.streams.transactionStream.subscribe(saveNew);
    // A transaction still collecting is left to close: autosave stores it, and what came before, once it is published.
    if (!changeHandler.collecting) saveNew();
  }

  disableAutosave(): void {
    this.autosave?.unsubscribe();
    this.autosave = undefined;
  }

  /**
   * Saves what is new after the saves already running, oldest first; a failed save keeps the
   * transactions for the next one and does not fail the call.
   */
  async persistTournament(): Promise<void> {
    const { manager, persistence } = this.engine();
    const tid = manager.tournamentId;
    this.updateCurrentIds(tid);
    this.saves.keep(tid, persistence.changeHandler.getNewTransactions(true));
    await this.saves.save(tid);
  }

  /**
   * Stores at once what autosave has not stored yet, the transaction still collecting included,
   * for a page that is being hidden, reloaded or closed: such a page may run no further task, so
   * nothing here waits for a running operation or a running save. A copy goes to local storage
   * first, which the next opening of the tournament takes back should the write not end. Completes
   * when the write has ended.
   */
  async saveBeforeLeaving(): Promise<void> {
    const open = this.open;
    if (!open || this.autosave === undefined) return;
    const tid = open.manager.tournamentId;
    const { changeHandler } = open.persistence;
    const pending = changeHandler.getNewTransactions(false);
    // As with autosave: a fresh tournament with only its creating transaction waits for an explicit save.
    if (!(pending.length === 1 && pending[0]!.number === 0)) this.saves.keep(tid, changeHandler.getNewTransactions(true));
    // Chromium does not finish the database write of a page that is reloaded; local storage is written at once.
    this.saves.keepLeft(tid);
    await this.saves.saveAtOnce(tid);
  }

  /** The in-memory transaction log, newest first, again after every published transaction. */
  getTransactions(): Observable<Transaction[]> {
    return defer(() => {
      const { streams, persistence } = this.engine();
      return streams.transactionStream.pipe(
        startWith(undefined),
        map(() => persistence.changeHandler.getTransactionLog().sort((a, b) => b.number - a.number)),
      );
    });
  }

  getTransactionsSince(number: number): Promise<StoredTransaction[]> {
    return this.deps.db.getTransactionsSince(this.manager.tournamentId, number);
  }

  getDump(): TournamentDump {
    return this.persistence.dump(this.deps.appVersion, this.deps.sport);
  }

  /** Soft-deletes everything after the version and reopens the tournament there. */
  async resetTournamentToVersion(number: number): Promise<void> {
    const { manager, persistence } = this.engine();
    const tid = manager.tournamentId;
    await this.closeCollecting(tid, persistence);
    this.saves.keep(tid, persistence.changeHandler.getNewTransactions(true));
    // After the saves already running, so that none stores what the undo removes; a failed deletion keeps all.
    await this.saves.enqueue(async () => {
      await this.deps.db.deleteTransactionAfter(tid, number);
      // Unsaved transactions after the version were undone too; saving them later would break the chain.
      this.saves.dropAbove(tid, number);
    });
    await this.reloadTournament();
  }

  /** Closes the tournament; its route opens it again. A reload asked for while one runs is that one. */
  reloadTournament(): Promise<void> {
    this.reloading ??= this.reload().finally(() => (this.reloading = undefined));
    return this.reloading;
  }

  /**
   * Closes the open tournament. With autosave on, the transaction still collecting is closed and
   * everything new is saved first, so that a change made just before leaving is kept. A closing
   * asked for while one runs follows it.
   */
  destroy(): Promise<void> {
    // After the one under way, whether or not it failed.
    const closing = (this.closing ?? Promise.resolve()).catch(() => undefined).then(() => this.close());
    const tracked = closing.finally(() => {
      if (this.closing === tracked) this.closing = undefined;
    });
    this.closing = tracked;
    return tracked;
  }

  /** Settles once no closing is under way: the tournament that was being closed is gone by then. */
  async whenClosed(): Promise<void> {
    while (this.closing) await this.closing.catch(() => undefined);
  }

  private async reload(): Promise<void> {
    const tid = this.tournamentId();
    await this.destroy();
    await this.deps.router.navigate(`/${tid}`);
  }

  private async close(): Promise<void> {
    const open = this.open;
    const autosave = this.autosave !== undefined;
    this.disableAutosave();
    if (open && autosave) await this.saveBeforeClosing(open.manager.tournamentId, open.persistence);
    this.follower?.unsubscribe();
    this.reloadTrigger?.unsubscribe();
    this.follower = this.reloadTrigger = undefined;
    this.open = undefined;
    open?.statistics.destroy();
    open?.navigate.destroy();
    open?.persistence.destroy();
    this.tournamentDestroyed$.next(this.tournamentId());
    this.currentTournamentId$ = new BehaviorSubject<TournamentId>('');
  }

  disableAutomaticAnnouncementForSubsequentStage(stageIds: StageId[]): Promise<void> {
    const { reader, manager } = this.engine();
    if (reader.tournamentById(manager.tournamentId).options.matchAnnouncement !== 'automatic') return Promise.resolve();
    const subsequent = stageIds.some((stageId) => {
      const stage = reader.stageById(stageId);
      return stage.disciplineIds.some((d) => firstByOrder(reader.stagesByDiscipline(d))?._id !== stage._id);
    });
    if (!subsequent) return Promise.resolve();
    return manager
      .updateTournamentSettings({ matchAnnouncement: 'manual' })
      .then(
        // The organiser chose automatic announcement: the new stage's matches now wait to be called.
        () => this.deps.dialogs.inform?.('TOURNAMENT-MESSAGE-MATCH_ANNOUNCEMENT_MANUAL'),
        (error) => {
          this.log.error('Unable to switch match announcement to manual', error);
        },
      );
  }

  async startStages(stageIds: StageId[], options: { skipGroupCreation?: boolean } = {}): Promise<unknown> {
    this.log.info(`startStages(${stageIds.join(', ')})`);
    await this.disableAutomaticAnnouncementForSubsequentStage(stageIds);
    return this.manager.startStages(stageIds, { skipGroupCreation: options.skipGroupCreation ?? false });
  }

  /** Starts the latest stage of every discipline that is still planned or ready. */
  async startAllStages(): Promise<unknown> {
    const { reader, manager } = this.engine();
    const startable = reader
      .disciplinesByTournament(manager.tournamentId)
      .map((discipline) => reader.latestStageOrNullByDiscipline(discipline._id))
      .filter((stage): stage is Stage => stage?.state === 'planned' || stage?.state === 'ready');
    return this.startStages(startable.map((stage) => stage._id));
  }

  async finishCheckInForStage(stageId: StageId, navigate = true): Promise<void> {
    const { reader, manager } = this.engine();
    const tournament = reader.tournamentById(manager.tournamentId);
    const stage = existingStage(reader, stageId);
    const hook = this.deps.wizzards.getBeforePreliminaryHook(tournament.wizzard);
    const setup = hook?.(reader, stageId);
    if (setup) {
      await manager.updateStageAndGroups(
        stageId,
        setup.mode ?? stage.tournamentMode,
        stage.standingsConfig,
        { ...stage.options, ...setup.options },
        true,
        stage.disciplineIds,
      );
    }
    await this.disableAutomaticAnnouncementForSubsequentStage([stageId]);
    await manager.startStages([stageId], { skipGroupCreation: setup?.skipGroupCreation ?? false });
    if (navigate) this.toMainView(stage);
  }

  /** Starts every planned stage, the last first, then shows the first of them. */
  async finishCheckInForAll(): Promise<void> {
    const planned = this.reader.plannedStagesByTournament(this.manager.tournamentId);
    const first = planned[0];
    if (!first) return;
    for (const stage of [...planned].reverse()) await this.finishCheckInForStage(stage._id, false);
    this.toMainView(first);
  }

  async finishGroupCreation(stageId: StageId): Promise<void> {
    const stage = existingStage(this.reader, stageId);
    await this.disableAutomaticAnnouncementForSubsequentStage([stageId]);
    await this.manager.startStages([stageId]);
    this.toMainView(stage);
  }

  async checkPrerequisitesForAllStages(): Promise<void> {
    const { reader, manager } = this.engine();
    for (const stage of reader.plannedStagesByTournament(manager.tournamentId))
      await manager.checkPrerequisitesForNextStage(stage._id);
  }

  checkPrerequisitesForNextStage(stageId: StageId): unknown {
    return this.manager.checkPrerequisitesForNextStage(stageId);
  }

  async endTournamentWithSideEffects(): Promise<void> {
    const { manager, reader } = this.engine();
    await manager.endTournament();
    await this.deps.unknownPlayers.saveUnknownPlayersFromTournament(reader);
  }

  async finishDiscipline(disciplineId: DisciplineId): Promise<void> {
    await this.manager.finishDiscipline(disciplineId);
  }

  async resumeDiscipline(disciplineId: DisciplineId): Promise<void> {
    await this.manager.resumeDiscipline(disciplineId);
  }

  _getInternalLokiDb(): ReturnType<PersistenceService['_getInternalLokiDb']> {
    return this.persistence._getInternalLokiDb();
  }

  private engine(): OpenTournament<M, N, S> {
    if (!this.open) throw new Error(NOT_INITIALIZED);
    return this.open;
  }

  /** Takes over an engine: statistics, navigator, the reload trigger and the follower of stored transactions. */
  private attach(tid: TournamentId, persistence: PersistenceService, manager: M): void {
    const { reader, streams } = persistence;
    this.open?.persistence.destroy();
    this.open = {
      persistence,
      manager,
      reader,
      streams,
      statistics: this.deps.createStatistics(persistence, tid),
      navigate: this.deps.createNavigator(tid, reader),
    };
    this.reloadTrigger?.unsubscribe();
    this.reloadTrigger = this.deps.sync.tournamentReloadFeed(tid).subscribe(() => void this.reloadTournament());
    this.follow(tid);
  }

  /** Transactions other sources store for the open tournament are replayed once their burst is over. */
  private follow(tid: TournamentId): void {
    this.follower?.unsubscribe();
    this.follower = this.deps.db.transactionsUpdated$
      .pipe(
        filter((id) => id === tid),
        debounceTime(FOLLOW_QUIET_MS),
      )
      .subscribe(() => void this.replayStored(tid));
  }

  private async replayStored(tid: TournamentId, attempt = 1): Promise<void> {
    try {
      const persistence = this.persistence;
      const stored = await this.deps.db.getTransactionsSince(tid, persistence.getCurrentTransactionNumber());
      // Closed or replaced meanwhile: these belong to no open engine any more.
      if (this.open?.persistence !== persistence) return;
      await persistence.changeHandler.replayTransactions(stored, { emit: true, force: false });
    } catch (error) {
      const message = errorMessageOf(error);
      if (message.includes(NOT_INITIALIZED)) return;
      // A long operation holds the tournament: reloading now would break into it.
      if (message === lockTimeoutMessage(tid)) {
        if (attempt < FOLLOW_LOCK_ATTEMPTS) return this.replayStored(tid, attempt + 1);
        this.log.error(`Unable to replay stored transactions of ${tid}: the tournament stayed busy`, error);
        return;
      }
      this.log.error(`Unable to replay stored transactions of ${tid}`, error);
      await this.reloadTournament();
    }
  }

  /** Replays the unsaved transactions that continue the loaded chain; they stay unsaved. */
  private async replayUnsaved(tid: TournamentId, persistence: PersistenceService): Promise<void> {
    const { changeHandler } = persistence;
    const head = { number: changeHandler.lastTransactionNumber, internalId: changeHandler.lastInternalId ?? '' };
    const unsaved = this.saves.continuing(tid, head);
    if (unsaved.length === 0) return;
    await changeHandler.replayTransactions(unsaved, { emit: false, force: false });
    persistence.recalculateStandings();
    await persistence.standingsSettled();
  }

  /** Closes the transaction still collecting, after the operation that holds the tournament. */
  private async closeCollecting(tid: TournamentId, persistence: PersistenceService): Promise<void> {
    try {
      await TournamentLock.withTournamentLock(tid, () => persistence.changeHandler.createTransaction());
    } catch (error) {
      this.log.error(`Unable to close the last transaction of ${tid}`, error);
    }
  }

  private async saveBeforeClosing(tid: TournamentId, persistence: PersistenceService): Promise<void> {
    await this.closeCollecting(tid, persistence);
    const pending = persistence.changeHandler.getNewTransactions(true);
    // As with autosave: a fresh tournament with only its creating transaction waits for an explicit save.
    if (pending.length === 1 && pending[0]!.number === 0) return;
    this.saves.keep(tid, pending);
    await this.saves.save(tid);
  }

  /** A branch of the open tournament is reopened through the loader, which offers the conflict dialog. */
  private onBranch(tid: TournamentId): void {
    // While it closes, the next opening finds the branch.
    if (this.closing || this.open?.manager.tournamentId !== tid) return;
    this.reloadTournament().catch((error) => this.log.error(`Unable to reopen ${tid} after a branch`, error));
  }

  /**
   * Tells what is true of the failed change: kept in the local copy, the main button reloads the
   * page, whose next start stores it; not kept, it lives only in this page, so the main button tries
   * the save again instead of a reload that would lose it.
   */
  private showSaveError(tid: TournamentId, error: unknown, { kept }: { kept: boolean }): void {
    if (this.saveErrorShown) return;
    this.saveErrorShown = true;
    this.deps.dialogs
      .confirm({
        headline: 'TOURNAMENT-DIALOG_HEADLINE-TOURNAMENT_SAVE_ERROR',
        message: kept ? 'TOURNAMENT-DIALOG_MESSAGE-TOURNAMENT_SAVE_ERROR' : 'TOURNAMENT-DIALOG_MESSAGE-TOURNAMENT_SAVE_ERROR_NOT_KEPT',
        messageParams: { error: errorMessageOf(error) },
        mainButton: kept ? 'TOURNAMENT-DIALOG_BTN-TOURNAMENT_SAVE_ERROR' : 'TOURNAMENT-DIALOG_BTN-TOURNAMENT_SAVE_ERROR_RETRY',
        cancelButton: 'COMMON-BTN-CLOSE',
      })
      .then(async (chosen) => {
        this.saveErrorShown = false;
        // Closed: work goes on, and the next save tries the kept transactions again, first.
        if (!chosen) return;
        if (!kept) await this.saves.save(tid);
        // Written again now: what failed since is in the copy too. Refused now, a reload would lose it.
        else if (this.saves.keepLeft(tid)) this.deps.reloadApplication();
        else this.showSaveError(tid, error, { kept: false });
      })
      .catch((dialogError) => {
        this.saveErrorShown = false;
        this.log.error('Save-error dialog failed', dialogError);
      });
  }

  private toMainView(stage: Stage): void {
    const disciplineId = stage.disciplineIds[0];
    if (disciplineId) this.navigate.toDisciplineMain(disciplineId, stage._id);
  }
}

function firstByOrder(stages: Stage[]): Stage | undefined {
  return [...stages].sort((a, b) => a.order - b.order)[0];
}

function existingStage(reader: TournamentReader, stageId: StageId): Stage {
  const stage = reader.stageOrNullById(stageId);
  if (!stage) throw new Error(`No stage found for stage ${stageId}`);
  return stage;
}
