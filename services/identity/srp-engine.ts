import { createRequire } from 'node:module';
import { extname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';
import { createVerifier, decoyChallenge, passwordMatches, startChallenge, verifyPasswordClaim } from './srp.js';
import { SrpQueue, type SrpTurn } from './srp-queue.js';

/** The SRP operations that cost big-integer work. */
export const srpOperations = { createVerifier, passwordMatches, startChallenge, verifyPasswordClaim };
type Operations = typeof srpOperations;
export type SrpOperation = keyof Operations;

/** The steps a login the pool does not know takes in the time of an account's, without their work. */
export type DecoyStep = 'startChallenge' | 'verifyPasswordClaim';

/** The same operations, answered later, each in the turn given: in this thread or in a worker thread. */
export type SrpEngine = {
  [K in SrpOperation]: (turn: SrpTurn, ...args: Parameters<Operations[K]>) => Promise<ReturnType<Operations[K]>>;
} & {
  /**
   * How long the step would take if asked now for an account with no work waiting; measured once first if it has
   * not run yet. A login the pool does not know is answered after this time, as its account would be.
   */
  expectedMs(step: DecoyStep): Promise<number>;
};

/** Work of the step's own cost over a throwaway verifier, to measure it before an account has asked for it. */
function calibration(step: DecoyStep): unknown[] {
  const stored = createVerifier('calibration', 'calibration', 'calibration');
  if (step === 'startChallenge') return [stored];
  return ['02', decoyChallenge(), stored, { poolName: 'calibration', userId: 'calibration', secretBlock: '', timestamp: '', signature: '' }];
}

/** Running means of how long each operation takes. */
class OperationTimes {
  private readonly means = new Map<SrpOperation, number>();

  record(operation: SrpOperation, ms: number): void {
    const mean = this.means.get(operation);
    this.means.set(operation, mean === undefined ? ms : mean * 0.8 + ms * 0.2);
  }

  mean(operation: SrpOperation): number | undefined {
    return this.means.get(operation);
  }
}

const inProcessTimes = new OperationTimes();

function inProcess<K extends SrpOperation>(operation: K): SrpEngine[K] {
  const run = srpOperations[operation] as (...args: unknown[]) => unknown;
  return (async (_turn: SrpTurn, ...args: unknown[]) => {
    const started = performance.now();
    try {
      return run(...args);
    } finally {
      inProcessTimes.record(operation, performance.now() - started);
    }
  }) as SrpEngine[K];
}

/** Runs the work on the calling thread; for tools and tests that serve nobody else meanwhile. */
export const inProcessSrp: SrpEngine = {
  createVerifier: inProcess('createVerifier'),
  passwordMatches: inProcess('passwordMatches'),
  startChallenge: inProcess('startChallenge'),
  verifyPasswordClaim: inProcess('verifyPasswordClaim'),
  async expectedMs(step) {
    const known = inProcessTimes.mean(step);
    if (known !== undefined) return known;
    await (inProcess(step) as (turn: SrpTurn, ...args: unknown[]) => Promise<unknown>)({ lane: 'sign-in', key: 'calibration' }, ...calibration(step));
    return inProcessTimes.mean(step)!;
  },
};

export interface SrpRequest {
  id: number;
  operation: SrpOperation;
  args: unknown[];
}

interface SrpReply {
  id: number;
  result?: unknown;
  error?: string;
  /** How long the work took in the thread: without the wait before it, nor the thread's own start. */
  ms?: number;
}

interface Job extends SrpRequest {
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
 * never the event loop that serves the other services. The work waits here, not in the thread, so that it is taken
 * in fair turns (see `SrpQueue`); work beyond `maxQueued` in a lane, or `maxPerKey` for one key, is refused at once.
 */
export class SrpWorker implements SrpEngine {
  private worker: Worker | undefined;
  private readonly queue: SrpQueue<Job>;
  private running: Job | undefined;
  private readonly times = new OperationTimes();
  private readonly calibrations = new Map<DecoyStep, Promise<unknown>>();
  private nextId = 1;

  constructor(options: { maxQueued: number; maxPerKey?: number } = { maxQueued: 200 }) {
    this.queue = new SrpQueue({ perLane: options.maxQueued, perKey: options.maxPerKey ?? 20 });
  }

  createVerifier = (turn: SrpTurn, ...args: Parameters<Operations['createVerifier']>) =>
    this.call(turn, 'createVerifier', args) as ReturnType<SrpEngine['createVerifier']>;
  passwordMatches = (turn: SrpTurn, ...args: Parameters<Operations['passwordMatches']>) =>
    this.call(turn, 'passwordMatches', args) as ReturnType<SrpEngine['passwordMatches']>;
  startChallenge = (turn: SrpTurn, ...args: Parameters<Operations['startChallenge']>) =>
    this.call(turn, 'startChallenge', args) as ReturnType<SrpEngine['startChallenge']>;
  verifyPasswordClaim = (turn: SrpTurn, ...args: Parameters<Operations['verifyPasswordClaim']>) =>
    this.call(turn, 'verifyPasswordClaim', args) as ReturnType<SrpEngine['verifyPasswordClaim']>;

  async expectedMs(step: DecoyStep): Promise<number> {
    let mean = this.times.mean(step);
    if (mean === undefined) {
      let measuring = this.calibrations.get(step);
      if (!measuring) {
        measuring = this.call({ lane: 'sign-in', key: 'calibration' }, step, calibration(step)).finally(() => this.calibrations.delete(step));
        this.calibrations.set(step, measuring);
      }
      await measuring;
      mean = this.times.mean(step)!;
    }
    // A key with nothing waiting goes after the work running and one work of each key waiting in the sign-in lane.
    const ahead = this.queue.keysWaiting('sign-in') + (this.running ? 1 : 0);
    return mean * (1 + ahead);
  }

  async close(): Promise<void> {
    const worker = this.worker;
    this.worker = undefined;
    await worker?.terminate();
  }

  private call(turn: SrpTurn, operation: SrpOperation, args: unknown[]): Promise<unknown> {
    return new Promise((resolve, reject) => {
      this.queue.add(turn, { id: this.nextId++, operation, args, resolve, reject });
      this.next();
    });
  }

  /** Hands the thread the next work once it is free: one at a time, so that the turns are kept here. */
  private next(): void {
    if (this.running) return;
    const job = this.queue.take();
    if (!job) return;
    this.running = job;
    this.started().postMessage({ id: job.id, operation: job.operation, args: job.args } satisfies SrpRequest);
  }

  private started(): Worker {
    if (this.worker) return this.worker;
    const worker = startWorker();
    worker.unref();
    worker.on('message', (reply: SrpReply) => {
      const running = this.running;
      if (!running || running.id !== reply.id) return;
      this.running = undefined;
      if (reply.ms !== undefined) this.times.record(running.operation, reply.ms);
      if (reply.error === undefined) running.resolve(reply.result);
      else running.reject(new Error(`SRP work failed: ${reply.error}`));
      this.next();
    });
    // A worker that stops fails what it had; the next request starts a new one.
    const stopped = (error: Error) => {
      if (this.worker === worker) this.worker = undefined;
      const failed = [...(this.running ? [this.running] : []), ...this.queue.drain()];
      this.running = undefined;
      for (const job of failed) job.reject(error);
    };
    worker.on('error', stopped);
    worker.on('exit', (code) => stopped(new Error(`SRP worker stopped with code ${code}`)));
    this.worker = worker;
    return worker;
  }
}
