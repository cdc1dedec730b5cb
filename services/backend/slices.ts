import { setImmediate as afterOthers } from 'node:timers/promises';

/**
 * Elements of a long request handled between two turns of the other requests: the work of one slice
 * (checking, comparing) stays within a few milliseconds.
 */
export const SLICE = 1000;

/** Lets the requests that arrived meanwhile run before the next slice. */
export const nextSlice = () => afterOthers();

/**
 * Counts the steps of a long piece of work; every `SLICE`th step lets the other requests run first. Awaited at
 * each step: `await pace()`.
 */
export function slicePacer(): () => Promise<void> | undefined {
  let done = 0;
  return () => (++done % SLICE === 0 ? nextSlice() : undefined);
}

/** Each value's JSON text, made a slice at a time. */
export async function jsonTextsInSlices<T extends object>(values: readonly T[]): Promise<WeakMap<T, string>> {
  const texts = new WeakMap<T, string>();
  const pace = slicePacer();
  for (const value of values) {
    await pace();
    texts.set(value, JSON.stringify(value));
  }
  return texts;
}
