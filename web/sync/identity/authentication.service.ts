import { Injectable, computed, inject, signal } from '@angular/core';
import { toObservable } from '@angular/core/rxjs-interop';
import { Router } from '@angular/router';
import { ReplaySubject, Subject } from 'rxjs';
import type { CognitoUser, CognitoUserSession } from 'amazon-cognito-identity-js';

import { AppConfigService } from '../../shell/config';
import { errorMessageOf, Logger } from '../../shell/logging';
import type { Authentication } from '../../shell/routing/session-services';
import { markStart } from '../../shell/startup/start-marks';
import { withinTime } from '../../shell/timing/within-time';
import { SnackbarService } from '../../shell/toasts';
import { LOCAL_STORAGE, SESSION_STORAGE } from './browser-storage';
import { cognitoErrorToKey } from './cognito-errors';
import { CognitoUserLoginService } from './cognito-user-login.service';
import { CognitoUserRegistrationService } from './cognito-user-registration.service';
import { CognitoService, groupsOf } from './cognito.service';
import { buildUser, parseStoredUser, storedUserText, USER_ID_OVERRIDE_KEY, USER_STORAGE_KEY, type User } from './user';

export type LoginViewState = 'login' | 'signup' | 'verify' | 'forgot' | 'confirm' | 'newPassword';

/**
 * How long start-up waits for the identity service to confirm the session. Past it the user of the last
 * visit works offline: every tournament waits for sign-in to settle, and no answer must hold them.
 */
export const START_SIGN_IN_LIMIT_MS = 10_000;

/**
 * The public face of sign-in: the `user` signal, the sign-in flow's view state, the administrator's
 * identity override, start-up, sign-out and the user-facing error messages.
 *
 * `pel_user` holds the record the application works under, the override id included, beside the
 * administrator's own id; the override mark itself lives in session storage only, so a new session never
 * sends the override header by itself. A start without network reads the record back as the
 * administrator's own and applies the override only with its mark: the application never works on one
 * user's data while the backend acts for another.
 *
 * A session that ends for good (the refresh token expired or revoked) keeps the user: the tournaments stay
 * open and every save is stored in the user's own database, while `sessionLost$` has a new sign-in asked
 * for, after which the channel connects and the full synchronisation sends what was saved meanwhile.
 */
@Injectable({ providedIn: 'root' })
export class AuthenticationService implements Authentication {
  private readonly log = Logger.get('AuthenticationService');
  private readonly cognito = inject(CognitoService);
  private readonly loginService = inject(CognitoUserLoginService);
  private readonly registration = inject(CognitoUserRegistrationService);
  private readonly snackbar = inject(SnackbarService);
  private readonly router = inject(Router);
  private readonly config = inject(AppConfigService);
  private readonly local = inject(LOCAL_STORAGE);
  private readonly session = inject(SESSION_STORAGE);

  private readonly userState = signal<User | undefined>(undefined);
  private readonly viewStateValue = signal<LoginViewState>('login');
  private readonly pendingUsernameValue = signal('');
  private readonly loadingValue = signal(false);
  private readonly readyValue = signal(false);
  private readonly overriddenValue = signal(false);
  private readonly signInNeededValue = signal(false);
  private signingOut = false;
  private readonly lostSubject = new Subject<void>();
  /** A failed step's error toast is on screen; a sign-in that succeeds closes it. */
  private errorShown = false;
  private markReady!: () => void;
  private readonly readyPromise = new Promise<void>((resolve) => (this.markReady = resolve));

  readonly user = this.userState.asReadonly();
  readonly user$ = toObservable(this.user);
  private readonly settled = new ReplaySubject<User | undefined>(1);
  /**
   * The user once sign-in has settled, told at the moment it changes: the event log opens that user's
   * database before anything waiting for `whenReady` reads it. `user$` tells a change only at the next
   * change detection, and tells "signed out" before sign-in has settled.
   */
  readonly settledUser$ = this.settled.asObservable();
  readonly viewState = this.viewStateValue.asReadonly();
  readonly pendingUsername = this.pendingUsernameValue.asReadonly();
  readonly loading = this.loadingValue.asReadonly();
  readonly ready = this.readyValue.asReadonly();
  readonly userIdOverriden = this.overriddenValue.asReadonly();
  readonly isLoggedIn = computed(() => this.user() !== undefined);
  /** The user is known but no token can be had: nothing reaches the server until a new sign-in. */
  readonly signInNeeded = this.signInNeededValue.asReadonly();
  /** Told at each request for a token that found the known user's session gone. */
  readonly sessionLost$ = this.lostSubject.asObservable();

  constructor() {
    this.cognito.sessionEnded$.subscribe(() => this.sessionEnded());
  }

