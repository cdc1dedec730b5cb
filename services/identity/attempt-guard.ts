import { foldedName } from './account-names.js';
import { Throttle, type ThrottlePolicy } from './throttle.js';

export interface GuardPolicy {
  /** Per account, or per name the pool does not know, so that both behave alike. */
  perSubject: ThrottlePolicy;
  /** Per remote address, across every name it tries. */
  perCaller: ThrottlePolicy;
}

/** Who tries: the account (or the unknown name) and the remote address the request came from. */
export interface Attempt {
  subject: string;
  caller: string;
}

/** Unknown names and callers kept at most, so that a flood of made-up names cannot fill the memory. */
const MAX_STRANGERS = 50_000;

/** The key of an attempt's subject: the account when the pool knows the login, else the login itself. */
export function subjectOf(account: { sub: string } | undefined, login: string): string {
  return account ? `account:${account.sub}` : `name:${foldedName(login)}`;
}

/**
 * Throttles guesses (passwords, codes) per subject and per caller with a growing delay. Accounts are counted in a
 * table of their own, which a flood of made-up names cannot push out.
 */
export class AttemptGuard {
  private readonly accounts: Throttle;
  private readonly names: Throttle;
  private readonly callers: Throttle;

  constructor(
    private readonly policy: GuardPolicy,
    now?: () => number,
  ) {
    this.accounts = new Throttle(policy.perSubject, { now });
    this.names = new Throttle(policy.perSubject, { now, maxKeys: MAX_STRANGERS });
    this.callers = new Throttle(policy.perCaller, { now, maxKeys: MAX_STRANGERS });
  }

  private subjects(attempt: Attempt): Throttle {
    return attempt.subject.startsWith('account:') ? this.accounts : this.names;
  }

  /**
   * Whether a guess may be checked now. A waiting caller is held back only on subjects that were themselves guessed
   * at: on loopback every local program is the same caller, and a flood of made-up names must never keep an
   * account's owner from signing in or using a code.
   */
  mayGuess(attempt: Attempt): boolean {
    const subjects = this.subjects(attempt);
    if (subjects.waitMs(attempt.subject) > 0) return false;
    return this.callers.waitMs(attempt.caller) === 0 || subjects.failures(attempt.subject) === 0;
  }

  /**
   * Whether both the subject and the caller are free to try now: for work that makes something new under names
   * nobody owns yet (sign-ups), which no count per name can bound.
   */
  mayTry(attempt: Attempt): boolean {
    return this.subjects(attempt).waitMs(attempt.subject) === 0 && this.callers.waitMs(attempt.caller) === 0;
  }

  /** Counts a wrong guess; answers whether the subject has now used up its free guesses. */
  failed(attempt: Attempt): { exhausted: boolean } {
    const subjects = this.subjects(attempt);
    subjects.fail(attempt.subject);
    this.callers.fail(attempt.caller);
    return { exhausted: subjects.failures(attempt.subject) >= this.freeFailures };
  }

  /** A right guess clears the subject's count; the caller's stays, so one own account cannot wash it. */
  succeeded(attempt: Attempt): void {
    this.subjects(attempt).forget(attempt.subject);
  }

  private get freeFailures(): number {
    return this.policy.perSubject.freeFailures;
  }
}
