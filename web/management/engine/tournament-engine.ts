import type { Observable } from 'rxjs';

import type { TimestampGenerator } from '../../store/transactions/change-handler';
import { EntryNameService, type InstantTranslate } from '../../store/entry-names/entry-name-service';
import { TournamentDbService } from '../../store/event-log/tournament-db-service';
import { TournamentNavigator, type NavigatorRouter, type WizardSettingsSource } from '../../store/navigator/tournament-navigator';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { TournamentLoaderService } from '../../store/tournament-service/tournament-loader';
import type {
  TournamentDialogs,
  TournamentRouter,
  TournamentSyncApi,
  UnknownPlayerApi,
  WizzardApi,
} from '../../store/tournament-service/tournament-service-ports';
import { TournamentStatistics } from '../statistics/tournament-statistics';
import { TournamentManager } from '../tournament-manager/tournament-manager';
import { StandingsCalculator } from '../standings/standings-calculator';

/** The tournament service of the engine, with the managers, navigator and statistics it opens. */
export type EngineTournamentService = TournamentService<TournamentManager, TournamentNavigator, TournamentStatistics>;

/** What the engine needs of the application around it. */
export interface TournamentEnginePorts {
  /** The edition's sport key. */
  sport: string;
  appVersion: string;
  /** The synchronised clock. */
  clock: TimestampGenerator;
  /** The signed-in user, current value first; none while signed out. */
  user$: Observable<{ _id: string } | null | undefined>;
  /** This installation's machine id; none before the application is ready. */
  machineId: () => string | undefined;
  router: TournamentRouter & NavigatorRouter;
  sync: TournamentSyncApi;
  dialogs: TournamentDialogs;
  wizzards: WizzardApi & WizardSettingsSource;
  unknownPlayers: UnknownPlayerApi;
  translate: InstantTranslate;
  /** Reloads the whole application page. */
  reloadApplication: () => void;
}

/** The engine of one window: its event log, the open tournament's service and the entry names. */
export interface TournamentEngine {
  db: TournamentDbService;
  /** Replays stored tournaments apart from the open one: for exports and the list rows. */
  loader: TournamentLoaderService<TournamentManager>;
  tournaments: EngineTournamentService;
  entryNames: EntryNameService;
}

/** Assembles store, managers, standings and statistics; the one place that constructs them. */
export function createTournamentEngine(ports: TournamentEnginePorts): TournamentEngine {
  const db = new TournamentDbService({ sport: ports.sport, user$: ports.user$, clock: ports.clock, machineId: ports.machineId });
  const tournaments: EngineTournamentService = new TournamentService({
    db,
    clock: ports.clock,
    sport: ports.sport,
    appVersion: ports.appVersion,
    standings: StandingsCalculator,
    createManager: (persistence, tournamentId) => new TournamentManager(tournamentId, persistence),
    createStatistics: (persistence) => new TournamentStatistics(persistence.streams, persistence.reader),
    createNavigator: (tournamentId, reader) => new TournamentNavigator(tournamentId, reader, ports.router, ports.wizzards),
    sync: ports.sync,
    dialogs: ports.dialogs,
    router: ports.router,
    wizzards: ports.wizzards,
    unknownPlayers: ports.unknownPlayers,
    reloadApplication: ports.reloadApplication,
  });
  const loader = new TournamentLoaderService<TournamentManager>({
    db,
    clock: ports.clock,
    standings: StandingsCalculator,
    createManager: (persistence, tournamentId) => new TournamentManager(tournamentId, persistence),
    dialogs: ports.dialogs,
    router: ports.router,
  });
  return { db, loader, tournaments, entryNames: new EntryNameService(tournaments, ports.translate) };
}
