import { Injectable, inject } from '@angular/core';
import { AuthenticationDetails, type CognitoUser } from 'amazon-cognito-identity-js';

import { Logger } from '../../shell/logging';
import { namedError } from './cognito-errors';
import { CognitoService } from './cognito.service';

const KEEP_ALIVE_MS = 30_000;

/** How a first-sign-in password change ended: whether the service asked for the new password at all. */
export interface ForcedPasswordChange {
  user: CognitoUser;
  challengeAnswered: boolean;
}

/** Password sign-in, the forced password change, sign-out, change of password and the keep-alive timer. */
@Injectable({ providedIn: 'root' })
export class CognitoUserLoginService {
  private readonly log = Logger.get('CognitoUserLoginService');
  private readonly cognito = inject(CognitoService);
  private keepAlive: ReturnType<typeof setInterval> | undefined;

  login(username: string, password: string): Promise<CognitoUser> {
    const user = this.cognito.userFor(username);
    return new Promise((resolve, reject) => {
      user.authenticateUser(new AuthenticationDetails({ Username: username, Password: password }), {
        onSuccess: () => {
          this.startLoginChecker();
          resolve(user);
        },
        newPasswordRequired: () => reject(namedError('NewPasswordRequiredException', 'New password challenge received')),
        customChallenge: () => reject(namedError('CustomChallengeRequiredException', 'Custom challenge request received')),
        onFailure: (error: unknown) => {
          this.log.warn('Authentication failed', error);
          reject(error);
        },
      });
    });
  }

  /** Signs in with the old password and answers the new-password demand with the new one. */
  doForcedPasswordChange(username: string, oldPassword: string, newPassword: string): Promise<ForcedPasswordChange> {
    const user = this.cognito.userFor(username);
    return new Promise((resolve, reject) => {
      user.authenticateUser(new AuthenticationDetails({ Username: username, Password: oldPassword }), {
        onSuccess: () => resolve({ user, challengeAnswered: false }),
        onFailure: reject,
        newPasswordRequired: (_userAttributes: unknown, requiredAttributes: unknown) =>
          user.completeNewPasswordChallenge(newPassword, requiredAttributes, {
            onSuccess: () => resolve({ user, challengeAnswered: true }),
            onFailure: reject,
          }),
      });
    });
  }

  logout(): Promise<void> {
    const user = this.cognito.getCurrentUser();
    if (user) {
      user.signOut();
      this.log.info('logout - Success');
    } else {
      this.log.info('logout - No user found');
    }
    this.stopLoginChecker();
    return Promise.resolve();
  }

  async isAuthenticated(): Promise<CognitoUser> {
    return (await this.cognito.getSession()).user;
  }

  async changePassword(oldPassword: string, newPassword: string): Promise<void> {
    const { user } = await this.cognito.getSession();
    try {
      await new Promise((resolve, reject) => user.changePassword(oldPassword, newPassword, (error, result) => (error ? reject(error) : resolve(result))));
      this.log.info('changePassword - Change password successful');
    } catch (error) {
      this.log.warn('changePassword - Change password failed', error);
      throw error;
    }
  }

  startLoginChecker(): void {
    this.stopLoginChecker();
    this.keepAlive = setInterval(() => {
      this.cognito.refresh().catch((error: unknown) => this.log.warn('Failed to refresh session', error));
    }, KEEP_ALIVE_MS);
  }

  stopLoginChecker(): void {
    if (this.keepAlive !== undefined) clearInterval(this.keepAlive);
    this.keepAlive = undefined;
  }
}
