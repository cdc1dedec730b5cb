import { InjectionToken } from '@angular/core';

import type { EarlyElection } from './election-start';

export { startElectionEarly, type EarlyElection } from './election-start';

/** The election begun before the framework, which the election service takes over. */
export const EARLY_ELECTION = new InjectionToken<EarlyElection | undefined>('EARLY_ELECTION', {
  providedIn: 'root',
  factory: () => undefined,
});
