import { createHash, randomInt, randomUUID, timingSafeEqual } from 'node:crypto';
import { join } from 'node:path';
import { JsonFile } from '../storage/json-file.js';
import { CodeSink } from './code-sink.js';
import { IdentityError, invalidParameter, WRONG_CREDENTIALS } from './identity-error.js';
import { createVerifier, passwordMatches, type PasswordVerifier } from './srp.js';

export type AccountStatus = 'UNCONFIRMED' | 'CONFIRMED' | 'FORCE_CHANGE_PASSWORD';

interface PendingCode {
  hash: string;
  expiresAt: number;
  attempts: number;
}

/** One user of the pool. Only the SRP salt and verifier of the password are kept. */
export interface Account extends PasswordVerifier {
  sub: string;
  username: string;
  email: string;
  emailVerified: boolean;
  status: AccountStatus;
  groups: string[];
  createdAt: string;
  failedAttempts: number;
  lockedUntil: number;
  confirmationCode?: PendingCode;
  resetCode?: PendingCode;
}

interface AccountsDocument {
  accounts: Account[];
}

export interface AccountLimits {
  poolName: string;
  maxPasswordAttempts: number;
  lockoutSeconds: number;
}

const CODE_ATTEMPTS = 5;
const CONFIRMATION_CODE_MS = 24 * 3600_000;
const RESET_CODE_MS = 3600_000;
const USERNAME_RULE = /^[\p{L}\p{M}\p{S}\p{N}\p{P}]{1,128}$/u;
const EMAIL_RULE = /^[^\s@]+@[^\s@]+$/;

function hashCode(code: string): string {
  return createHash('sha256').update(code).digest('hex');
}

function sameText(a: string, b: string): boolean {
  const left = Buffer.from(a);
  const right = Buffer.from(b);
  return left.length === right.length && timingSafeEqual(left, right);
}

function checkPasswordPolicy(password: string): void {
  if (password.length < 8) {
    throw new IdentityError('InvalidPasswordException', 'Password did not conform with policy: Password not long enough');
  }
  if (password.length > 256) {
    throw new IdentityError('InvalidPasswordException', 'Password did not conform with policy: Password too long');
  }
}

/** The user pool's accounts, kept in `accounts.json` of the data folder. */
export class Accounts {
  private readonly file: JsonFile<AccountsDocument>;

  constructor(
    dataDir: string,
    private readonly limits: AccountLimits,
    private readonly codes = new CodeSink(dataDir),
  ) {
    this.file = new JsonFile(join(dataDir, 'accounts.json'), () => ({ accounts: [] }));
  }

  all(): readonly Account[] {
    return this.file.read().accounts;
  }

  bySub(sub: string): Account | undefined {
    return this.all().find((account) => account.sub === sub);
  }

  /** By user name (any case) or by the verified e-mail address, as the client's sign-in accepts both. */
  byLogin(login: string): Account | undefined {
    const wanted = login.trim().toLowerCase();
    return (
      this.all().find((account) => account.username.toLowerCase() === wanted) ??
      this.all().find((account) => account.emailVerified && account.email.toLowerCase() === wanted)
    );
  }

  private mustFind(login: string): Account {
    const account = this.byLogin(login);
    if (!account) throw new IdentityError('UserNotFoundException', 'User does not exist.');
    return account;
  }

  private change<R>(sub: string, edit: (account: Account) => R): R {
    return this.file.update((document) => {
      const account = document.accounts.find((candidate) => candidate.sub === sub);
      if (!account) throw new IdentityError('UserNotFoundException', 'User does not exist.');
      return edit(account);
    });
  }

  create(options: { username: string; email: string; password: string; status: AccountStatus; groups?: string[] }): Account {
    const { username, email, password, status } = options;
    if (!USERNAME_RULE.test(username)) throw invalidParameter('Invalid username: it must not be empty or contain white space.');
    if (!EMAIL_RULE.test(email) || email.length > 254) throw invalidParameter('Invalid email address format.');
    checkPasswordPolicy(password);
    if (this.all().some((account) => account.username.toLowerCase() === username.toLowerCase())) {
      throw new IdentityError('UsernameExistsException', 'User already exists');
    }
    if (this.all().some((account) => account.email.toLowerCase() === email.toLowerCase())) {
      throw new IdentityError('AliasExistsException', 'An account with the given email already exists.');
    }
    const account: Account = {
      sub: randomUUID(),
      username,
      email,
      emailVerified: status !== 'UNCONFIRMED',
      status,
      groups: options.groups ?? [],
      createdAt: new Date().toISOString(),
      failedAttempts: 0,
      lockedUntil: 0,
      ...createVerifier(this.limits.poolName, username, password),
    };
    this.file.update((document) => document.accounts.push(account));
    if (status === 'UNCONFIRMED') this.sendConfirmationCode(account.sub);
    return this.bySub(account.sub)!;
  }

