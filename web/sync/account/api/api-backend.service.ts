import { HttpClient, HttpHeaders } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import type { Observable } from 'rxjs';

import { AppConfigService } from '../../../shell/config';
import { AUTH_MARKER_HEADER } from '../../identity/auth.interceptor';
import { answeredInTime } from '../request-limit';

/** An API token as the backend lists it: only its first characters, never the token itself. */
export interface ApiToken {
  _id: string;
  name: string;
  prefix: string;
}

/** The answer to a creation: the only time the full `token` is sent. */
export interface CreatedApiToken extends ApiToken {
  token: string;
}

export interface Webhook {
  _id: string;
  name: string;
  url: string;
  disabled: boolean;
}

/** `authToken` is left out when the field was never typed in; the backend never sends it back. */
export interface NewWebhook {
  name: string;
  url: string;
  authToken?: string;
}

const SIGNED_IN = { headers: new HttpHeaders({ [AUTH_MARKER_HEADER]: 'true' }) };

/** API tokens and webhooks of the signed-in user on the backend; every call fails after the account request limit. */
@Injectable({ providedIn: 'root' })
export class ApiBackendService {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  listApiTokens(userId: string): Observable<ApiToken[]> {
    return this.http.get<ApiToken[]>(this.userPath(userId, 'api-token'), SIGNED_IN).pipe(answeredInTime());
  }

  createApiToken(userId: string, name: string): Observable<CreatedApiToken> {
    return this.http.post<CreatedApiToken>(this.userPath(userId, 'api-token'), { name }, SIGNED_IN).pipe(answeredInTime());
  }

  deleteToken(userId: string, tokenId: string): Observable<unknown> {
    return this.http.delete(this.userPath(userId, `api-token/${encodeURIComponent(tokenId)}`), SIGNED_IN).pipe(answeredInTime());
  }

  listWebhooks(userId: string): Observable<Webhook[]> {
    return this.http.get<Webhook[]>(this.userPath(userId, 'webhooks'), SIGNED_IN).pipe(answeredInTime());
  }

  createWebhook(userId: string, webhook: NewWebhook): Observable<unknown> {
    return this.http.post(this.userPath(userId, 'webhooks'), webhook, SIGNED_IN).pipe(answeredInTime());
  }

  deleteWebhook(userId: string, webhookId: string): Observable<unknown> {
    return this.http.delete(this.webhookPath(userId, webhookId), SIGNED_IN).pipe(answeredInTime());
  }

  enableWebhook(userId: string, webhookId: string): Observable<unknown> {
    return this.http.post(`${this.webhookPath(userId, webhookId)}/enable`, {}, SIGNED_IN).pipe(answeredInTime());
  }

  getLogs(userId: string, webhookId: string): Observable<string[]> {
    return this.http.get<string[]>(`${this.webhookPath(userId, webhookId)}/logs`, SIGNED_IN).pipe(answeredInTime());
  }

  private webhookPath(userId: string, webhookId: string): string {
    return this.userPath(userId, `webhooks/${encodeURIComponent(webhookId)}`);
  }

  private userPath(userId: string, path: string): string {
    return `${this.config.getBackendUrl()}/${this.config.getSport()}/user/${encodeURIComponent(userId)}/${path}`;
  }
}
