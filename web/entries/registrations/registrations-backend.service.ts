import { HttpClient } from '@angular/common/http';
import { inject, Injectable } from '@angular/core';
import { map, throwError, type Observable } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { parseParticipants, splitRegistrations, type RegistrationList } from './registration-participants';

/** The edition names no registration service for the environment the application runs in. */
export class NoRegistrationServiceError extends Error {
  constructor() {
    super('CHECK_IN-ERROR-NO_REGISTRATION_SERVICE');
    this.name = 'NoRegistrationServiceError';
  }
}

/** Fetches the checked-in registrations of a club registration service. No sign-in marker: no token leaves for it. */
@Injectable({ providedIn: 'root' })
export class RegistrationsBackendService {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  getRegistrations(tournamentId: string): Observable<[RegistrationList, RegistrationList]> {
    const base = this.config.getRegistrationApiUrl();
    // Told through the answer, as a failed request is: the dialog opens and says there is none.
    if (!base) return throwError(() => new NoRegistrationServiceError());
    const query = this.config.isDevMode() ? '?debug=true' : '';
    const url = `${base}/tournaments/${encodeURIComponent(tournamentId)}/teams/checked-in${query}`;
    return this.http.get<unknown>(url).pipe(map((answer) => splitRegistrations(parseParticipants(answer))));
  }
}
