import { z } from 'zod';
import { TooDeepError, textNestsDeeper } from '../json-body.js';
import { MAX_TRANSACTIONS_PER_REQUEST } from './bounded-array.js';
import { HttpError, parseWith } from './http-error.js';

/** The push's shape; its transactions are checked a slice at a time. */
export const missingSchema = z.object({
  machineId: z.string().max(200),
  transactions: z.array(z.unknown()).max(MAX_TRANSACTIONS_PER_REQUEST),
});

export type PushBody = z.infer<typeof missingSchema>;

/** Why a body is refused, as body-parser names its own refusals, or the shape's refusal message. */
export type PushBodyRefusal = { type: 'entity.parse.failed' | 'entity.too.deep' } | { type: 'shape'; message: string };

/**
 * The push in a body's bytes, as `jsonBody` and the route's shape check would take it: not nested too deeply, JSON
 * text (an empty body is `{}`), of the push's shape. Its transactions are left to be checked.
 */
export function readPushBody(bytes: Uint8Array, charset: string): { push: PushBody } | { refusal: PushBodyRefusal } {
  if (textNestsDeeper(bytes)) return { refusal: { type: 'entity.too.deep' } };
  let value: unknown;
  try {
    value = bytes.length === 0 ? {} : JSON.parse(new TextDecoder(charset).decode(bytes));
  } catch {
    return { refusal: { type: 'entity.parse.failed' } };
  }
  try {
    return { push: parseWith(missingSchema, value) };
  } catch (error) {
    if (error instanceof HttpError) return { refusal: { type: 'shape', message: error.message } };
    throw error;
  }
}

/** The error a refusal is answered with (see `errorHandler`). */
export function refusalError(refusal: PushBodyRefusal): Error {
  if (refusal.type === 'shape') return new HttpError(400, refusal.message);
  if (refusal.type === 'entity.too.deep') return new TooDeepError();
  return Object.assign(new SyntaxError('Malformed JSON request body'), { status: 400, type: refusal.type });
}
