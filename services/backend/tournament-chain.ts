import type { StoredTransaction } from './stored-transaction.js';
import type { TournamentLogContent } from './tournament-log.js';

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

  /** True when the push only adds new live transactions that continue the chain from its end. */
  extendsWith(push: readonly StoredTransaction[]): boolean {
    const added = [...push].sort((a, b) => a.number - b.number);
    let previous = this.live.at(-1);
    for (const transaction of added) {
      if (this.byId.has(transaction.internalId) || transaction.sync.deleted !== 0) return false;
      if (transaction.number !== (previous ? previous.number + 1 : 0)) return false;
      if ((transaction.basedOn ?? null) !== (previous?.internalId ?? null)) return false;
      previous = transaction;
    }
    return true;
  }

  /** Every transaction as it would be after the push, for the full check of the chain. */
  mergedWith(push: readonly StoredTransaction[]): StoredTransaction[] {
    const merged = new Map(this.byId);
    for (const transaction of push) merged.set(transaction.internalId, transaction);
    return [...merged.values()];
  }

  /** Takes a checked push that is now on disk. */
  take(push: readonly StoredTransaction[], bytes: number): void {
    const appends = this.extendsWith(push);
    for (const transaction of push) this.byId.set(transaction.internalId, transaction);
    if (appends) this.live.push(...[...push].sort((a, b) => a.number - b.number));
    else this.rebuildLive();
    this.bytes += bytes;
  }

  /** `<_id of the latest live transaction>:<count of all>`, the text both sides compare. */
  stateText(): string | undefined {
    const latest = this.live.at(-1);
    return latest && `${latest._id}:${this.byId.size}`;
  }
}
