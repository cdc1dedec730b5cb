import { Injectable, inject } from '@angular/core';
import { CognitoUser, CognitoUserPool, type CognitoUserSession } from 'amazon-cognito-identity-js';
import { jwtDecode } from 'jwt-decode';
import { Subject } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { UserGroups } from '../../shell/routing/session-services';
import { LOCAL_STORAGE } from './browser-storage';

export interface CurrentSession {
  session: CognitoUserSession;
  user: CognitoUser;
}

/** The only holder of the user-pool settings; gives the current session and its tokens. */
@Injectable({ providedIn: 'root' })
export class CognitoService implements UserGroups {
  private readonly log = Logger.get('CognitoService');
  private readonly config = inject(AppConfigService);
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly endedSubject = new Subject<void>();
  /**
   * Told whenever a token was asked for and none can be had without a new sign-in: no session is kept, or
   * the identity service refused the refresh token (expired, revoked). A network failure is not an end.
   */
  readonly sessionEnded$ = this.endedSubject.asObservable();

  getUserPool(): CognitoUserPool {
    const { userPoolId, clientId, endpoint } = this.config.getAwsConfig().Auth;
    return new CognitoUserPool({ UserPoolId: userPoolId, ClientId: clientId, endpoint, Storage: this.storage });
  }

  /** A user object of the pool for a user name, keeping its tokens in the same storage. */
  userFor(username: string): CognitoUser {
    return new CognitoUser({ Username: username, Pool: this.getUserPool(), Storage: this.storage });
  }

  getCurrentUser(): CognitoUser | null {
    return this.getUserPool().getCurrentUser();
  }

  getSession(): Promise<CurrentSession> {
    const user = this.getCurrentUser();
    if (!user) {
      this.log.warn('getSession: Not logged in');
      this.endedSubject.next();
      return Promise.reject(new Error('Not logged in'));
    }
    return new Promise((resolve, reject) => {
      user.getSession((error: Error | null, session: CognitoUserSession | null) => {
        if (error) {
          this.log.error(`CognitoService: Can't set the credentials: ${error}`);
          this.tellIfEnded(error);
          reject(new Error(`CognitoService: Can't set the credentials: ${error}`));
        } else if (!session?.isValid()) {
          reject(new Error('CognitoService: session is not valid'));
        } else {
          resolve({ session, user });
        }
      });
    });
  }

  async getAccessToken(): Promise<string> {
    return (await this.getSession()).session.getAccessToken().getJwtToken();
  }

  /** An access token just issued, whatever the held one's expiry says: for a service that refused the held one. */
  async freshAccessToken(): Promise<string> {
    await this.forceRefreshSession();
    return this.getAccessToken();
  }

  async getIdToken(): Promise<string> {
    return (await this.getSession()).session.getIdToken().getJwtToken();
  }

  async getUserGroups(): Promise<string[]> {
    return groupsOf(await this.getIdToken());
  }

  async refresh(): Promise<void> {
    if (!this.getCurrentUser()) {
      this.log.warn("CognitoService: Can't refresh. There is no user");
      return;
    }
    try {
      await this.getSession();
      this.log.debug('CognitoService: refreshed successfully');
    } catch {
      this.log.warn('CognitoService: refreshed but session is still not valid');
    }
  }

  /** Fresh tokens from the refresh token even while the current ones are valid (changed groups). */
  async forceRefreshSession(): Promise<CognitoUser> {
    const { session, user } = await this.getSession();
    const refreshed = await new Promise<CognitoUserSession>((resolve, reject) =>
      user.refreshSession(session.getRefreshToken(), (error: unknown, fresh: CognitoUserSession) => {
        if (error) {
          this.log.error('forceRefreshSession: Failed to refresh session', error);
          this.tellIfEnded(error);
          reject(error);
        } else resolve(fresh);
      }),
    );
    if (!refreshed.isValid()) throw new Error('forceRefreshSession: New session is not valid');
    return user;
  }

  private tellIfEnded(error: unknown): void {
    if ((error as { code?: unknown } | null)?.code === 'NotAuthorizedException') this.endedSubject.next();
  }
}

/** The `cognito:groups` claim of an id token; empty when absent. */
export function groupsOf(idToken: string): string[] {
  const groups = jwtDecode<{ 'cognito:groups'?: unknown }>(idToken)['cognito:groups'];
  return Array.isArray(groups) ? groups.map(String) : [];
}
