// Base rounds of cyclic whist schedules and their translation into the mode's
// position tables.
//
// A cyclic schedule for n = 4k + 1 players lives on Z_n: the base round seats
// every non-zero element at one of k tables, element 0 sits out, and round t
// adds t to every seat. For n = 4k it lives on Z_(n-1) plus a fixed point
// (`INFINITY`) that sits at the same seat in every round.
//
// A table [a, b, c, d] means team [a, b] against team [c, d].

/** The fixed point of a schedule for n = 4k; never shifted between rounds. */
export const INFINITY = -1;

export type Table = [number, number, number, number];

/** The modulus of the cyclic group a schedule for n players lives on. */
export function modulusFor(n: number): number {
  return n % 4 === 0 ? n - 1 : n;
}

/**
 * The mode's table for a base round: position 0 of a round's player list is
 * the fixed point for n = 4k and element 0 for n = 4k + 1; the list rotates by
 * one element per round, so position p holds element p - 1 (4k) or p (4k + 1).
 */
export function toPositions(n: number, tables: readonly Table[]): number[] {
  const shift = n % 4 === 0 ? 1 : 0;
  return tables.flat().map((element) => (element === INFINITY ? 0 : element + shift));
}

function mod(x: number, m: number): number {
  return ((x % m) + m) % m;
}

function power(base: number, exponent: number, m: number): number {
  let result = 1;
  let b = mod(base, m);
  for (let e = exponent; e > 0; e >>= 1) {
    if (e & 1) result = (result * b) % m;
    b = (b * b) % m;
  }
  return result;
}

export function isPrime(n: number): boolean {
  if (n < 2) return false;
  for (let d = 2; d * d <= n; d++) if (n % d === 0) return false;
  return true;
}

function primitiveRoot(p: number): number {
  const factors: number[] = [];
  let rest = p - 1;
  for (let d = 2; d * d <= rest; d++) {
    if (rest % d === 0) factors.push(d);
    while (rest % d === 0) rest /= d;
  }
  if (rest > 1) factors.push(rest);
  for (let g = 2; g < p; g++) {
    if (factors.every((f) => power(g, (p - 1) / f, p) !== 1)) return g;
  }
  throw new Error(`no primitive root modulo ${p}`);
}

/**
 * The classical whist schedule on Z_p for a prime p = 4k + 1: with g a
 * primitive root and w = g^k (so w^2 = -1), table i is
 * [g^i, -g^i, w g^i, -w g^i] for i = 0 .. k - 1. Partner differences are
 * 2 g^(i + jk) and opponent differences (1 - w) g^(i + jk), j = 0 .. 3, each
 * taken twice, so every non-zero difference is covered once resp. twice.
 */
export function primeSchedule(p: number): Table[] {
  if (!isPrime(p) || p % 4 !== 1) throw new Error(`${p} is not a prime of the form 4k + 1`);
  const k = (p - 1) / 4;
  const g = primitiveRoot(p);
  const w = power(g, k, p);
  const tables: Table[] = [];
  for (let i = 0; i < k; i++) {
    const x = power(g, i, p);
    const y = (w * x) % p;
    tables.push([x, p - x, y, p - y]);
  }
  return tables;
}

/** Difference class of x in Z_m: x and -x belong to one class, named by the smaller. */
function differenceClass(x: number, m: number): number {
  const r = mod(x, m);
  return Math.min(r, m - r);
}

export interface SearchLimits {
  /** Backtracking steps per attempt before starting afresh. */
  steps: number;
  attempts: number;
  random: () => number;
}

/**
 * Searches a "patterned" schedule: every team is a pair {x, -x}, which makes
 * the partner differences 2x cover Z_m once for free. Two such teams {x, -x}
 * and {y, -y} at one table contribute the opponent difference classes of
 * x + y and x - y, twice each; a schedule is a pairing of the difference
 * classes whose sums and differences are again every class exactly once.
 * For n = 4k the fixed point partners 0 against {y, -y}, which contributes
 * the class of y itself.
 */
export function patternedSchedule(n: number, limits: SearchLimits): Table[] | undefined {
  const m = modulusFor(n);
  const classCount = (m - 1) / 2;
  for (let attempt = 0; attempt < limits.attempts; attempt++) {
    const found = patternedAttempt(n, m, classCount, limits);
    if (found) return found;
  }
  return undefined;
}

function patternedAttempt(n: number, m: number, classCount: number, limits: SearchLimits): Table[] | undefined {
  const matched = new Array<boolean>(classCount + 1).fill(false);
  const used = new Array<boolean>(classCount + 1).fill(false);
  const pairs: [number, number][] = [];
  let steps = 0;
  const fixed = n % 4 === 0;
  let special = 0;
  if (fixed) {
    special = 1 + Math.floor(limits.random() * classCount);
    matched[special] = true;
    used[special] = true;
  }

  const candidates = (x: number): [number, number, number][] => {
    const result: [number, number, number][] = [];
    for (let y = 1; y <= classCount; y++) {
      if (y === x || matched[y]) continue;
      const s = differenceClass(x + y, m);
      const d = differenceClass(x - y, m);
      if (s === d || used[s] || used[d]) continue;
      result.push([y, s, d]);
    }
    return result;
  };

  const search = (): boolean => {
    if (++steps > limits.steps) return false;
    // Most constrained class first.
    let best: number | undefined;
    let bestOptions: [number, number, number][] = [];
    for (let x = 1; x <= classCount; x++) {
      if (matched[x]) continue;
      const options = candidates(x);
      if (best === undefined || options.length < bestOptions.length) {
        best = x;
        bestOptions = options;
        if (options.length === 0) return false;
      }
    }
    if (best === undefined) return true;
    shuffleInPlace(bestOptions, limits.random);
    for (const [y, s, d] of bestOptions) {
      matched[best] = matched[y] = used[s] = used[d] = true;
      pairs.push([best, y]);
      if (search()) return true;
      pairs.pop();
      matched[best] = matched[y] = used[s] = used[d] = false;
      if (steps > limits.steps) return false;
    }
    return false;
  };

  if (!search()) return undefined;
  const tables: Table[] = pairs.map(([x, y]) => [x, m - x, y, m - y]);
  if (fixed) tables.unshift([INFINITY, 0, special, m - special]);
  return tables;
}

function shuffleInPlace<T>(list: T[], random: () => number): void {
  for (let i = list.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [list[i], list[j]] = [list[j]!, list[i]!];
  }
}
