import { IdentityError } from './identity-error.js';

/**
 * Whose SRP work waits where. `sign-in` is the work of accounts the pool knows (their challenges and proofs, new and
 * changed passwords), `sign-up` that of names nobody owns yet; each has its own queue, and sign-in work goes first,
 * so that a flood of sign-ups never holds a user's sign-in back.
 */
export type SrpLane = 'sign-in' | 'sign-up';

/** The lane and the key (an account, a name) whose turn the work takes. */
export interface SrpTurn {
  lane: SrpLane;
  key: string;
}

const LANES: readonly SrpLane[] = ['sign-in', 'sign-up'];

const tooMany = () => new IdentityError('TooManyRequestsException', 'Too many requests, please try again later.');

/**
 * Work waiting for the one SRP thread. Within a lane the keys take turns, one piece of work each, so that a flood for
 * one account or one name waits behind itself and not in front of everyone else.
 */
export class SrpQueue<T> {
  /** Per lane, the keys in the order of their turns, each with its work in the order given. */
  private readonly lanes = new Map<SrpLane, Map<string, T[]>>(LANES.map((lane) => [lane, new Map()]));
  private readonly counts = new Map<SrpLane, number>(LANES.map((lane) => [lane, 0]));

  /**
   * `perLane`: work a lane may hold, `perKey`: work one key may have waiting; beyond either, new work is refused at
   * once, so that a flood for one account fills neither the lane nor anyone else's turns.
   */
  constructor(private readonly limits: { perLane: number; perKey: number }) {}

  add(turn: SrpTurn, work: T): void {
    const count = this.counts.get(turn.lane)!;
    const keys = this.lanes.get(turn.lane)!;
    const waiting = keys.get(turn.key);
    if (count >= this.limits.perLane || (waiting?.length ?? 0) >= this.limits.perKey) throw tooMany();
    if (waiting) waiting.push(work);
    else keys.set(turn.key, [work]);
    this.counts.set(turn.lane, count + 1);
  }

  /** The next work: the first lane that has any, the key whose turn it is; that key then goes to the end. */
  take(): T | undefined {
    for (const lane of LANES) {
      const keys = this.lanes.get(lane)!;
      const next = keys.entries().next();
      if (next.done) continue;
      const [key, waiting] = next.value;
      const work = waiting.shift()!;
      keys.delete(key);
      if (waiting.length > 0) keys.set(key, waiting);
      this.counts.set(lane, this.counts.get(lane)! - 1);
      return work;
    }
    return undefined;
  }

  /** Keys with work waiting in the lane: the turns a new key waits for. */
  keysWaiting(lane: SrpLane): number {
    return this.lanes.get(lane)!.size;
  }

  /** Takes every waiting work out, for a worker that stopped. */
  drain(): T[] {
    const all: T[] = [];
    for (let work = this.take(); work !== undefined; work = this.take()) all.push(work);
    return all;
  }
}
