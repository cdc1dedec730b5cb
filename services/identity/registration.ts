import { checkNewAccount, checkPasswordPolicy, type Account, type Accounts, type CodeKind } from './accounts.js';
import { AttemptGuard, subjectOf } from './attempt-guard.js';
import { maskEmail, type Decoys } from './decoys.js';
import { IdentityError } from './identity-error.js';
import type { IdentityLimits } from './identity-limits.js';
import type { SrpEngine } from './srp-engine.js';

export interface RegistrationOptions {
  accounts: Accounts;
  decoys: Decoys;
  srp: SrpEngine;
  poolName: string;
  limits: IdentityLimits;
  now?: () => number;
}

const CODE_MISMATCH = () => new IdentityError('CodeMismatchException', 'Invalid verification code provided, please try again.');
const ATTEMPT_LIMIT = () => new IdentityError('LimitExceededException', 'Attempt limit exceeded, please try after some time.');

const delivery = (maskedAddress: string) => ({
  CodeDeliveryDetails: { AttributeName: 'email', DeliveryMedium: 'EMAIL', Destination: maskedAddress },
});

/**
 * Sign-up, verification codes and password reset. Each answers a name the pool knows exactly as one it does not,
 * with the same disk and SRP work, so that none of them tells whether an account exists. Wrong codes are counted per
 * account across all its codes and per caller; once an account's free guesses are used up its code is dropped and
 * every further guess waits longer. Sign-ups and codes sent are counted the same way: a caller that sent many is
 * held back only on names it sent to before, so that one local program's flood for made-up names never keeps a
 * user from a code (every local program is the same caller, 127.0.0.1). Sign-ups have a budget per caller of their
 * own besides: each makes an account, so a flood of made-up names must be bounded; codes requested never use it up.
 */
export class Registration {
  private readonly guard: AttemptGuard;
  private readonly sends: AttemptGuard;
  private readonly signUps: AttemptGuard;

  constructor(private readonly options: RegistrationOptions) {
    this.guard = new AttemptGuard(options.limits.codes, options.now);
    this.sends = new AttemptGuard(options.limits.sends, options.now);
    this.signUps = new AttemptGuard(options.limits.sends, options.now);
  }

  /** Every sign-up and every code sent counts, for the name and for the caller, known or not. */
  private countSend(account: Account | undefined, login: string, caller: string, { signUp = false } = {}): void {
    const attempt = { subject: subjectOf(account, login), caller };
    if (!this.sends.mayGuess(attempt) || (signUp && !this.signUps.mayTry(attempt))) throw ATTEMPT_LIMIT();
    this.sends.failed(attempt);
    if (signUp) this.signUps.failed(attempt);
  }

  /** A taken name or address is told only to the address given, in the code log; the caller sees a sign-up. */
  async signUp(given: { username: string; email: string; password: string }, caller: string): Promise<unknown> {
    const { accounts, decoys } = this.options;
    const fields = checkNewAccount(given);
    this.countSend(accounts.byLogin(fields.username), fields.username, caller, { signUp: true });
    // Whether taken or not, in the sign-up lane: a flood of sign-ups waits behind itself, not before anyone's sign-in.
    const turn = { lane: 'sign-up', key: subjectOf(undefined, fields.username) } as const;
    const verifier = await this.options.srp.createVerifier(turn, this.options.poolName, fields.username, fields.password);
    if (accounts.isTaken(fields)) {
      accounts.touch();
      accounts.codes.notify(fields.email, `no account "${fields.username}" was made: the user name or this address is registered already.`);
      return { UserConfirmed: false, UserSub: decoys.sub(fields.username), ...delivery(maskEmail(fields.email)) };
    }
    const account = accounts.create({ ...fields, verifier, status: 'UNCONFIRMED' });
    return { UserConfirmed: false, UserSub: account.sub, ...delivery(maskEmail(account.email)) };
  }

  resendConfirmationCode(login: string, caller: string): unknown {
    const account = this.options.accounts.byLogin(login);
    this.countSend(account, login, caller);
    if (account?.status === 'UNCONFIRMED') this.options.accounts.sendCode(account.sub, 'confirmationCode');
    else this.options.accounts.touch();
    return delivery(this.maskedAddress(account, login));
  }

  forgotPassword(login: string, caller: string): unknown {
    const account = this.options.accounts.byLogin(login);
    this.countSend(account, login, caller);
    if (account) this.options.accounts.sendCode(account.sub, 'resetCode');
    else this.options.accounts.touch();
    return delivery(this.maskedAddress(account, login));
  }

  confirmSignUp(login: string, code: string, caller: string): unknown {
    const account = this.options.accounts.byLogin(login);
    const confirmed = this.useCode({ account, login, kind: 'confirmationCode', code, caller, usable: account?.status === 'UNCONFIRMED' });
    this.options.accounts.confirm(confirmed.sub);
    return {};
  }

  async confirmForgotPassword(login: string, code: string, password: string, caller: string): Promise<unknown> {
    checkPasswordPolicy(password);
    const account = this.options.accounts.byLogin(login);
    const confirmed = this.useCode({ account, login, kind: 'resetCode', code, caller, usable: true });
    const turn = { lane: 'sign-in', key: subjectOf(confirmed, login) } as const;
    const verifier = await this.options.srp.createVerifier(turn, this.options.poolName, confirmed.username, password);
    this.options.accounts.resetPassword(confirmed.sub, verifier);
    return {};
  }

  private maskedAddress(account: Account | undefined, login: string): string {
    return account ? maskEmail(account.email) : this.options.decoys.maskedEmail(login);
  }

  /** The account whose code this is; every other case is one wrong guess, whatever the reason. */
  private useCode(use: { account: Account | undefined; login: string; kind: CodeKind; code: string; caller: string; usable: boolean }): Account {
    const { account, kind, caller } = use;
    const attempt = { subject: subjectOf(account, use.login), caller };
    if (!this.guard.mayGuess(attempt)) throw ATTEMPT_LIMIT();
    if (account && use.usable && this.options.accounts.codeMatches(account, kind, use.code)) {
      this.guard.succeeded(attempt);
      return account;
    }
    if (!this.guard.failed(attempt).exhausted) throw CODE_MISMATCH();
    if (account?.[kind]) this.options.accounts.dropCode(account.sub, kind);
    else this.options.accounts.touch();
    throw ATTEMPT_LIMIT();
  }
}