  whenReady(): Promise<void> {
    return this.readyPromise;
  }

  async initialize(): Promise<void> {
    let candidate = parseStoredUser(this.local.getItem(USER_STORAGE_KEY));
    let unanswered = false;
    const live = (async () => this.userFrom(await this.loginService.isAuthenticated()))();
    try {
      candidate = await withinTime(live, START_SIGN_IN_LIMIT_MS, () => {
        unanswered = true;
        throw new Error(`no answer from the identity service within ${START_SIGN_IN_LIMIT_MS} ms`);
      });
    } catch (error) {
      this.log.debug('Not logged in..', errorMessageOf(error));
    }
    // The session confirmed late still counts: the client keeps its tokens, and the channel asks for them anew.
    live.catch(() => undefined);
    if (unanswered && candidate) this.snackbar.errToast('ACCOUNT-MESSAGE-SIGN_IN_UNANSWERED');
    const override = this.session.getItem(USER_ID_OVERRIDE_KEY);
    this.setUser(candidate, { overrideId: candidate?.admin && override ? override : undefined });
    this.readyValue.set(true);
    this.markReady();
    markStart('signed-in');
  }

  changeViewState(state: LoginViewState): void {
    this.viewStateValue.set(state);
  }

  resetLoginFlow(): void {
    this.viewStateValue.set('login');
    this.pendingUsernameValue.set('');
  }

  async login(username: string, password: string, overrideId?: string): Promise<boolean> {
    this.loadingValue.set(true);
    let accepted = false;
    try {
      const user = await this.loginService.login(username, password);
      accepted = true;
      await this.setCognitoUser(user, overrideId);
      // A failed attempt's toast would otherwise stay on the next page.
      if (this.errorShown) this.snackbar.dismiss();
      this.errorShown = false;
      return true;
    } catch (error) {
      // The password was taken but no user could be built: its tokens and keep-alive must not sign in silently later.
      if (accepted) await this.loginService.logout();
      await this.loginFailed(username, error);
      return false;
    } finally {
      this.loadingValue.set(false);
    }
  }

  private async loginFailed(username: string, error: unknown): Promise<void> {
    const name = (error as { name?: string } | undefined)?.name;
    if (name === 'UserNotConfirmedException') {
      this.pendingUsernameValue.set(username);
      this.viewStateValue.set('verify');
    } else if (name === 'NewPasswordRequiredException') {
      this.pendingUsernameValue.set(username);
      this.viewStateValue.set('newPassword');
    } else if (name === 'PasswordResetRequiredException') {
      this.loadingValue.set(false);
      await this.forgotPassword(username);
    } else {
      this.showAuthError('ACCOUNT-MESSAGE-LOGIN_FAILED', error);
    }
  }

  /**
   * Answers the first-sign-in demand for a new password. A sign-in that the service grants without
   * asking counts as success too; only an answered demand is reported as a changed password.
   */
  sendForcedPassword(username: string, oldPassword: string, newPassword: string): Promise<boolean> {
    return this.flow('ACCOUNT-MESSAGE-PASSWORD_CHANGE_FAILED', async () => {
      const { user, challengeAnswered } = await this.loginService.doForcedPasswordChange(username, oldPassword, newPassword);
      await this.setCognitoUser(user);
      if (challengeAnswered) this.snackbar.toast('ACCOUNT-MESSAGE-PASSWORD_CHANGED');
    });
  }

  signup(username: string, email: string, password: string): Promise<boolean> {
    return this.flow('ACCOUNT-MESSAGE-REGISTRATION_FAILED', async () => {
      await this.registration.registerUser(username, email, password);
      this.pendingUsernameValue.set(username);
      this.viewStateValue.set('verify');
    });
  }

  confirmRegistration(username: string, code: string): Promise<boolean> {
    return this.flow('ACCOUNT-MESSAGE-CODE_VERIFICATION_FAILED', async () => {
      await this.registration.confirmRegistration(username, code);
      this.snackbar.toast('ACCOUNT-MESSAGE-ACCOUNT_VERIFIED');
    });
  }

  async requestNewCode(username: string): Promise<void> {
    await this.flow('ACCOUNT-MESSAGE-CODE_SENT_FAILED', async () => {
      await this.registration.resendCode(username);
      this.snackbar.toast('ACCOUNT-MESSAGE-NEW_CODE_SENT');
    });
  }

  forgotPassword(username: string): Promise<boolean> {
    const codeSent = () => {
      this.pendingUsernameValue.set(username);
      this.viewStateValue.set('confirm');
      this.snackbar.toast('ACCOUNT-MESSAGE-NEW_CODE_SENT');
    };
    return this.flow('ACCOUNT-MESSAGE-CODE_SENT_FAILED', async () => {
      try {
        await this.registration.forgotPassword(username);
      } catch (error) {
        // The flow never tells whether an account exists.
        if ((error as { name?: string }).name !== 'UserNotFoundException') throw error;
      }
      codeSent();
    });
  }

