import type { GuardPolicy } from './attempt-guard.js';

/** The identity service's limits against guessing and floods; tests pass small ones. */
export interface IdentityLimits {
  /** Wrong passwords: a short growing wait, never a lock that a stranger could hold on an account. */
  signIn: GuardPolicy;
  /** Wrong verification and reset codes, counted across codes: a new code does not bring new guesses. */
  codes: GuardPolicy;
  /**
   * Codes and sign-ups sent: each one counts, so that a flood for one name neither fills the code log nor keeps the
   * disk busy. A caller over its limit waits only on names it sent to before, never on another user's first request.
   */
  sends: GuardPolicy;
  /**
   * Sign-in challenges one account or name may have open; a new one ends its oldest. Counted per name, not per caller,
   * so that another local program opening challenges for made-up names ends none of the owner's.
   */
  pendingPerName: number;
  /** Sign-in challenges open at most, for accounts and for unknown names each; a new one ends the oldest of its kind. */
  pendingOverall: number;
  /** How long a sign-in challenge or a new-password session may be answered. */
  challengeMs: number;
}

const HOUR = 3600_000;

export const DEFAULT_LIMITS: IdentityLimits = {
  signIn: {
    perSubject: { freeFailures: 5, baseDelayMs: 1000, maxDelayMs: 60_000, forgetAfterMs: HOUR },
    perCaller: { freeFailures: 20, baseDelayMs: 1000, maxDelayMs: 60_000, forgetAfterMs: HOUR },
  },
  codes: {
    perSubject: { freeFailures: 5, baseDelayMs: 1000, maxDelayMs: 15 * 60_000, forgetAfterMs: 24 * HOUR },
    perCaller: { freeFailures: 20, baseDelayMs: 1000, maxDelayMs: 5 * 60_000, forgetAfterMs: 24 * HOUR },
  },
  sends: {
    perSubject: { freeFailures: 5, baseDelayMs: 1000, maxDelayMs: 60_000, forgetAfterMs: HOUR },
    perCaller: { freeFailures: 50, baseDelayMs: 1000, maxDelayMs: 60_000, forgetAfterMs: HOUR },
  },
  pendingPerName: 20,
  pendingOverall: 10_000,
  challengeMs: 3 * 60_000,
};
