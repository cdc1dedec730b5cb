import { throwError, timeout, type MonoTypeOperatorFunction } from 'rxjs';

/**
 * How long an account request may stay unanswered. Past it the request counts as failed, so its
 * button is usable again and the user is told, instead of waiting on a server that never answers.
 */
export const ACCOUNT_REQUEST_LIMIT_MS = 30_000;

const noAnswer = () => Object.assign(new Error(`No answer within ${ACCOUNT_REQUEST_LIMIT_MS / 1000} s`), { status: 0 });

/** Cancels a backend call without an answer in time and fails it as one that never reached the server. */
export function answeredInTime<T>(): MonoTypeOperatorFunction<T> {
  return timeout({ first: ACCOUNT_REQUEST_LIMIT_MS, with: () => throwError(noAnswer) });
}