  private newCode(sub: string, kind: 'confirmationCode' | 'resetCode', lifetimeMs: number): string {
    const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
    this.change(sub, (account) => {
      account[kind] = { hash: hashCode(code), expiresAt: Date.now() + lifetimeMs, attempts: 0 };
    });
    return code;
  }

  sendConfirmationCode(sub: string): void {
    const code = this.newCode(sub, 'confirmationCode', CONFIRMATION_CODE_MS);
    const account = this.bySub(sub)!;
    this.codes.deliver('verification', account.username, account.email, code);
  }

  resendConfirmationCode(login: string): Account {
    const account = this.mustFind(login);
    if (account.status !== 'UNCONFIRMED') throw new IdentityError('InvalidParameterException', 'User is already confirmed.');
    this.sendConfirmationCode(account.sub);
    return account;
  }

  /** Checks a code; a wrong one counts, and too many wrong ones use the code up. */
  private useCode(sub: string, kind: 'confirmationCode' | 'resetCode', code: string): void {
    this.change(sub, (account) => {
      const pending = account[kind];
      if (!pending || pending.expiresAt < Date.now()) {
        throw new IdentityError('ExpiredCodeException', 'Invalid code provided, please request a code again.');
      }
      if (pending.attempts >= CODE_ATTEMPTS) {
        throw new IdentityError('LimitExceededException', 'Attempt limit exceeded, please try after some time.');
      }
      if (!sameText(hashCode(code.trim()), pending.hash)) {
        pending.attempts += 1;
        return false;
      }
      delete account[kind];
      return true;
    }) || this.codeMismatch();
  }

  private codeMismatch(): never {
    throw new IdentityError('CodeMismatchException', 'Invalid verification code provided, please try again.');
  }

  confirm(login: string, code: string): void {
    const account = this.mustFind(login);
    if (account.status !== 'UNCONFIRMED') {
      throw new IdentityError('NotAuthorizedException', 'User cannot be confirmed. Current status is CONFIRMED');
    }
    this.useCode(account.sub, 'confirmationCode', code);
    this.change(account.sub, (stored) => {
      stored.status = 'CONFIRMED';
      stored.emailVerified = true;
    });
  }

  /** Sends a reset code; for an unknown name nothing is sent and nothing tells the caller so. */
  forgotPassword(login: string): { email: string } {
    const account = this.byLogin(login);
    if (!account) return { email: 'unknown' };
    const code = this.newCode(account.sub, 'resetCode', RESET_CODE_MS);
    this.codes.deliver('password reset', account.username, account.email, code);
    return account;
  }

  confirmForgotPassword(login: string, code: string, password: string): void {
    const account = this.byLogin(login);
    if (!account) this.codeMismatch();
    checkPasswordPolicy(password);
    this.useCode(account.sub, 'resetCode', code);
    this.setPassword(account.sub, password);
    this.change(account.sub, (stored) => {
      // A reset code reached the address, which verifies it and ends any pending first-sign-in change.
      stored.status = 'CONFIRMED';
      stored.emailVerified = true;
    });
  }

  setPassword(sub: string, password: string): void {
    checkPasswordPolicy(password);
    this.change(sub, (account) => {
      Object.assign(account, createVerifier(this.limits.poolName, account.username, password));
      account.failedAttempts = 0;
      account.lockedUntil = 0;
    });
  }

  /** Refuses while locked after too many wrong passwords. */
  assertNotLocked(account: Account): void {
    if (account.lockedUntil > Date.now()) throw new IdentityError('NotAuthorizedException', 'Password attempts exceeded');
  }

  /** Records a wrong password; the last allowed one locks the account for a while. */
  recordWrongPassword(sub: string): never {
    const locked = this.change(sub, (account) => {
      account.failedAttempts += 1;
      if (account.failedAttempts >= this.limits.maxPasswordAttempts) {
        account.failedAttempts = 0;
        account.lockedUntil = Date.now() + this.limits.lockoutSeconds * 1000;
        return true;
      }
      return false;
    });
    throw locked ? new IdentityError('NotAuthorizedException', 'Password attempts exceeded') : WRONG_CREDENTIALS();
  }

  recordRightPassword(sub: string): void {
    if (this.bySub(sub)?.failedAttempts) this.change(sub, (account) => void (account.failedAttempts = 0));
  }

  /** Checks a password sent in clear (change of password) against the verifier. */
  checkPassword(sub: string, password: string): void {
    const account = this.bySub(sub);
    if (!account) throw WRONG_CREDENTIALS();
    this.assertNotLocked(account);
    if (!passwordMatches(this.limits.poolName, account.username, password, account)) this.recordWrongPassword(sub);
    this.recordRightPassword(sub);
  }

  markConfirmed(sub: string): void {
    this.change(sub, (account) => void (account.status = 'CONFIRMED'));
  }

  setGroups(sub: string, groups: string[]): void {
    this.change(sub, (account) => void (account.groups = [...new Set(groups)].sort()));
  }
}
