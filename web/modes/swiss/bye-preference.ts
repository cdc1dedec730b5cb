import type { EntryId, PairingStyle } from '../core';
import { valueOf, type NumberOf } from './dutch-model';
import type { PartnerGraph } from './partner-graph';
import { isPairing, searchPairing, type SearchOptions, type SearchResult } from './pairing-search';

/** Bye candidates tried one by one before the bye is left to the search. */
export const MAX_BYE_PREFERENCE_ATTEMPTS = 8;
export const BYE_PREFERENCE_MAX_STEPS = 20_000;

/** A search in which only `candidate` may take the bye. */
export function probeForcedByeOn(
  graph: PartnerGraph,
  candidate: number,
  options: SearchOptions,
): SearchResult {
  return searchPairing(graph, {
    ...options,
    byeCandidates: [candidate],
    strictBye: true,
    maxSteps: BYE_PREFERENCE_MAX_STEPS,
  });
}

/** The first of the preferred bye entries that leaves the rest pairable; else the search as asked. */
export function searchWithByePreferenceOn(
  graph: PartnerGraph,
  byeOrder: readonly number[],
  options: SearchOptions,
): SearchResult {
  for (const candidate of byeOrder.slice(0, MAX_BYE_PREFERENCE_ATTEMPTS)) {
    const probe = probeForcedByeOn(graph, candidate, options);
    if (isPairing(probe)) return probe;
  }
  return searchPairing(graph, options);
}

export interface ByeOrderInput {
  byeCandidates: readonly EntryId[];
  entries: readonly EntryId[];
  byeCount: NumberOf;
  position: NumberOf;
}

export interface ByeOrders {
  /** Entries without a bye, lowest ranked first. */
  strictByeOrder: EntryId[];
  /** Everyone: fewest byes first, lowest ranked first among equals. */
  nonStrictByeOrder: EntryId[];
}

/** Both pairing styles give the bye in the same order. */
export function createByeOrders(_style: PairingStyle, input: ByeOrderInput): ByeOrders {
  const { byeCount, position } = input;
  return {
    strictByeOrder: [...input.byeCandidates].reverse(),
    nonStrictByeOrder: [...input.entries].sort(
      (a, b) =>
        valueOf(byeCount, a) - valueOf(byeCount, b) || valueOf(position, b) - valueOf(position, a),
    ),
  };
}
