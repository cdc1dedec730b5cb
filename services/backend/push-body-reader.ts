import { Worker } from 'node:worker_threads';
import express from 'express';
import { BODY_LIMIT } from '../json-body.js';
import type { PushBodyMessage, PushBodyRequest } from './push-body-worker.js';
import { readPushBody, refusalError, type PushBody } from './push-body.js';

/**
 * Bodies up to this size are read at once, in a few milliseconds; a larger one is read in a worker thread, since
 * parsing 12 MB of JSON text alone would hold every other caller for a good part of a second.
 */
export const AT_ONCE_BYTES = 1024 * 1024;

interface Pending {
  transactions: unknown[];
  resolve: (push: PushBody) => void;
  reject: (error: Error) => void;
}

/** The worker's module, loaded through tsx as the services themselves are. */
const workerSource = () =>
  `import(${JSON.stringify(import.meta.resolve('tsx/esm/api'))}).then(({ register }) => { register(); return import(${JSON.stringify(new URL('./push-body-worker.ts', import.meta.url).href)}); });`;

/**
 * Reads pushes from their bodies' bytes as `readPushBody` does; large ones in one worker thread, started the first
 * time one comes, whose answers arrive a slice of transactions at a time.
 */
export class PushBodyReader {
  private worker: Worker | undefined;
  private readonly pending = new Map<number, Pending>();
  private nextId = 0;

  async read(bytes: Buffer, charset: string): Promise<PushBody> {
    if (bytes.length <= AT_ONCE_BYTES) {
      const read = readPushBody(bytes, charset);
      if ('refusal' in read) throw refusalError(read.refusal);
      return read.push;
    }
    const id = this.nextId++;
    const answer = new Promise<PushBody>((resolve, reject) => this.pending.set(id, { transactions: [], resolve, reject }));
    const request = { id, bytes, charset } satisfies PushBodyRequest;
    // A buffer of its own is handed over whole; one that shares its memory is copied.
    const ownsMemory = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
    this.started().postMessage(request, ownsMemory ? [bytes.buffer as ArrayBuffer] : []);
    return answer;
  }

  private started(): Worker {
    if (this.worker) return this.worker;
    const worker = new Worker(workerSource(), { eval: true });
    // The services end when their servers close, whatever the worker waits for.
    worker.unref();
    worker.on('message', (message: PushBodyMessage) => this.receive(message));
    worker.on('error', (error) => this.fail(worker, error));
    worker.on('exit', (code) => this.fail(worker, new Error(`the body reader ended with code ${code}`)));
    return (this.worker = worker);
  }

  private receive(message: PushBodyMessage): void {
    const pending = this.pending.get(message.id);
    if (!pending) return;
    if ('texts' in message) {
      for (const text of message.texts) pending.transactions.push(JSON.parse(text));
      // Asked for in a turn of its own, so that the other callers go first.
      setImmediate(() => this.worker?.postMessage({ id: message.id, next: true } satisfies PushBodyRequest));
      return;
    }
    this.pending.delete(message.id);
    if ('end' in message) pending.resolve({ machineId: message.end.machineId, transactions: pending.transactions });
    else if ('refusal' in message) pending.reject(refusalError(message.refusal));
    else pending.reject(new Error(`the body reader failed: ${message.failure}`));
  }

  /** A worker that failed takes the bodies it held along; the next large body starts a new one. */
  private fail(worker: Worker, error: Error): void {
    if (this.worker !== worker) return;
    this.worker = undefined;
    for (const pending of this.pending.values()) pending.reject(error);
    this.pending.clear();
  }
}

/** The charset a request names for its body, as body-parser reads it; UTF-8 when it names none. */
const charsetOf = (request: express.Request) => /;\s*charset\s*=\s*"?([^";\s]+)/i.exec(request.headers['content-type'] ?? '')?.[1]?.toLowerCase() ?? 'utf-8';

const isReadable = (charset: string) => {
  try {
    return charset.startsWith('utf-') && new TextDecoder(charset) !== undefined;
  } catch {
    return false;
  }
};

/**
 * A push's body, taken within `jsonBody`'s limits and refused as it refuses: read as bytes, then by `reader`. The
 * push is left in `response.locals.push`; a body that is no JSON by its type is left to the route's shape check.
 */
export function pushBody(reader = new PushBodyReader()): express.RequestHandler[] {
  return [
    express.raw({ type: 'application/json', limit: BODY_LIMIT }),
    (request, response, next) => {
      if (!Buffer.isBuffer(request.body)) return next();
      const charset = charsetOf(request);
      if (!isReadable(charset)) return next(Object.assign(new Error(`unsupported charset "${charset.toUpperCase()}"`), { status: 415, type: 'charset.unsupported' }));
      reader.read(request.body, charset).then((push) => {
        response.locals['push'] = push;
        next();
      }, next);
    },
  ];
}
