import { Logger } from '../../shell/logging';
import type { DisciplineId, StageId, TournamentId } from '../entities';
import { unreachable } from '../entry-functions';
import type { TournamentReader } from '../tournament-reader';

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
  private readonly log = Logger.get('TournamentNavigator');

  constructor(
    readonly tournamentId: TournamentId,
    private readonly reader: Pick<TournamentReader, 'tournamentById'>,
    private readonly router: NavigatorRouter,
    private readonly wizzards: WizardSettingsSource,
  ) {}

  /** The screen that fits the tournament's state. */
  toTournament(disciplineId: DisciplineId, stageId: StageId, initial = false): Promise<boolean> {
    this.log.info('toTournament', disciplineId, stageId, initial);
    const state = this.reader.tournamentById(this.tournamentId).state;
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
        return initial ? this.toActiveMatches() : this.toDisciplineMain(disciplineId, stageId);
      case 'cancelled':
      case 'finished':
        return this.toDisciplineMain(disciplineId, stageId);
      default:
        // A state this build does not know moves nowhere.
        console.error(`Unreachable case: ${JSON.stringify(state)}`);
        return Promise.resolve(false);
    }
  }

  /** The settings, or the settings of the wizard the tournament was made with. */
  toSettings(): Promise<boolean> {
    const wizzard = this.reader.tournamentById(this.tournamentId).wizzard;
    const wizardPath = wizzard ? this.wizzards.getSettingsUrl(wizzard) : undefined;
    const path = wizardPath ? wizardPath.replace(/^\/+/, '') : 'settings';
    return this.go('toSettings', path);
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

  /** Holds nothing to release. */
  destroy(): void {}

  private go(name: string, path: string, ...args: unknown[]): Promise<boolean> {
    this.log.info(name, ...args);
    return this.router.navigateByUrl(`/${this.tournamentId}/${path}`, { replaceUrl: true });
  }
}
