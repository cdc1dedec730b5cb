import { HttpClient } from '@angular/common/http';
import { inject, Injectable } from '@angular/core';
import { map, type Observable } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { parseParticipants, splitRegistrations, type RegistrationList } from './registration-participants';

/** Fetches the checked-in registrations of a club registration service. No sign-in marker: no token leaves for it. */
@Injectable({ providedIn: 'root' })
export class RegistrationsBackendService {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  getRegistrations(tournamentId: string): Observable<[RegistrationList, RegistrationList]> {
    const base = this.config.getRegistrationApiUrl();
    if (!base) throw new Error('The edition configuration has no registrationApiUrl');
    const query = this.config.isDevMode() ? '?debug=true' : '';
    const url = `${base}/tournaments/${encodeURIComponent(tournamentId)}/teams/checked-in${query}`;
    return this.http.get<unknown>(url).pipe(map((answer) => splitRegistrations(parseParticipants(answer))));
  }
}
