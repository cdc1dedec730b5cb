import {
  matchEntryIds,
  type EntryId,
  type IdRound,
  type IdRounds,
  type PairingStyle,
} from '../core';
import type { MatchHistory } from '../history';
import {
  createByeOrders,
  MAX_BYE_PREFERENCE_ATTEMPTS,
  probeForcedByeOn,
  searchWithByePreferenceOn,
} from './bye-preference';
import { improveClosenessOfIndices } from './closeness';
import { PoolIndex } from './find-pairing';
import { isCompleteRound } from './complete-round';
import { MetTable } from './met-table';
import {
  buildBandGraph,
  buildPartnerGraph,
  withoutPartners,
  type IndexScore,
  type PartnerGraph,
} from './partner-graph';
import { createIndexClosenessCost, createIndexPartnerScore } from './pairing-scores';
import {
  isPairing,
  searchPairing,
  type IndexPairing,
  type SearchOptions,
  type SearchResult,
  type SearchStats,
} from './pairing-search';

export const LOOKAHEAD_MAX_STEPS = 20_000;
export const FALLBACK_MAX_STEPS = 800_000;
/** "cap-exceeded" results a pass tolerates; the next one ends the pass. */
export const CAP_EXCEEDED_PER_PASS = 2;

export interface CompleteMatchingOptions {
  /** Given when the round must leave a further round possible for all of them. */
  allEntries?: readonly EntryId[];
  style?: PairingStyle;
  stats?: SearchStats;
}

type IndexAccept = (pairing: IndexPairing) => boolean;

/**
 * One round for the entries: pairs, then the bye. Tries the preferred byes and the narrowest score gaps
 * first, with and then without the lookahead, and falls back to any pairing without a rematch. An empty list
 * means that no such pairing exists.
 */
export function completeMatching(
  entries: readonly EntryId[],
  history: MatchHistory,
  idRounds: IdRounds,
  options: CompleteMatchingOptions = {},
): IdRound {
  return new MatchingRun(entries, history, idRounds, options).run();
}

/**
 * Rejects a pairing after which the whole field could not be paired again without a rematch.
 *
 * The check fails only when no such next round exists (a pairing that exists is always found, or the step
 * limit runs out, which also passes). So the last next round found is kept as a witness: while it shares no
 * pair with the pairing being checked, the pairing passes without a search. The closeness sweeps change two
 * matches at a time, so most of their checks end there, and most of the others end with the witness
 * mended: each pair it shares is exchanged with another of its pairs, both new pairs allowed.
 */
export class Lookahead {
  private readonly size: number;
  private readonly met: MetTable;
  private base?: PartnerGraph;
  private readonly toAll: Int32Array;
  private readonly partnerOf: Int32Array;
  /** Partner of every entry in the last next round found; -1 for none. */
  private readonly witness: Int32Array;
  private hasWitness = false;

  constructor(
    all: readonly EntryId[],
    entries: readonly EntryId[],
    history: MatchHistory,
    private readonly stats: SearchStats | undefined,
    /** The met table of `entries`, taken over when they are all the entries in the same order. */
    metOfEntries?: MetTable,
  ) {
    const size = (this.size = all.length);
    const same = all.length === entries.length && all.every((id, i) => id === entries[i]);
    this.met = same && metOfEntries ? metOfEntries : new MetTable(all, history);
    const allIndex = new Map(all.map((id, i) => [id, i]));
    this.toAll = Int32Array.from(entries, (id) => allIndex.get(id) ?? -1);
    this.partnerOf = new Int32Array(size);
    this.witness = new Int32Array(size);
  }

  readonly accepts: IndexAccept = (pairing) => {
    const partnerOf = this.partnerOf.fill(-1);
    for (let k = 0; k < pairing.left.length; k++) {
      const a = this.toAll[pairing.left[k] as number] as number;
      const b = this.toAll[pairing.right[k] as number] as number;
      if (a < 0 || b < 0) continue;
      partnerOf[a] = b;
      partnerOf[b] = a;
    }
    if (this.hasWitness ? this.mendWitness() : this.pairGreedily()) return true;
    const found = searchPairing(withoutPartners(this.baseGraph(), partnerOf), {
      maxSteps: LOOKAHEAD_MAX_STEPS,
      stats: this.stats,
    });
    if (isPairing(found)) this.keepWitness(found);
    return found !== 'infeasible';
  };

  /** Entries that have not met may meet in the next round unless the pairing being checked pairs them. */
  private mayMeet(a: number, b: number): boolean {
    return a !== b && !this.met.met(a, b) && this.partnerOf[a] !== b;
  }

