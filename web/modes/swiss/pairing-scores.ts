import type { EntryId, PairingStyle } from '../core';
import { buildDutchModel, dutchDev, valueOf, type NumberOf } from './dutch-model';

/** Lower is preferred. */
export type PairScore = (a: EntryId, b: EntryId) => number;

export interface PartnerScoreInput {
  halfPoints: NumberOf;
  position: NumberOf;
  standingsLength: number;
  pool: readonly EntryId[];
}

/**
 * The order in which partners are tried. The score gap always decides first: the second term stays below
 * the weight of one half point (L - 1 < L for `monrad`; at most 2L - 1 < 2L + 1 for `dutch`).
 */
export function createPartnerScore(style: PairingStyle, input: PartnerScoreInput): PairScore {
  const { halfPoints: hp, position: pos, standingsLength: L } = input;
  const gap = (a: EntryId, b: EntryId) => Math.abs(valueOf(hp, a) - valueOf(hp, b));
  if (style === 'dutch') {
    const model = buildDutchModel(input.pool, hp, pos);
    return (a, b) => gap(a, b) * (2 * L + 1) + dutchDev(model, a, b);
  }
  return (a, b) => gap(a, b) * L + Math.abs(valueOf(pos, a) - valueOf(pos, b));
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
