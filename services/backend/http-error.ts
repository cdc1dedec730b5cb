import type { NextFunction, Request, Response } from 'express';
import { z } from 'zod';
import { DiskWriteError } from '../storage/disk-write.js';
import { checkElementsInSlices } from './bounded-array.js';
import { UnreadableTournamentError } from './tournament-log.js';
import { ChainConflictError, ForeignTransactionError, WrongUserError } from './tournament-store.js';

export const FOREIGN_TRANSACTION_MESSAGE = 'A transaction is not named for its tournament, number and internal id';

/** A refusal with its status and the message the caller gets as `{ message }`. */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
  }
}

export const accessDenied = () => new HttpError(403, 'Access denied');

/** Parses a request part with its schema; a wrong shape is a 400 naming the offending members. */
export function parseWith<T extends z.ZodType>(schema: T, value: unknown, what = 'body'): z.infer<T> {
  const parsed = schema.safeParse(value);
  if (parsed.success) return parsed.data;
  const details = parsed.error.issues.map((issue) => `${[what, ...issue.path].join('.')}: ${issue.message}`).join('; ');
  throw new HttpError(400, `Invalid request ${details}`);
}

/** Each element of an array (its length already bounded) checked a slice at a time; refused as `parseWith` refuses, naming a few that fail. */
export async function parseElementsInSlices<T extends z.ZodType>(element: T, items: readonly unknown[], what: string): Promise<z.infer<T>[]> {
  const checked = await checkElementsInSlices(element, items);
  if ('data' in checked) return checked.data;
  throw new HttpError(400, `Invalid request ${checked.issues.map((issue) => `${[what, ...issue.path.map(String)].join('.')}: ${issue.message}`).join('; ')}`);
}

function statusOf(error: unknown): { status: number; message: string } {
  if (error instanceof HttpError) return { status: error.status, message: error.message };
  if (error instanceof WrongUserError) return { status: 403, message: error.message };
  if (error instanceof ChainConflictError) return { status: 409, message: 'The transactions conflict with the stored chain' };
  if (error instanceof ForeignTransactionError) return { status: 400, message: FOREIGN_TRANSACTION_MESSAGE };
  // Nothing of the request was kept: the client sends it again later.
  if (error instanceof DiskWriteError) return { status: 503, message: error.message };
  if (error instanceof UnreadableTournamentError) return { status: 503, message: error.message };
  const bodyError = error as { type?: string; code?: string; message?: string };
  if (bodyError.type === 'entity.too.large' || bodyError.code === 'LIMIT_FILE_SIZE') return { status: 413, message: 'Request body too large' };
  if (bodyError.type === 'entity.parse.failed') return { status: 400, message: 'Malformed JSON request body' };
  if (bodyError.type === 'entity.too.deep') return { status: 400, message: 'The request body is nested too deeply' };
  // Express could not decode a path parameter.
  if (error instanceof URIError) return { status: 400, message: 'Malformed percent-escape in the address' };
  if (bodyError.type === 'encoding.unsupported' || bodyError.type === 'charset.unsupported') return { status: 415, message: 'Unsupported request encoding' };
  if (typeof bodyError.code === 'string' && bodyError.code.startsWith('LIMIT_')) return { status: 400, message: `Invalid upload: ${bodyError.message}` };
  return { status: 500, message: 'Internal error' };
}

export function errorHandler(error: unknown, request: Request, response: Response, _next: NextFunction): void {
  const { status, message } = statusOf(error);
  if (status >= 500) console.error(`backend: ${request.method} ${request.path} failed`, error);
  response.status(status).json({ message });
}

/** Lets async handlers throw; the error reaches `errorHandler`. */
export const handle =
  (handler: (request: Request, response: Response) => Promise<unknown> | unknown) =>
  (request: Request, response: Response, next: NextFunction) => {
    Promise.resolve()
      .then(() => handler(request, response))
      .then((body) => {
        if (!response.headersSent) response.json(body ?? {});
      })
      .catch(next);
  };
