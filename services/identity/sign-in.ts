import { randomBytes } from 'node:crypto';
import { checkPasswordPolicy, type Account, type Accounts } from './accounts.js';
import { AttemptGuard, subjectOf, type Attempt } from './attempt-guard.js';
import type { Decoys } from './decoys.js';
import { IdentityError, invalidParameter, WRONG_CREDENTIALS } from './identity-error.js';
import type { IdentityLimits } from './identity-limits.js';
import { PendingSessions } from './pending-sessions.js';
import { decoyChallenge, isValidClientPublic, type PasswordVerifier, type ServerChallenge } from './srp.js';
import type { DecoyStep, SrpEngine } from './srp-engine.js';
import type { TokenService } from './tokens.js';

interface PendingPasswordChallenge extends ServerChallenge {
  /** Absent for a login the pool does not know: the challenge then fails like a wrong password. */
  sub?: string;
  subject: string;
  stored: PasswordVerifier;
  userId: string;
  srpA: string;
}

export interface SignInOptions {
  accounts: Accounts;
  tokens: TokenService;
  decoys: Decoys;
  srp: SrpEngine;
  poolName: string;
  limits: IdentityLimits;
  now?: () => number;
}

const SESSION_EXPIRED = () => new IdentityError('NotAuthorizedException', 'Invalid session for the user, session is expired.');
const ATTEMPTS_EXCEEDED = () => new IdentityError('NotAuthorizedException', 'Password attempts exceeded');

/**
 * Password sign-in over SRP, the first-sign-in password change and the change of password. A login the pool does not
 * know runs the same steps over a decoy verifier, answered after the time the SRP work takes for an account but
 * without doing it, so that made-up names never keep accounts from the SRP thread; wrong passwords slow a known and an unknown
 * login alike, and a login that must wait is answered as a wrong password: no answer and no delay tells a known login
 * from an unknown one, nor a throttled one from either.
 */
export class SignIn {
  /** Open challenges of accounts and of names the pool does not know, apart: a flood of made-up names ends none of an account's. */
  private readonly challenges: Record<'account' | 'stranger', PendingSessions<PendingPasswordChallenge>>;
  private readonly newPasswordSessions: PendingSessions<{ sub: string }>;
  private readonly guard: AttemptGuard;

  constructor(private readonly options: SignInOptions) {
    const { limits, now } = options;
    const sessions = { perGroup: limits.pendingPerName, overall: limits.pendingOverall, lifetimeMs: limits.challengeMs, now };
    this.challenges = { account: new PendingSessions(sessions), stranger: new PendingSessions(sessions) };
    this.newPasswordSessions = new PendingSessions(sessions);
    this.guard = new AttemptGuard(limits.signIn, now);
  }

  /** USER_SRP_AUTH: the server's half of the key exchange for the login's verifier, or a decoy's. */
  async initiate(parameters: Record<string, string | null>, caller: string): Promise<unknown> {
    const login = parameters['USERNAME'];
    const srpA = parameters['SRP_A'];
    if (!login) throw invalidParameter('Missing required parameter USERNAME');
    if (!srpA || !isValidClientPublic(srpA)) throw invalidParameter('Invalid SRP_A');
    const account = this.options.accounts.byLogin(login);
    const subject = subjectOf(account, login);
    // Whether the subject must wait is told only by the answer to the proof, alike for every name.
    // A decoy needs only its salt: its steps do no SRP work over a verifier.
    const stored = account ? { salt: account.salt, verifier: account.verifier } : { salt: this.options.decoys.salt(login), verifier: '' };
    const userId = account?.username ?? this.options.decoys.userId(login);
    const challenge = account
      ? await this.options.srp.startChallenge({ lane: 'sign-in', key: subject }, stored)
      : await this.asDecoy('startChallenge', decoyChallenge);
    const secretBlock = randomBytes(64).toString('base64');
    this.challenges[account ? 'account' : 'stranger'].add(secretBlock, subject, { ...challenge, sub: account?.sub, subject, stored, userId, srpA });
    return {
      ChallengeName: 'PASSWORD_VERIFIER',
      ChallengeParameters: { SALT: stored.salt, SECRET_BLOCK: secretBlock, SRP_B: challenge.B, USERNAME: userId, USER_ID_FOR_SRP: userId },
    };
  }

