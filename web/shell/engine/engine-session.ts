import { InjectionToken } from '@angular/core';
import type { Observable } from 'rxjs';

import type { TimestampGenerator } from '../../store/transactions/change-handler';

/** The signed-in user as the engine follows it: nothing before sign-in has settled, then each change at once; none while signed out. */
export interface SessionUser {
  readonly user$: Observable<{ _id: string } | null | undefined>;
}

/** Sign-in, provided by the sync layer; the engine opens the event log of the user it names. */
export const SESSION_USER = new InjectionToken<SessionUser>('AuthenticationService');
/** The clock synchronised with the backend, provided by the sync layer; it stamps every transaction. */
export const SYNCHRONISED_CLOCK = new InjectionToken<TimestampGenerator>('TimeSyncService');