  /**
   * Exchanges every witness pair that the pairing being checked also has with another witness pair
   * whose two entries may meet theirs crosswise; false, with the witness left unusable, when one cannot be.
   */
  private mendWitness(): boolean {
    const { witness, partnerOf, size } = this;
    for (let a = 0; a < size; a++) {
      const b = witness[a] as number;
      if (b < a || partnerOf[a] !== b) continue;
      if (!this.exchange(a, b)) {
        this.hasWitness = false;
        return false;
      }
    }
    return true;
  }

  /**
   * A first witness without a search: each entry in turn meets the next free one it may meet, and the few
   * left over are placed by exchange. False when some cannot be.
   */
  private pairGreedily(): boolean {
    const { witness, size } = this;
    witness.fill(-1);
    for (let a = 0; a < size; a++) {
      if (witness[a] !== -1) continue;
      for (let b = a + 1; b < size; b++) {
        if (witness[b] !== -1 || !this.mayMeet(a, b)) continue;
        witness[a] = b;
        witness[b] = a;
        break;
      }
    }
    let waiting = -1;
    for (let a = 0; a < size; a++) {
      if (witness[a] !== -1) continue;
      if (waiting < 0) waiting = a;
      else if (this.exchange(waiting, a)) waiting = -1;
      else return false;
    }
    // One entry is left over only in an odd field, whose bye anyone may take.
    this.hasWitness = true;
    return true;
  }

  /**
   * Takes a witness pair (c, d) apart so that a meets c and b meets d (or d and c), both allowed; a and b
   * are either a shared pair of the witness or two entries it leaves unpaired.
   */
  private exchange(a: number, b: number): boolean {
    const witness = this.witness;
    for (let c = 0; c < this.size; c++) {
      const d = witness[c] as number;
      if (d < 0 || c === a || c === b || d === a || d === b) continue;
      if (!this.mayMeet(a, c) || !this.mayMeet(b, d)) continue;
      [witness[a], witness[c], witness[b], witness[d]] = [c, a, d, b];
      return true;
    }
    return false;
  }

  private baseGraph(): PartnerGraph {
    const { size, met } = this;
    this.base ??= buildPartnerGraph(size, (a, b) => !met.met(a, b));
    return this.base;
  }

  private keepWitness(next: IndexPairing): void {
    this.witness.fill(-1);
    for (let k = 0; k < next.left.length; k++) {
      this.witness[next.left[k] as number] = next.right[k] as number;
      this.witness[next.right[k] as number] = next.left[k] as number;
    }
    this.hasWitness = true;
  }
}

class MatchingRun {
  private readonly n: number;
  private readonly pool: PoolIndex;
  private readonly style: PairingStyle;
  private readonly hpOf = new Map<EntryId, number>();
  private readonly posOf = new Map<EntryId, number>();
  private readonly hp: Int32Array;
  private readonly met: MetTable;
  private readonly maxHalfPoints: number;
  private readonly odd: boolean;
  private readonly noBye: number[];
  private readonly lookahead?: Lookahead;
  private readonly stats?: SearchStats;
  /** The order in which partners are tried. */
  private readonly partnerScore: IndexScore;
  private readonly gapGraphs: PartnerGraph[] = [];
  /** Per entry, the entries of the pool it met. */
  private opponents?: Int32Array[];
  /** Score groups known to be odd components of the graph of equal scores. */
  private connectedOddGroups?: number;
  /** The distinct half points of the pool. */
  private scores?: Set<number>;
  private byeGap = 0;
  private strictByeOrder: number[] = [];
  private nonStrictByeOrder: number[] = [];

  constructor(
    private readonly entries: readonly EntryId[],
    history: MatchHistory,
    idRounds: IdRounds,
    options: CompleteMatchingOptions,
  ) {
    const n = entries.length;
    this.n = n;
    this.pool = new PoolIndex(entries);
    this.style = options.style ?? 'monrad';
    this.stats = options.stats;
    entries.forEach((id, i) => {
      this.posOf.set(id, i);
      this.hpOf.set(id, Math.round(2 * (history.points.get(id) ?? 0)));
    });
    this.hp = Int32Array.from(entries, (id) => this.hpOf.get(id) as number);
    this.maxHalfPoints = Math.max(0, ...this.hp);
    this.met = new MetTable(entries, history);
    this.odd = n % 2 === 1;
    const noByeIds = getEntriesWithNoByes(entries, idRounds);
    this.noBye = this.pool.indicesOf(noByeIds);
    if (options.allEntries) {
      this.lookahead = new Lookahead(options.allEntries, entries, history, this.stats, this.met);
    }
    if (this.odd) this.prepareByes(noByeIds, history, idRounds);

    this.partnerScore = createIndexPartnerScore(this.style, {
      halfPoints: this.hpOf,
      position: this.posOf,
      standingsLength: n,
      pool: entries,
    });
  }

