import type { EntryId, IdRound, IdRounds, PairingStyle, Winners } from '../core';
import { MatchHistory } from '../history';
import {
  BYE_PREFERENCE_MAX_STEPS,
  createByeOrders,
  MAX_BYE_PREFERENCE_ATTEMPTS,
  probeForcedByeOn,
  searchWithByePreferenceOn,
} from './bye-preference';
import { improveStandingsCloseness, MAX_CLOSENESS_SWEEPS } from './closeness';
import {
  completeMatching,
  getEntriesWithNoByes,
  type CompleteMatchingOptions,
} from './complete-matching';
import { isCompleteRound, sortMatchesByStandings } from './complete-round';
import {
  PoolIndex,
  type AllowedFn,
  type FindPairingOptions,
  type PairingResult,
} from './find-pairing';
import { buildGraph, updateGraphRatings } from './pairing-graph';

/** The swiss round generator. */
export class SwissPairing {
  static readonly MAX_BYE_PREFERENCE_ATTEMPTS = MAX_BYE_PREFERENCE_ATTEMPTS;
  static readonly BYE_PREFERENCE_MAX_STEPS = BYE_PREFERENCE_MAX_STEPS;
  static readonly MAX_CLOSENESS_SWEEPS = MAX_CLOSENESS_SWEEPS;

  /** One round for the entries from their results so far, ordered by the standings. */
  static calculateSwissSystem(
    entries: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    options: CompleteMatchingOptions = {},
  ): Promise<IdRound> {
    if (idRounds.length === 0) {
      return Promise.resolve(SwissPairing.firstRound(entries, options.style ?? 'monrad'));
    }
    const history = new MatchHistory(entries, idRounds, winners, 1);
    const round = completeMatching(entries, history, idRounds, options);
    return Promise.resolve(sortMatchesByStandings(round, entries));
  }

  /** `monrad`: 1-2, 3-4, ...; `dutch`: the top half against the bottom half. An odd last entry has the bye. */
  static firstRound(entries: readonly EntryId[], style: PairingStyle): IdRound {
    const half = Math.floor(entries.length / 2);
    const at = (i: number) => entries[i] as EntryId;
    const round: IdRound = [];
    for (let i = 0; i < half; i++)
      round.push(style === 'dutch' ? [at(i), at(half + i)] : [at(2 * i), at(2 * i + 1)]);
    if (entries.length % 2 === 1) round.push([at(entries.length - 1)]);
    return round;
  }

  static completeMatching = completeMatching;
  static getEntriesWithNoByes = getEntriesWithNoByes;
  static sortMatchesByStandings = sortMatchesByStandings;
  static isCompleteRound = isCompleteRound;
  static improveStandingsCloseness = improveStandingsCloseness;
  static createByeOrders = createByeOrders;
  static buildGraph = buildGraph;
  static updateGraphRatings = updateGraphRatings;

  /** The first preferred bye entry that leaves the others pairable; else `findPairing` as asked. */
  static searchWithByePreference(
    pool: readonly EntryId[],
    allowed: AllowedFn,
    byeOrder: readonly EntryId[],
    options: FindPairingOptions = {},
  ): PairingResult {
    const index = new PoolIndex(pool);
    const graph = index.graph(allowed, options.partnerScore);
    return index.toIds(
      searchWithByePreferenceOn(graph, index.indicesOf(byeOrder), index.searchOptions(options)),
    );
  }

  /** A search in which only `candidate` may take the bye. */
  static probeForcedBye(
    pool: readonly EntryId[],
    allowed: AllowedFn,
    candidate: EntryId,
    options: FindPairingOptions = {},
  ): PairingResult {
    const index = new PoolIndex(pool);
    const graph = index.graph(allowed, options.partnerScore);
    return index.toIds(
      probeForcedByeOn(graph, index.indexOf(candidate), index.searchOptions(options)),
    );
  }
}
