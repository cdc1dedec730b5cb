import { setImmediate as afterOthers } from 'node:timers/promises';
import express from 'express';

/**
 * How deep objects and arrays may nest in what the services take. The program's own documents stay far
 * below; a deeper value would only overflow the stack of whatever walks it later (copying, writing).
 */
export const MAX_JSON_DEPTH = 100;

const QUOTE = 0x22;
const BACKSLASH = 0x5c;
const OPENERS = new Set([0x5b, 0x7b]);
const CLOSERS = new Set([0x5d, 0x7d]);

/** Whether JSON text nests deeper than `max`, found by one pass over its bytes before it is parsed. */
export function textNestsDeeper(text: Uint8Array, max = MAX_JSON_DEPTH): boolean {
  let depth = 0;
  let inString = false;
  for (let index = 0; index < text.length; index++) {
    const byte = text[index];
    if (inString) {
      if (byte === BACKSLASH) index++;
      else if (byte === QUOTE) inString = false;
    } else if (byte === QUOTE) inString = true;
    else if (OPENERS.has(byte)) {
      if (++depth > max) return true;
    } else if (CLOSERS.has(byte)) depth--;
  }
  return false;
}

/**
 * Whether a parsed value (one that arrived through another parser, such as socket.io's) nests deeper than `max`.
 * Walked between turns of the other callers, a thousand values at a time: a large message holds nobody meanwhile.
 */
export async function valueNestsDeeper(value: unknown, max = MAX_JSON_DEPTH): Promise<boolean> {
  const pending: Array<{ value: unknown; depth: number }> = [{ value, depth: 0 }];
  for (let walked = 1; pending.length > 0; walked++) {
    if (walked % 1000 === 0) await afterOthers();
    const next = pending.pop()!;
    if (next.value === null || typeof next.value !== 'object') continue;
    if (next.depth + 1 > max) return true;
    for (const child of Object.values(next.value)) pending.push({ value: child, depth: next.depth + 1 });
  }
  return false;
}

/** The error a too deeply nested body is refused with; `type` as body-parser names its own refusals. */
export class TooDeepError extends Error {
  readonly status = 400;
  readonly type = 'entity.too.deep';

  constructor() {
    super('The request body is nested too deeply');
  }
}

/** The largest body taken, in the form body-parser reads. */
export const BODY_LIMIT = '16mb';

/** JSON bodies of any JSON value, size- and depth-bounded. */
export function jsonBody(): express.RequestHandler {
  return express.json({
    limit: BODY_LIMIT,
    strict: false,
    verify: (_request, _response, body) => {
      if (textNestsDeeper(body)) throw new TooDeepError();
    },
  });
}
