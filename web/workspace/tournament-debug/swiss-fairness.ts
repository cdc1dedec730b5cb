import { InjectionToken } from '@angular/core';

import { SwissFairnessService } from '../../management/statistics/swiss-fairness-service';
import type { TournamentReader } from '../../store/reader/tournament-reader';

/** What the swiss debug view asks about a group's pairings. */
export type SwissFairness = Pick<SwissFairnessService, 'getSwissFairnessRounds' | 'getSwissSigmaData'>;

/**
 * Makes the read-only fairness view over a reader. A token, so that the one place that builds this
 * engine part can be swapped (and stubbed in tests) without the view constructing it.
 */
export const SWISS_FAIRNESS = new InjectionToken<(reader: TournamentReader) => SwissFairness>('SwissFairness', {
  providedIn: 'root',
  factory: () => (reader) => new SwissFairnessService(reader),
});
