import { HttpClient, HttpHeaders } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { firstValueFrom } from 'rxjs';

import { AppConfigService } from '../config';

export interface BugReportFields {
  description?: string;
  email?: string;
  language?: string;
  sport?: string;
  appVersion?: string;
  tournamentId?: string;
  environment?: string;
}

export interface BugReportResult {
  reportId: string;
  ticketNumber?: string;
}

/** The backend's problem-report endpoint. */
@Injectable({ providedIn: 'root' })
export class BugReportBackend {
  private readonly http = inject(HttpClient);
  private readonly appConfig = inject(AppConfigService);

  /** The `auth` marker makes the central interceptor attach the access token. */
  upload(zip: Blob, fields: BugReportFields): Promise<BugReportResult> {
    const form = new FormData();
    for (const [name, value] of Object.entries(fields)) {
      if (value !== undefined && value !== null) form.append(name, value);
    }
    form.append('file', zip, 'report.zip');
    const headers = new HttpHeaders({ auth: 'true' });
    return firstValueFrom(this.http.post<BugReportResult>(`${this.appConfig.getBackendUrl()}/bug-reports`, form, { headers }));
  }
}
