/** 2^ceil(log2 n), clamped to [lowest, highest]; n of 0 or less gives lowest. */
export function nextPowerOfTwo(n: number, lowest = 1, highest = Number.MAX_SAFE_INTEGER): number {
  let power = 1;
  while (power < n) power *= 2;
  return Math.min(Math.max(power, lowest), highest);
}

/** Two-decimal rounding of every shown figure; the epsilon makes 1.005 give 1.01. */
export function roundTo2Decimals(value: number): number {
  return Math.round(100 * (value + Number.EPSILON)) / 100;
}