  run(): IdRound {
    const accepts: (IndexAccept | undefined)[] = this.lookahead
      ? [this.lookahead.accepts, undefined]
      : [undefined];
    for (const accept of accepts) {
      const found = this.schedule(accept);
      if (found) return found;
    }
    return this.fallback();
  }

  private prepareByes(noBye: readonly EntryId[], history: MatchHistory, idRounds: IdRounds): void {
    const played = new Map<EntryId, number>();
    for (const round of idRounds) {
      for (const match of round) {
        for (const id of new Set(matchEntryIds(match))) played.set(id, (played.get(id) ?? 0) + 1);
      }
    }
    const mostPlayed = Math.max(0, ...this.entries.map((id) => played.get(id) ?? 0));
    this.byeGap = Math.max(2, Math.round(0.8 * mostPlayed));
    const byeCount = new Map(
      this.entries.map((id) => [id, history.entryStats.get(id)?.byeCount ?? 0]),
    );
    const orders = createByeOrders(this.style, {
      byeCandidates: noBye,
      entries: this.entries,
      byeCount,
      position: this.posOf,
    });
    this.strictByeOrder = this.pool.indicesOf(orders.strictByeOrder);
    this.nonStrictByeOrder = this.pool.indicesOf(orders.nonStrictByeOrder);
  }

  /** With an even count no bye is placed, so a strict and a non-strict pass would search alike. */
  private passes(): boolean[] {
    if (this.odd && this.noBye.length > 0) return [true, false];
    return [false];
  }

  private schedule(accept: IndexAccept | undefined): IdRound | undefined {
    for (const strict of this.passes()) {
      const found =
        (this.odd && this.byePreferencePhase(strict, accept)) || this.gapPhase(strict, accept);
      if (found) return found;
    }
    return undefined;
  }

  /** A preferred bye entry at a modest score gap comes before a narrower gap with another bye. */
  private byePreferencePhase(
    strict: boolean,
    accept: IndexAccept | undefined,
  ): IdRound | undefined {
    const order = strict ? this.strictByeOrder : this.nonStrictByeOrder;
    const widest = Math.min(this.byeGap, this.maxHalfPoints);
    for (const candidate of order.slice(0, MAX_BYE_PREFERENCE_ATTEMPTS)) {
      for (let gap = 0; gap <= widest; gap++) {
        if (this.unpairableAt(gap)) continue;
        // A gap that adds no pair probes the graph that just failed.
        if (gap > 0 && this.gapGraph(gap) === this.gapGraph(gap - 1)) continue;
        const found = probeForcedByeOn(this.gapGraph(gap), candidate, {
          accept,
          stats: this.stats,
        });
        if (isPairing(found)) return this.finish(found, gap, accept);
      }
    }
    return undefined;
  }

  private gapPhase(strict: boolean, accept: IndexAccept | undefined): IdRound | undefined {
    const order = strict ? this.strictByeOrder : this.nonStrictByeOrder;
    let capped = 0;
    let last: { graph: PartnerGraph; byPreference: boolean; found: SearchResult } | undefined;
    for (let gap = 0; gap <= this.maxHalfPoints; gap++) {
      const options: SearchOptions = {
        byeCandidates: this.noBye,
        strictBye: strict,
        accept,
        stats: this.stats,
      };
      if (this.unpairableAt(gap)) continue;
      const graph = this.gapGraph(gap);
      const byPreference = this.odd && gap > this.byeGap;
      // The same search on the same graph ends as the last one did.
      const repeated = last?.graph === graph && last.byPreference === byPreference;
      const found: SearchResult = repeated
        ? last!.found
        : byPreference
          ? searchWithByePreferenceOn(graph, order, options)
          : searchPairing(graph, options);
      last = { graph, byPreference, found };
      if (isPairing(found)) return this.finish(found, gap, accept);
      if (found === 'cap-exceeded' && ++capped > CAP_EXCEEDED_PER_PASS) break;
    }
    return undefined;
  }

