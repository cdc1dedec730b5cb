/** Half points added to the left and right entry: left wins, right wins, draw. */
export const OUTCOMES: readonly (readonly [number, number])[] = [
  [2, 0],
  [0, 2],
  [1, 1],
];

const SEED_BASE = 12648430;
const SEED_MULTIPLIER = 2654435761;
const LCG_MULTIPLIER = 1664525;
const LCG_INCREMENT = 1013904223;
const TWO_TO_32 = 4294967296;

/**
 * The 32-bit linear congruential generator of the sampled outcomes, seeded from the number of running
 * matches only, so that the same situation always gives the same samples.
 */
export function outcomeGenerator(runningMatches: number): () => number {
  let state = (SEED_BASE ^ Math.imul(runningMatches, SEED_MULTIPLIER)) >>> 0;
  return () => {
    state = (Math.imul(state, LCG_MULTIPLIER) + LCG_INCREMENT) >>> 0;
    return state / TWO_TO_32;
  };
}
