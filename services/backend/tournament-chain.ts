import { slicePacer } from './slices.js';
import { liveChainOrder, type StoredTransaction } from './stored-transaction.js';
import type { TournamentHeader, TournamentLogContent } from './tournament-log.js';

/** What a push does to the live chain: adds to its end, or leaves it as `live`. */
export type LiveChange = { appended: StoredTransaction[] } | { live: StoredTransaction[] };

/**
 * One tournament in memory: every transaction by internal id (the newest revision of each) and the
 * live chain in order, kept so that an ordinary push is checked against the chain's end alone.
 */
export class TournamentChain {
  readonly byId = new Map<string, StoredTransaction>();
  private live: StoredTransaction[] = [];

  private constructor(
    readonly ownerId: string,
    readonly tournamentId: string,
    /** The log's length on disk, the measure of what the tournament costs in memory. */
    public bytes: number,
  ) {}

  /** A tournament started by its first push, which `change` adds to the empty chain (see `liveChainOrder`). */
  static async started(header: TournamentHeader, push: readonly StoredTransaction[], { bytes, change }: { bytes: number; change: LiveChange }): Promise<TournamentChain> {
    const chain = new TournamentChain(header.ownerId, header.tournamentId, 0);
    await chain.take(push, { bytes, change });
    return chain;
  }

  static fromLog({ header, pushes, bytes }: TournamentLogContent): TournamentChain {
    const chain = new TournamentChain(header.ownerId, header.tournamentId, bytes);
    // Each push holds only newer revisions than the ones before it, so the later copy wins.
    for (const push of pushes) for (const transaction of push) chain.byId.set(transaction.internalId, transaction);
    chain.rebuildLive();
    return chain;
  }

  private rebuildLive(): void {
    this.live = [...this.byId.values()].filter((transaction) => transaction.sync.deleted === 0).sort((a, b) => a.number - b.number);
  }

  /**
   * How the live chain would be after the push, when that is one valid chain: the transactions a push that only
   * continues the chain adds to its end (checked alone), or the whole live chain after any other push.
   */
  async liveAfter(push: readonly StoredTransaction[]): Promise<LiveChange | undefined> {
    const pace = slicePacer();
    let appends = true;
    for (const transaction of push) {
      await pace();
      if (this.byId.has(transaction.internalId) || transaction.sync.deleted !== 0) appends = false;
    }
    const added = appends ? await liveChainOrder(push, this.live.at(-1)) : undefined;
    if (added) return { appended: added };
    const merged = new Map<string, StoredTransaction>();
    for (const [internalId, transaction] of this.byId) {
      await pace();
      merged.set(internalId, transaction);
    }
    for (const transaction of push) {
      await pace();
      merged.set(transaction.internalId, transaction);
    }
    const live = await liveChainOrder([...merged.values()]);
    return live && { live };
  }

  /** Takes a push checked by `liveAfter`, now on disk, with the live chain `liveAfter` answered. */
  async take(push: readonly StoredTransaction[], { bytes, change }: { bytes: number; change: LiveChange }): Promise<void> {
    const pace = slicePacer();
    for (const transaction of push) {
      await pace();
      this.byId.set(transaction.internalId, transaction);
    }
    // Appended in place: a copy of a long chain for every push would cost as much as the chain.
    if ('live' in change) this.live = change.live;
    else
      for (const transaction of change.appended) {
        await pace();
        this.live.push(transaction);
      }
    this.bytes += bytes;
  }

  /** `<_id of the latest live transaction>:<count of all>`, the text both sides compare. */
  stateText(): string | undefined {
    const latest = this.live.at(-1);
    return latest && `${latest._id}:${this.byId.size}`;
  }
}
