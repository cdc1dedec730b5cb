import type {
  TournamentDialogs,
  UnknownPlayerApi,
  WizzardApi,
} from '../../store/tournament-service/tournament-service-ports';
import type { WizardSettingsSource } from '../../store/navigator/tournament-navigator';

// Stand-ins for the engine's ports whose real parts the application gains later: each does the
// harmless thing, so the engine runs complete without them.

/** No confirmation dialog: a question is declined. */
export const DIALOGS_STAND_IN: Pick<TournamentDialogs, 'confirm'> = {
  confirm: async () => false,
};

/** No wizards: no stage setup hook and no settings page of a wizard. */
export const WIZZARDS_STAND_IN: WizzardApi & WizardSettingsSource = {
  getBeforePreliminaryHook: () => undefined,
  getSettingsUrl: () => undefined,
};

/** No player database: the unknown players of a tournament are not kept. */
export const UNKNOWN_PLAYERS_STAND_IN: UnknownPlayerApi = {
  saveUnknownPlayersFromTournament: async () => undefined,
};
