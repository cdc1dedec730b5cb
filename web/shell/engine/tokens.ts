// What screens inject from the engine's providers. Kept apart from the providers, which bind screen
// components, so that a screen importing these imports no other screen.
import { InjectionToken } from '@angular/core';

import type { TournamentEngine } from '../../management/engine';
import type { AbstractTournamentService as TournamentServiceContract } from '../../store/tournament-service/tournament-service';

/**
 * What components that show tournament data inject: the main window binds it to the tournament
 * service, the display window to its own copy.
 */
export abstract class AbstractTournamentService implements TournamentServiceContract {
  abstract readonly currentTournamentId$: TournamentServiceContract['currentTournamentId$'];
  abstract readonly tournamentDestroyed$: TournamentServiceContract['tournamentDestroyed$'];
  abstract readonly reader: TournamentServiceContract['reader'];
  abstract readonly streams: TournamentServiceContract['streams'];
}

/** Names the component class the entry-name placeholder renders. */
export const ENTRY_NAME_COMPONENT = 'EntryNameComponent';

export const TOURNAMENT_ENGINE = new InjectionToken<TournamentEngine>('TournamentEngine');
