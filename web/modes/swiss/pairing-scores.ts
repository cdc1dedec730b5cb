import type { EntryId, PairingStyle } from '../core';
import {
  buildDutchModel,
  dutchDev,
  dutchDeviation,
  valueOf,
  type DutchEntry,
  type NumberOf,
} from './dutch-model';
import type { IndexScore } from './partner-graph';

/** Lower is preferred. */
export type PairScore = (a: EntryId, b: EntryId) => number;

export interface PartnerScoreInput {
  halfPoints: NumberOf;
  position: NumberOf;
  standingsLength: number;
  pool: readonly EntryId[];
}

// The score gap always decides first: the second term stays below the weight of one half point
// (L - 1 < L for `monrad`; at most 2L - 1 < 2L + 1 for `dutch`).
const monradPartnerScore = (gap: number, distance: number, L: number) => gap * L + distance;
const dutchPartnerScore = (gap: number, deviation: number, L: number) =>
  gap * (2 * L + 1) + deviation;

/** The order in which partners are tried. */
export function createPartnerScore(style: PairingStyle, input: PartnerScoreInput): PairScore {
  const { halfPoints: hp, position: pos, standingsLength: L } = input;
  const gap = (a: EntryId, b: EntryId) => Math.abs(valueOf(hp, a) - valueOf(hp, b));
  if (style === 'dutch') {
    const model = buildDutchModel(input.pool, hp, pos);
    return (a, b) => dutchPartnerScore(gap(a, b), dutchDev(model, a, b), L);
  }
  return (a, b) => monradPartnerScore(gap(a, b), Math.abs(valueOf(pos, a) - valueOf(pos, b)), L);
}

/**
 * `createPartnerScore` over the indices of the pool, with every value looked up once beforehand: the draw
 * scores every allowed pair of the pool to sort the partner lists.
 */
export function createIndexPartnerScore(style: PairingStyle, input: PartnerScoreInput): IndexScore {
  const { hp, pos } = valuesByIndex(input.pool, input);
  const L = input.standingsLength;
  const gap = (a: number, b: number) => Math.abs((hp[a] as number) - (hp[b] as number));
  if (style === 'dutch') {
    const { entries, poolSize } = dutchEntriesByIndex(input.pool, input);
    return (a, b) =>
      dutchPartnerScore(
        gap(a, b),
        dutchDeviation(entries[a] as DutchEntry, entries[b] as DutchEntry, poolSize),
        L,
      );
  }
  return (a, b) =>
    monradPartnerScore(gap(a, b), Math.abs((pos[a] as number) - (pos[b] as number)), L);
}

export interface ClosenessCostInput {
  position: NumberOf;
  halfPoints: NumberOf;
  pool: readonly EntryId[];
}

/** How far apart in the standings two partners are; the closeness sweeps lower its sum. */
export function createClosenessCost(style: PairingStyle, input: ClosenessCostInput): PairScore {
  const pos = input.position;
  if (style === 'dutch') {
    const model = buildDutchModel(input.pool, input.halfPoints, pos);
    return (a, b) => dutchDev(model, a, b) ** 2;
  }
  return (a, b) => (valueOf(pos, a) - valueOf(pos, b)) ** 2;
}

/**
 * `createClosenessCost` over the indices of `entries`, with the Dutch model built over the pool (entries
 * outside it, such as the bye, must not be scored).
 */
export function createIndexClosenessCost(
  style: PairingStyle,
  input: ClosenessCostInput & { entries: readonly EntryId[] },
): IndexScore {
  if (style === 'dutch') {
    const model = buildDutchModel(input.pool, input.halfPoints, input.position);
    const entries = input.entries.map((id) => model.entries.get(id));
    return (a, b) => {
      const [ea, eb] = [entries[a], entries[b]];
      if (!ea || !eb) throw new Error('dutchDev: entry is not part of the model pool');
      return dutchDeviation(ea, eb, model.poolSize) ** 2;
    };
  }
  const { pos } = valuesByIndex(input.entries, {
    halfPoints: input.halfPoints,
    position: input.position,
  });
  return (a, b) => ((pos[a] as number) - (pos[b] as number)) ** 2;
}

function valuesByIndex(
  ids: readonly EntryId[],
  input: { halfPoints: NumberOf; position: NumberOf },
) {
  return {
    hp: Float64Array.from(ids, (id) => valueOf(input.halfPoints, id)),
    pos: Float64Array.from(ids, (id) => valueOf(input.position, id)),
  };
}

function dutchEntriesByIndex(pool: readonly EntryId[], input: PartnerScoreInput) {
  const model = buildDutchModel(pool, input.halfPoints, input.position);
  return {
    entries: pool.map((id) => model.entries.get(id) as DutchEntry),
    poolSize: model.poolSize,
  };
}