  confirmPassword(username: string, password: string, code: string): Promise<boolean> {
    return this.flow('ACCOUNT-MESSAGE-PASSWORD_CHANGE_FAILED', async () => {
      await this.registration.confirmPassword(username, code, password);
      this.snackbar.toast('ACCOUNT-MESSAGE-PASSWORD_CHANGED');
    });
  }

  async changePassword(oldPassword: string, newPassword: string): Promise<boolean> {
    try {
      await this.loginService.changePassword(oldPassword, newPassword);
      this.snackbar.toast('ACCOUNT-MESSAGE-PASSWORD_CHANGED');
      return true;
    } catch (error) {
      this.showAuthError('ACCOUNT-MESSAGE-PASSWORD_CHANGE_FAILED', error);
      return false;
    }
  }

  async refreshUser(): Promise<void> {
    const user = await this.userFrom(await this.cognito.forceRefreshSession());
    const override = this.session.getItem(USER_ID_OVERRIDE_KEY);
    this.setUser(user, { overrideId: user.admin && this.overriddenValue() && override ? override : undefined });
  }

  async logout(): Promise<void> {
    this.signingOut = true;
    try {
      await this.loginService.logout();
    } finally {
      this.signingOut = false;
    }
    this.signInNeededValue.set(false);
    this.setUser(undefined, {});
    await this.router.navigateByUrl(this.config.getFeatureFlags().forcedLogin ? '/login' : '/list');
  }

  /** The one shape of the flow's operations: loading while it runs, an error toast and false on failure. */
  private async flow(fallbackKey: string, operation: () => Promise<void>): Promise<boolean> {
    this.loadingValue.set(true);
    try {
      await operation();
      return true;
    } catch (error) {
      this.showAuthError(fallbackKey, error);
      return false;
    } finally {
      this.loadingValue.set(false);
    }
  }

  /** A known user's session is gone; not while a sign-in or sign-out runs, whose own steps end it. */
  private sessionEnded(): void {
    if (!this.user() || this.loadingValue() || this.signingOut) return;
    if (!this.signInNeededValue()) this.log.warn('The session has ended; a new sign-in is needed');
    this.signInNeededValue.set(true);
    this.lostSubject.next();
  }

  private async setCognitoUser(cognitoUser: CognitoUser, overrideId?: string): Promise<void> {
    const user = await this.userFrom(cognitoUser);
    this.signInNeededValue.set(false);
    if (user.admin && overrideId) {
      this.session.setItem(USER_ID_OVERRIDE_KEY, overrideId);
      this.setUser(user, { overrideId });
    } else {
      this.session.removeItem(USER_ID_OVERRIDE_KEY);
      this.setUser(user, {});
    }
  }

  /** `user` is the signed-in person, or under an override the chosen id; `pel_user` stores that record. */
  private setUser(user: User | undefined, { overrideId }: { overrideId?: string }): void {
    this.userState.set(user && overrideId ? { ...user, _id: overrideId } : user);
    this.overriddenValue.set(Boolean(user && overrideId));
    this.settled.next(this.userState());
    if (user) {
      this.local.setItem(USER_STORAGE_KEY, storedUserText(this.userState()!, { ownId: overrideId ? user._id : undefined }));
      this.log.info('Logged in as', this.userState());
    } else {
      this.local.removeItem(USER_STORAGE_KEY);
    }
  }

  private async userFrom(cognitoUser: CognitoUser): Promise<User> {
    const attributes = await new Promise<{ Name: string; Value: string }[]>((resolve, reject) =>
      cognitoUser.getUserAttributes((error, result) => (error ? reject(error) : resolve((result ?? []).map((a) => ({ Name: a.getName(), Value: a.getValue() }))))),
    );
    const session = await new Promise<CognitoUserSession>((resolve, reject) =>
      cognitoUser.getSession((error: Error | null, result: CognitoUserSession | null) => (error || !result ? reject(error) : resolve(result))),
    );
    const attribute = (name: string) => attributes.find((candidate) => candidate.Name === name)?.Value ?? '';
    return buildUser({
      sub: attribute('sub'),
      username: cognitoUser.getUsername(),
      email: attribute('email'),
      groups: groupsOf(session.getIdToken().getJwtToken()),
    });
  }

  private showAuthError(fallbackKey: string, error: unknown): void {
    const key = cognitoErrorToKey(error);
    if (key) this.snackbar.errToast(key);
    else this.snackbar.errToast(fallbackKey, errorMessageOf(error));
    this.errorShown = true;
  }
}