  private fallback(): IdRound {
    const graph = buildPartnerGraph(this.n, (a, b) => !this.met.met(a, b));
    const found = searchPairing(graph, { maxSteps: FALLBACK_MAX_STEPS, stats: this.stats });
    return isPairing(found) ? this.toRound(found.left, found.right, found.bye) : [];
  }

  /**
   * Entries may meet when they have not met and their scores differ by at most `gap` half points. Where no
   * two scores differ by exactly `gap` (odd gaps in a field without draws), it is the graph of `gap - 1`.
   */
  private gapGraph(gap: number): PartnerGraph {
    let graph = this.gapGraphs[gap];
    if (!graph && gap > 0 && !this.scoresDifferBy(gap)) {
      graph = this.gapGraph(gap - 1);
      this.gapGraphs[gap] = graph;
    }
    if (!graph) {
      const opponents = (this.opponents ??= this.met.opponents());
      graph = buildBandGraph(
        this.n,
        { value: this.hp, band: gap },
        (v) => opponents[v] as Int32Array,
        this.partnerScore,
      );
      this.gapGraphs[gap] = graph;
    }
    return graph;
  }

  /**
   * Whether every search at this gap ends before it begins, known without building its graph, which in a
   * large field is most of what a failed gap costs: the gap pairs equal scores only, and more score groups
   * than the bye can take are odd and connected, so the graph has too many odd components to be paired.
   */
  private unpairableAt(gap: number): boolean {
    for (let d = 1; d <= gap; d++) if (this.scoresDifferBy(d)) return false;
    this.connectedOddGroups ??= this.countConnectedOddGroups();
    return this.connectedOddGroups > (this.odd ? 1 : 0);
  }

  /**
   * Score groups of odd size in which every entry has met at most half of the others: any two of them who
   * have not met then share a partner, so the group is one component of the graph of equal scores.
   */
  private countConnectedOddGroups(): number {
    const opponents = (this.opponents ??= this.met.opponents());
    const sizes = new Map<number, number>();
    for (const score of this.hp) sizes.set(score, (sizes.get(score) ?? 0) + 1);
    const mostMet = new Map<number, number>();
    this.hp.forEach((score, v) => {
      let met = 0;
      for (const u of opponents[v] as Int32Array) if (this.hp[u] === score) met++;
      mostMet.set(score, Math.max(mostMet.get(score) ?? 0, met));
    });
    let count = 0;
    for (const [score, size] of sizes) {
      if (size % 2 === 1 && 2 * (mostMet.get(score) as number) <= size - 1) count++;
    }
    return count;
  }

  private scoresDifferBy(gap: number): boolean {
    const scores = (this.scores ??= new Set(this.hp));
    for (const score of scores) if (scores.has(score + gap)) return true;
    return false;
  }

  /** Polishes a found pairing under the rules that found it and appends the bye. */
  private finish(found: IndexPairing, gap: number, accept: IndexAccept | undefined): IdRound {
    const { met, hp } = this;
    const polished = improveClosenessOfIndices(
      found,
      (a, b) => Math.abs((hp[a] as number) - (hp[b] as number)) <= gap && !met.met(a, b),
      hp,
      this.closenessCost(found.bye),
      accept && ((pairs) => accept({ left: pairs.left, right: pairs.right, bye: found.bye })),
    );
    return this.toRound(polished.left, polished.right, found.bye);
  }

  /** The cost of two paired entries; the sweeps ask only for pairs of the matches they compare. */
  private closenessCost(bye: number): (a: number, b: number) => number {
    const { entries } = this;
    return createIndexClosenessCost(this.style, {
      position: this.posOf,
      halfPoints: this.hpOf,
      pool: entries.filter((_, i) => i !== bye),
      entries,
    });
  }

  private toRound(left: Int32Array, right: Int32Array, bye: number): IdRound {
    const at = (i: number) => this.entries[i] as EntryId;
    const round: IdRound = Array.from(left, (l, k) => [at(l), at(right[k] as number)]);
    if (bye >= 0) round.push([at(bye)]);
    isCompleteRound(round, this.n);
    return round;
  }
}

/** The entries that never had a bye, in the given order. */
export function getEntriesWithNoByes(entries: readonly EntryId[], idRounds: IdRounds): EntryId[] {
  const hadBye = new Set<EntryId>();
  for (const round of idRounds) {
    for (const match of round)
      if (match.length === 1) matchEntryIds(match).forEach((id) => hadBye.add(id));
  }
  return entries.filter((id) => !hadBye.has(id));
}
