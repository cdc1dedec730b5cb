import { createHash, randomInt, randomUUID, timingSafeEqual } from 'node:crypto';
import { join } from 'node:path';
import { JsonFile } from '../storage/json-file.js';
import { foldedName, lookAlikeKey, newEmail, newUserName } from './account-names.js';
import { CodeSink } from './code-sink.js';
import { IdentityError, invalidParameter } from './identity-error.js';
import type { PasswordVerifier } from './srp.js';

export type AccountStatus = 'UNCONFIRMED' | 'CONFIRMED' | 'FORCE_CHANGE_PASSWORD';
export type CodeKind = 'confirmationCode' | 'resetCode';

interface PendingCode {
  hash: string;
  expiresAt: number;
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
  confirmationCode?: PendingCode;
  resetCode?: PendingCode;
}

interface AccountsDocument {
  accounts: Account[];
}

export interface NewAccount {
  username: string;
  email: string;
  password: string;
}

const CODE_LIFETIME_MS: Record<CodeKind, number> = { confirmationCode: 24 * 3600_000, resetCode: 3600_000 };
const CODE_PURPOSE = { confirmationCode: 'verification', resetCode: 'password reset' } as const;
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

export function checkPasswordPolicy(password: string): void {
  if (password.length < 8) {
    throw new IdentityError('InvalidPasswordException', 'Password did not conform with policy: Password not long enough');
  }
  if (password.length > 256) {
    throw new IdentityError('InvalidPasswordException', 'Password did not conform with policy: Password too long');
  }
}

/**
 * The rules a new account's fields must meet, whatever the pool holds; answers the fields in the form they are
 * stored in. A user name with "@" must be the account's own address, so that no name can pass for another account's
 * e-mail login.
 */
export function checkNewAccount(fields: NewAccount): NewAccount {
  if (!USERNAME_RULE.test(fields.username)) throw invalidParameter('Invalid username: it must not be empty or contain white space.');
  if (!EMAIL_RULE.test(fields.email) || fields.email.length > 254) throw invalidParameter('Invalid email address format.');
  const [username, email] = [newUserName(fields.username), newEmail(fields.email)];
  if (username.includes('@') && username !== email) {
    throw invalidParameter('Invalid username: a user name with "@" must be the account\'s own email address.');
  }
  checkPasswordPolicy(fields.password);
  return { username, email, password: fields.password };
}

/** The user pool's accounts, kept in `accounts.json` of the data folder. */
export class Accounts {
  private readonly file: JsonFile<AccountsDocument>;

  constructor(
    dataDir: string,
    readonly codes = new CodeSink(dataDir),
  ) {
    this.file = new JsonFile(join(dataDir, 'accounts.json'), () => ({ accounts: [] }));
  }

  all(): readonly Account[] {
    return this.file.read().accounts;
  }

  bySub(sub: string): Account | undefined {
    return this.all().find((account) => account.sub === sub);
  }

  /**
   * By verified e-mail address or by user name, each in its folded form (see `foldedName`), as the client's sign-in
   * accepts both; accounts stored before names were folded are found the same way. Addresses come first, so that a
   * user name made before names with "@" were refused cannot take over another account's login.
   */
  byLogin(login: string): Account | undefined {
    const wanted = foldedName(login);
    return (
      this.all().find((account) => account.emailVerified && foldedName(account.email) === wanted) ??
      this.all().find((account) => foldedName(account.username) === wanted)
    );
  }

  /** Whether the user name or the address, or one that looks like it, belongs to an account already. */
  isTaken({ username, email }: { username: string; email: string }): boolean {
    return this.nameTaken(username) || this.addressTaken(email);
  }

  private nameTaken(username: string): boolean {
    const key = lookAlikeKey(username);
    return this.all().some((account) => this.keyOf(account.username) === key);
  }

  private addressTaken(email: string): boolean {
    const key = lookAlikeKey(email);
    return this.all().some((account) => this.keyOf(account.email) === key);
  }

  /** The look-alike keys of the stored names and addresses, worked out once each. */
  private readonly keys = new Map<string, string>();

  private keyOf(stored: string): string {
    let key = this.keys.get(stored);
    if (key === undefined) {
      key = lookAlikeKey(stored);
      // Bounded: names of accounts since removed or changed would otherwise stay.
      if (this.keys.size >= 100_000) this.keys.clear();
      this.keys.set(stored, key);
    }
    return key;
  }

  private change<R>(sub: string, edit: (account: Account) => R): R {
    return this.file.update((document) => {
      const account = document.accounts.find((candidate) => candidate.sub === sub);
      if (!account) throw new IdentityError('UserNotFoundException', 'User does not exist.');
      return edit(account);
    });
  }

  /** Writes the file unchanged: the same disk work as a change, for answers that must not differ in time. */
  touch(): void {
    this.file.update(() => undefined);
  }

  /** Stores a new account with its verifier; an unconfirmed one gets its verification code in the same write. */
  create(options: { username: string; email: string; verifier: PasswordVerifier; status: AccountStatus; groups?: string[] }): Account {
    const { username, email, status } = options;
    if (this.nameTaken(username)) {
      throw new IdentityError('UsernameExistsException', 'User already exists');
    }
    if (this.addressTaken(email)) {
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
      salt: options.verifier.salt,
      verifier: options.verifier.verifier,
    };
    const code = status === 'UNCONFIRMED' ? this.newCode(account, 'confirmationCode') : undefined;
    this.file.update((document) => document.accounts.push(account));
    if (code) this.codes.deliver('verification', account.username, account.email, code);
    return this.bySub(account.sub)!;
  }

  private newCode(account: Account, kind: CodeKind): string {
    const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
    account[kind] = { hash: hashCode(code), expiresAt: Date.now() + CODE_LIFETIME_MS[kind] };
    return code;
  }

  /** Replaces the account's code of that kind with a new one and sends it to the account's address. */
  sendCode(sub: string, kind: CodeKind): void {
    const code = this.change(sub, (account) => this.newCode(account, kind));
    const account = this.bySub(sub)!;
    this.codes.deliver(CODE_PURPOSE[kind], account.username, account.email, code);
  }

  /** Whether the code is the account's pending, unexpired code of that kind. */
  codeMatches(account: Account, kind: CodeKind, code: string): boolean {
    const pending = account[kind];
    return !!pending && pending.expiresAt >= Date.now() && sameText(hashCode(code.trim()), pending.hash);
  }

  dropCode(sub: string, kind: CodeKind): void {
    this.change(sub, (account) => void delete account[kind]);
  }

  /** The verification code reached the address: the account and its address are confirmed. */
  confirm(sub: string): void {
    this.change(sub, (account) => {
      delete account.confirmationCode;
      account.status = 'CONFIRMED';
      account.emailVerified = true;
    });
  }

  /** A reset code reached the address, which verifies it and ends any pending first-sign-in change. */
  resetPassword(sub: string, verifier: PasswordVerifier): void {
    this.change(sub, (account) => {
      delete account.resetCode;
      Object.assign(account, verifier);
      account.status = 'CONFIRMED';
      account.emailVerified = true;
    });
  }

  setVerifier(sub: string, verifier: PasswordVerifier): void {
    this.change(sub, (account) => void Object.assign(account, verifier));
  }

  markConfirmed(sub: string): void {
    this.change(sub, (account) => void (account.status = 'CONFIRMED'));
  }

  setGroups(sub: string, groups: string[]): void {
    this.change(sub, (account) => void (account.groups = [...new Set(groups)].sort()));
  }
}
