import 'fake-indexeddb/auto';

import type { TournamentId } from '../records/entities';
import { failWrites } from '../testing/failing-writes';
import { validateTransactionChain } from '../transactions/transaction-chain';
import { setup } from './tournament-service-test-env';

/** A small deterministic random source (mulberry32), so that a failing seed can be run again. */
function randomSource(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

type Env = ReturnType<typeof setup>;

/**
 * Random bursts of work on one tournament with autosave on, while the event-log database refuses
 * writes at random; now and then an undo, or leaving and reopening. `acknowledged` holds the ids of
 * the chain the organiser has been shown: every transaction made, less what an undo removed. A burst
 * may end with a change still collecting, which leaving or an undo has to close and keep.
 */
class DurabilityRun {
  readonly acknowledged: string[] = [];
  failing = false;
  private counter = 0;
  /** A change made and not yet closed into a transaction. */
  private collecting = false;

  constructor(
    readonly env: Env,
    readonly tid: TournamentId,
    readonly random: () => number,
  ) {}

  get service() {
    return this.env.service;
  }

  async burst(): Promise<void> {
    const operations = 1 + Math.floor(this.random() * 4);
    for (let i = 0; i < operations; i++) await this.service.manager.rename(`Name ${++this.counter}`);
    this.acknowledgeNew();
    if (this.random() < 0.3) await this.service.persistTournament();
    if (this.random() < 0.3) {
      await this.service.persistence.writer.updateTournament(this.tid, { name: `Collecting ${++this.counter}` });
      this.collecting = true;
    }
  }

  async undo(): Promise<void> {
    const version = Math.floor(this.random() * this.acknowledged.length);
    try {
      await this.service.resetTournamentToVersion(version);
    } catch {
      // The deletion was refused: nothing was undone, the tournament stays open with the change it closed.
      this.expectClosedChange();
      return;
    }
    this.collecting = false;
    this.acknowledged.length = version + 1;
    await this.reopen();
  }

  async leaveAndReopen(): Promise<void> {
    await this.service.destroy();
    await this.reopen();
  }

  /** The stored chain is whole, and a beginning of the acknowledged one. */
  async checkStored(): Promise<void> {
    const stored = await this.env.db.getTransactions(this.tid);
    const check = validateTransactionChain(stored, { fullChain: true });
    expect(check).toEqual({ isValid: true });
    expect(stored.map((t) => t._id)).toEqual(this.acknowledged.slice(0, stored.length));
  }

  async reopen(): Promise<void> {
    await this.service.loadTournament(this.tid);
    this.service.enableAutosave();
    this.expectClosedChange();
    const inMemory = this.service.persistence.changeHandler.getTransactionLog().map((t) => t._id);
    expect(inMemory).toEqual(this.acknowledged);
  }

  /** The change left collecting is now one transaction more on top of the acknowledged chain. */
  private expectClosedChange(): void {
    if (!this.collecting) return;
    this.collecting = false;
    const log = this.service.persistence.changeHandler.getTransactionLog();
    expect(log.length).toBe(this.acknowledged.length + 1);
    this.acknowledged.push(log[log.length - 1]!._id);
  }

  /** Takes the transactions the burst made; a change left collecting before it may have its own. */
  private acknowledgeNew(): void {
    this.collecting = false;
    const log = this.service.persistence.changeHandler.getTransactionLog();
    this.acknowledged.push(...log.slice(this.acknowledged.length).map((t) => t._id));
  }
}

async function run(seed: number): Promise<DurabilityRun> {
  const env = setup();
  const random = randomSource(seed);
  await env.service.newTournament({ id: `durable-${seed}` });
  const tid = env.service.tournamentId();
  await env.service.persistTournament();
  const runner = new DurabilityRun(env, tid, random);
  runner.acknowledged.push(env.service.persistence.changeHandler.getTransactionLog()[0]!._id);
  env.service.enableAutosave();
  const endFailures = failWrites(() => runner.failing && random() < 0.5);
  try {
    for (let step = 0; step < 25; step++) {
      const choice = random();
      if (choice < 0.15) runner.failing = !runner.failing;
      else if (choice < 0.3) await runner.undo();
      else if (choice < 0.45) await runner.leaveAndReopen();
      else await runner.burst();
      await runner.checkStored();
    }
  } finally {
    endFailures();
  }
  runner.failing = false;
  await env.service.persistTournament();
  await runner.leaveAndReopen();
  return runner;
}

describe('durability under failing saves, undo, leaving and reopening', () => {
  beforeEach(() => {
    // The save-error dialog is answered with "close"; its log lines would only fill the output.
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
  });
  afterEach(() => vi.restoreAllMocks());

  it.each(Array.from({ length: 12 }, (_, i) => i + 1))('seed %i: the stored chain stays whole and ends holding every acknowledged transaction once', async (seed) => {
    const runner = await run(seed);
    const stored = await runner.env.db.getTransactions(runner.tid);
    expect(stored.map((t) => t._id)).toEqual(runner.acknowledged);
    expect(runner.env.service.unsavedTransactions).toEqual([]);
  });
});