  /** PASSWORD_VERIFIER: checks the client's proof; a decoy's fails, after the time an account's check takes. */
  async verifyPassword(responses: Record<string, string | null>, caller: string): Promise<unknown> {
    const secretBlock = responses['PASSWORD_CLAIM_SECRET_BLOCK'] ?? '';
    const pending = this.challenges.account.take(secretBlock) ?? this.challenges.stranger.take(secretBlock);
    if (!pending) throw SESSION_EXPIRED();
    const attempt: Attempt = { subject: pending.subject, caller };
    const checked = this.guard.mayGuess(attempt);
    const { b, B } = pending;
    const valid = pending.sub
      ? await this.options.srp.verifyPasswordClaim({ lane: 'sign-in', key: pending.subject }, pending.srpA, { b, B }, pending.stored, {
          poolName: this.options.poolName,
          userId: pending.userId,
          secretBlock,
          timestamp: responses['TIMESTAMP'] ?? '',
          signature: responses['PASSWORD_CLAIM_SIGNATURE'] ?? '',
        })
      : await this.asDecoy('verifyPasswordClaim', () => false);
    const account = pending.sub ? this.options.accounts.bySub(pending.sub) : undefined;
    // A subject that must wait is answered as a name the pool does not know, after the same work; the try is not counted.
    if (!checked) throw WRONG_CREDENTIALS();
    if (!valid || !account) {
      this.guard.failed(attempt);
      throw WRONG_CREDENTIALS();
    }
    this.guard.succeeded(attempt);
    if (account.status === 'UNCONFIRMED') throw new IdentityError('UserNotConfirmedException', 'User is not confirmed.');
    if (account.status === 'FORCE_CHANGE_PASSWORD') return this.demandNewPassword(account);
    return this.signedIn(account);
  }

  /**
   * The step of a login the pool does not know: done without the SRP work, so that a flood of made-up names never
   * fills the SRP thread, and answered after the time an account's step would take now.
   */
  private async asDecoy<T>(step: DecoyStep, standIn: () => T): Promise<T> {
    const expected = await this.options.srp.expectedMs(step);
    // Spread as the times of the real work spread, so that no fixed answer time marks an unknown name.
    await new Promise((resolve) => setTimeout(resolve, expected * (0.8 + 0.4 * Math.random())));
    return standIn();
  }

  private demandNewPassword(account: Account): unknown {
    const session = randomBytes(48).toString('base64');
    this.newPasswordSessions.add(session, subjectOf(account, account.username), { sub: account.sub });
    return {
      ChallengeName: 'NEW_PASSWORD_REQUIRED',
      Session: session,
      ChallengeParameters: {
        USER_ID_FOR_SRP: account.username,
        requiredAttributes: '[]',
        userAttributes: JSON.stringify({ email: account.email, email_verified: String(account.emailVerified) }),
      },
    };
  }

  /** NEW_PASSWORD_REQUIRED: the password chosen at the first sign-in of an account made with a temporary one. */
  async setNewPassword(session: string, newPassword: string): Promise<unknown> {
    const pending = this.newPasswordSessions.take(session);
    const account = pending && this.options.accounts.bySub(pending.sub);
    if (!account) throw SESSION_EXPIRED();
    checkPasswordPolicy(newPassword);
    this.options.accounts.setVerifier(account.sub, await this.options.srp.createVerifier({ lane: 'sign-in', key: subjectOf(account, account.username) }, this.options.poolName, account.username, newPassword));
    this.options.accounts.markConfirmed(account.sub);
    return this.signedIn(this.options.accounts.bySub(account.sub)!);
  }

  /** A signed-in user's change of password: the old one is a guess like any other. */
  async changePassword(account: Account, previous: string, proposed: string, caller: string): Promise<void> {
    const attempt: Attempt = { subject: subjectOf(account, account.username), caller };
    if (!this.guard.mayGuess(attempt)) throw ATTEMPTS_EXCEEDED();
    if (!(await this.options.srp.passwordMatches({ lane: 'sign-in', key: attempt.subject }, this.options.poolName, account.username, previous, { salt: account.salt, verifier: account.verifier }))) {
      this.guard.failed(attempt);
      throw WRONG_CREDENTIALS();
    }
    this.guard.succeeded(attempt);
    checkPasswordPolicy(proposed);
    this.options.accounts.setVerifier(account.sub, await this.options.srp.createVerifier({ lane: 'sign-in', key: attempt.subject }, this.options.poolName, account.username, proposed));
  }

  private async signedIn(account: Account): Promise<unknown> {
    return { ChallengeParameters: {}, AuthenticationResult: await this.options.tokens.signIn(account) };
  }
}
