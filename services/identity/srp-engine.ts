import { createRequire } from 'node:module';
import { extname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';
import { IdentityError } from './identity-error.js';
import { createVerifier, passwordMatches, startChallenge, verifyPasswordClaim } from './srp.js';

/** The SRP operations that cost big-integer work. */
export const srpOperations = { createVerifier, passwordMatches, startChallenge, verifyPasswordClaim };
type Operations = typeof srpOperations;
type OperationName = keyof Operations;

/** The same operations, answered later: in this thread or in a worker thread. */
export type SrpEngine = { [K in OperationName]: (...args: Parameters<Operations[K]>) => Promise<ReturnType<Operations[K]>> };

/** Runs the work on the calling thread; for tools and tests that serve nobody else meanwhile. */
export const inProcessSrp: SrpEngine = {
  createVerifier: async (...args) => createVerifier(...args),
  passwordMatches: async (...args) => passwordMatches(...args),
  startChallenge: async (...args) => startChallenge(...args),
  verifyPasswordClaim: async (...args) => verifyPasswordClaim(...args),
};

export interface SrpRequest {
  id: number;
  operation: OperationName;
  args: unknown[];
}

interface SrpReply {
  id: number;
  result?: unknown;
  error?: string;
}

interface Waiting {
  resolve(value: unknown): void;
  reject(error: Error): void;
}

/** Starts the worker; run from TypeScript sources, it first registers the same loader as the services. */
function startWorker(): Worker {
  const extension = extname(fileURLToPath(import.meta.url));
  const entry = new URL(`./srp-worker${extension}`, import.meta.url).href;
  if (extension === '.js') return new Worker(new URL(entry));
  // The package's module form; its require form is what resolving from here finds.
  const loader = pathToFileURL(createRequire(import.meta.url).resolve('tsx/esm/api').replace(/\.cjs$/, '.mjs')).href;
  const bootstrap = `import(${JSON.stringify(loader)}).then((api) => { api.register(); return import(${JSON.stringify(entry)}); })`;
  return new Worker(bootstrap, { eval: true });
}

/**
 * One worker thread doing the SRP work of the identity service, so that a flood of sign-ins slows only sign-ins and
 * never the event loop that serves the other services. Requests beyond `maxQueued` are refused at once.
 */
export class SrpWorker implements SrpEngine {
  private worker: Worker | undefined;
  private readonly waiting = new Map<number, Waiting>();
  private nextId = 1;

  constructor(private readonly options: { maxQueued: number } = { maxQueued: 200 }) {}

  createVerifier = (...args: Parameters<Operations['createVerifier']>) => this.call('createVerifier', args) as ReturnType<SrpEngine['createVerifier']>;
  passwordMatches = (...args: Parameters<Operations['passwordMatches']>) => this.call('passwordMatches', args) as ReturnType<SrpEngine['passwordMatches']>;
  startChallenge = (...args: Parameters<Operations['startChallenge']>) => this.call('startChallenge', args) as ReturnType<SrpEngine['startChallenge']>;
  verifyPasswordClaim = (...args: Parameters<Operations['verifyPasswordClaim']>) =>
    this.call('verifyPasswordClaim', args) as ReturnType<SrpEngine['verifyPasswordClaim']>;

  async close(): Promise<void> {
    const worker = this.worker;
    this.worker = undefined;
    await worker?.terminate();
  }

  private call(operation: OperationName, args: unknown[]): Promise<unknown> {
    if (this.waiting.size >= this.options.maxQueued) {
      return Promise.reject(new IdentityError('TooManyRequestsException', 'Too many requests, please try again later.'));
    }
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.running().postMessage({ id, operation, args } satisfies SrpRequest);
    });
  }

  private running(): Worker {
    if (this.worker) return this.worker;
    const worker = startWorker();
    worker.unref();
    worker.on('message', (reply: SrpReply) => {
      const waiter = this.waiting.get(reply.id);
      this.waiting.delete(reply.id);
      if (reply.error === undefined) waiter?.resolve(reply.result);
      else waiter?.reject(new Error(`SRP work failed: ${reply.error}`));
    });
    // A worker that stops fails what it had; the next request starts a new one.
    const stopped = (error: Error) => {
      if (this.worker === worker) this.worker = undefined;
      for (const waiter of this.waiting.values()) waiter.reject(error);
      this.waiting.clear();
    };
    worker.on('error', stopped);
    worker.on('exit', (code) => stopped(new Error(`SRP worker stopped with code ${code}`)));
    this.worker = worker;
    return worker;
  }
}
