import { HttpClient, HttpHeaders } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import type { Observable } from 'rxjs';

import { AppConfigService } from '../../../shell/config';
import { AUTH_MARKER_HEADER } from '../../identity/auth.interceptor';

const SIGNED_IN = { headers: new HttpHeaders({ [AUTH_MARKER_HEADER]: 'true' }) };

/** Membership of the signed-in user in an organisation's group; the answers are not read. */
@Injectable({ providedIn: 'root' })
export class OrganizationBackend {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  join(group: string): Observable<unknown> {
    return this.http.put(this.groupPath(group), null, SIGNED_IN);
  }

  leave(group: string): Observable<unknown> {
    return this.http.delete(this.groupPath(group), SIGNED_IN);
  }

  private groupPath(group: string): string {
    return `${this.config.getBackendUrl()}/users/me/groups/${encodeURIComponent(group)}`;
  }
}
