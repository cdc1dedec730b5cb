import { StoreLog } from '../logging/store-log';
import type { DisciplineId, StageId, Tournament, TournamentId } from '../records/entities';
import { unreachable } from '../records/entry-functions';
import type { TournamentReader } from '../reader/tournament-reader';

/** The router calls the navigator makes; the framework's router offers them. */
export interface NavigatorRouter {
  navigateByUrl(url: string, extras: { replaceUrl: boolean }): Promise<boolean>;
}

/** What the navigator asks of the wizard registry. */
export interface WizardSettingsSource {
  getSettingsUrl(name: string): string | undefined | null;
}

export type DisciplineView = 'main' | 'edit-groups' | 'create-elimination' | 'create-poules';

/** The paths of one tournament's screens; every move replaces the current history entry. */
export class TournamentNavigator {
  private readonly log = StoreLog.get('TournamentNavigator');

  constructor(
    readonly tournamentId: TournamentId,
    private readonly reader: Pick<TournamentReader, 'tournamentById'>,
    private readonly router: NavigatorRouter,
    private readonly wizzards: WizardSettingsSource,
  ) {}

  /** The screen that fits the tournament's state; a tournament that is not there moves nowhere. */
  toTournament(disciplineId?: DisciplineId, stageId?: StageId, options: { initial?: boolean } = {}): Promise<boolean> {
    const initial = options.initial ?? false;
    this.log.info('toTournament', disciplineId, stageId, initial);
    const tournament = this.findTournament();
    if (!tournament) {
      this.log.warn(`toTournament - Tournament ${this.tournamentId} not found`);
      return Promise.resolve(false);
    }
    const state = tournament.state;
    this.log.info(`toTournament - Tournament ${this.tournamentId} state: ${state}`);
    switch (state) {
      case 'planned':
        return this.toSettings();
      case 'check-in':
        return this.toCheckIn();
      case 'pre-registration':
        return this.toPreRegistration();
      case 'ready':
      case 'running':
        return initial ? this.toActiveMatches() : this.toMainView(disciplineId, stageId);
      case 'cancelled':
      case 'finished':
        return this.toMainView(disciplineId, stageId);
      default:
        // A state this build does not know moves nowhere.
        console.error(`Unreachable case: ${JSON.stringify(state)}`);
        return Promise.resolve(false);
    }
  }

  /** The path of the settings, or of the settings of the wizard the tournament was made with. */
  getSettingsUrl(tournament: Pick<Tournament, '_id' | 'wizzard'> = this.reader.tournamentById(this.tournamentId)): string {
    const wizardPath = tournament.wizzard ? this.wizzards.getSettingsUrl(tournament.wizzard) : undefined;
    return `/${tournament._id}/${wizardPath ? wizardPath.replace(/^\/+/, '') : 'settings'}`;
  }

  toSettings(): Promise<boolean> {
    this.log.info('toSettings');
    return this.router.navigateByUrl(this.getSettingsUrl(), { replaceUrl: true });
  }

  toAllSettings(): Promise<boolean> {
    return this.go('toAllSettings', 'settings');
  }

  toCheckIn(): Promise<boolean> {
    return this.go('toCheckIn', 'entries/check-in');
  }

  toPreRegistration(): Promise<boolean> {
    return this.go('toPreRegistration', 'entries/pre-registration');
  }

  toEntries(): Promise<boolean> {
    this.log.info('toEntries');
    const state = this.reader.tournamentById(this.tournamentId).state;
    return state === 'pre-registration' ? this.toPreRegistration() : this.toCheckIn();
  }

  toActiveMatches(): Promise<boolean> {
    return this.go('toActiveMatches', 'active');
  }

  toCourts(): Promise<boolean> {
    return this.go('toCourts', 'courts');
  }

  toMessages(): Promise<boolean> {
    return this.go('toMessages', 'messages');
  }

  toScreens(): Promise<boolean> {
    return this.go('toScreens', 'displays');
  }

  toDisciplineMain(disciplineId: DisciplineId, stageId: StageId): Promise<boolean> {
    return this.go('toDisciplineMain', `${disciplineId}/${stageId}/main`, disciplineId, stageId);
  }

  toCreateElimination(disciplineId: DisciplineId, stageId: StageId): Promise<boolean> {
    return this.go('toCreateElimination', `${disciplineId}/${stageId}/create-elimination`, disciplineId, stageId);
  }

  toCreatePoules(disciplineId: DisciplineId, stageId: StageId): Promise<boolean> {
    return this.go('toCreatePoules', `${disciplineId}/${stageId}/create-poules`, disciplineId, stageId);
  }

  toDisciplineView(disciplineId: DisciplineId, stageId: StageId, view: DisciplineView): Promise<boolean> {
    switch (view) {
      case 'main':
      case 'edit-groups':
      case 'create-elimination':
      case 'create-poules':
        return this.go('toDisciplineView', `${disciplineId}/${stageId}/${view}`, disciplineId, stageId, view);
      default:
        return unreachable(view);
    }
  }

  private toMainView(disciplineId: DisciplineId | undefined, stageId: StageId | undefined): Promise<boolean> {
    if (disciplineId && stageId) return this.toDisciplineMain(disciplineId, stageId);
    this.log.warn(`toTournament - no stage to show for tournament ${this.tournamentId}`);
    return Promise.resolve(false);
  }

  private findTournament(): Tournament | undefined {
    try {
      return this.reader.tournamentById(this.tournamentId);
    } catch {
      return undefined;
    }
  }

  /** Holds nothing to release. */
  destroy(): void {}

  private go(name: string, path: string, ...args: unknown[]): Promise<boolean> {
    this.log.info(name, ...args);
    return this.router.navigateByUrl(`/${this.tournamentId}/${path}`, { replaceUrl: true });
  }
}
