import { seededRandom, type EntryId } from '../core';
import {
  findPairing,
  type AllowedFn,
  type FindPairingOptions,
  type PairingResult,
} from './find-pairing';

const ids = (n: number) => Array.from({ length: n }, (_, i) => 'p' + i);
const anyPair: AllowedFn = () => true;

/**
 * The search written out naively: free partners recounted at every step, no shared state. The bye prune
 * can be switched off to obtain the plain search the fast one must agree with.
 */
function referenceSearch(
  pool: EntryId[],
  allowed: AllowedFn,
  options: FindPairingOptions,
  prune: boolean,
): { result: PairingResult; steps: number } {
  const limit = options.maxSteps ?? 200_000;
  const odd = pool.length % 2 === 1;
  let eligible: Set<EntryId> | undefined;
  if (odd && options.byeCandidates) {
    const inPool = options.byeCandidates.filter((id) => pool.includes(id));
    if (inPool.length > 0) eligible = new Set(inPool);
    else if (options.strictBye) return { result: 'infeasible', steps: 0 };
  }
  const score = options.partnerScore;
  const adjacency = new Map(
    pool.map((a) => {
      const list = pool.filter((b) => b !== a && allowed(a, b));
      return [a, score ? list.sort((x, y) => score(a, x) - score(a, y)) : list];
    }),
  );
  const oddOnes = components(pool, adjacency).filter((c) => c.length % 2 === 1);
  if (oddOnes.length > (odd ? 1 : 0)) return { result: 'infeasible', steps: 0 };

  let total = 0;
  const run = (byeAllowed: Set<EntryId> | undefined): PairingResult => {
    // The bye has to lie in the odd component.
    if (prune && byeAllowed && !oddOnes.flat().some((e) => byeAllowed.has(e))) return 'infeasible';
    let steps = 0;
    let capped = false;
    const taken = new Set<EntryId>();
    const matching: [EntryId, EntryId][] = [];
    let bye: EntryId | undefined;
    const freePartners = (a: EntryId) =>
      (adjacency.get(a) as EntryId[]).filter((b) => !taken.has(b));
    const step = (remaining: number, byeTaken: boolean): boolean => {
      if (++steps > limit) return !(capped = true);
      if (remaining === 0)
        return (
          !options.accept ||
          options.accept(
            matching.map((p) => [...p]),
            bye,
          )
        );
      let chosen = '';
      let fewest = Infinity;
      for (const a of pool) {
        if (taken.has(a)) continue;
        const count = freePartners(a).length;
        if (count < fewest) [chosen, fewest] = [a, count];
      }
      taken.add(chosen);
      for (const partner of freePartners(chosen)) {
        taken.add(partner);
        matching.push([chosen, partner]);
        const hopeless =
          prune && !byeTaken && byeAllowed && [...byeAllowed].every((e) => taken.has(e));
        if (!hopeless && step(remaining - 2, byeTaken)) return true;
        matching.pop();
        taken.delete(partner);
        if (capped) return taken.delete(chosen) && false;
      }
      if (!byeTaken && (!byeAllowed || byeAllowed.has(chosen))) {
        bye = chosen;
        if (step(remaining - 1, true)) return true;
        bye = undefined;
      }
      taken.delete(chosen);
      return false;
    };
    const found = step(pool.length, !odd);
    total += steps;
    if (found) return bye === undefined ? { matching } : { matching, bye };
    return capped ? 'cap-exceeded' : 'infeasible';
  };
  let result = run(eligible);
  if (result === 'infeasible' && eligible && !options.strictBye) result = run(undefined);
  return { result, steps: total };
}

/** The members of each connected component, in pool order of their first member. */
function components(pool: EntryId[], adjacency: Map<EntryId, EntryId[]>): EntryId[][] {
  const seen = new Set<EntryId>();
  const found: EntryId[][] = [];
  for (const start of pool) {
    if (seen.has(start)) continue;
    const members = [start];
    seen.add(start);
    for (let i = 0; i < members.length; i++) {
      for (const b of adjacency.get(members[i] as EntryId) as EntryId[]) {
        if (!seen.has(b)) seen.add(b) && members.push(b);
      }
    }
    found.push(members);
  }
  return found;
}

describe('findPairing', () => {
  it.each<[string, number, AllowedFn, FindPairingOptions, PairingResult]>([
    [
      'pairs in pool order',
      4,
      anyPair,
      {},
      {
        matching: [
          ['p0', 'p1'],
          ['p2', 'p3'],
        ],
      },
    ],
    [
      'tries partners by score',
      4,
      anyPair,
      { partnerScore: (a, b) => -Math.abs(Number(a.slice(1)) - Number(b.slice(1))) },
      {
        matching: [
          ['p0', 'p3'],
          ['p1', 'p2'],
        ],
      },
    ],
    ['gives an odd pool one bye', 3, anyPair, {}, { matching: [['p0', 'p1']], bye: 'p2' }],
    [
      'restricts the bye to the candidates',
      3,
      anyPair,
      { byeCandidates: ['p0'] },
      { matching: [['p1', 'p2']], bye: 'p0' },
    ],
    [
      'refuses a strict bye without a candidate in the pool',
      3,
      anyPair,
      { byeCandidates: ['x'], strictBye: true },
      'infeasible',
    ],
    [
      'lets anyone take a non-strict bye without a candidate',
      3,
      anyPair,
      { byeCandidates: [] },
      { matching: [['p0', 'p1']], bye: 'p2' },
    ],
    [
      'repeats a non-strict search without the candidates',
      3,
      (a, b) => a !== 'p0' && b !== 'p0',
      { byeCandidates: ['p1'] },
      { matching: [['p1', 'p2']], bye: 'p0' },
    ],
    [
      'keeps a strict bye strict',
      3,
      (a, b) => a !== 'p0' && b !== 'p0',
      { byeCandidates: ['p1'], strictBye: true },
      'infeasible',
    ],
    [
      'rejects two odd components at once',
      6,
      (a, b) => a < 'p3' === b < 'p3',
      { maxSteps: 1 },
      'infeasible',
    ],
    [
      'ignores bye rules for an even pool',
      2,
      anyPair,
      { byeCandidates: ['x'], strictBye: true },
      { matching: [['p0', 'p1']] },
    ],
    ['reports a step limit that runs out', 8, anyPair, { maxSteps: 3 }, 'cap-exceeded'],
    [
      'backtracks past rejected pairings',
      4,
      anyPair,
      { accept: (m) => m[0]?.[1] === 'p3' },
      {
        matching: [
          ['p0', 'p3'],
          ['p1', 'p2'],
        ],
      },
    ],
    ['fails when every pairing is rejected', 4, anyPair, { accept: () => false }, 'infeasible'],
    ['pairs an empty pool', 0, anyPair, {}, { matching: [] }],
  ])('%s', (_name, n, allowed, options, expected) => {
    expect(findPairing(ids(n), allowed, options)).toEqual(expected);
  });

  it('takes the entry with the fewest free partners first', () => {
    // p3 may only meet p0, so p0 must not be spent on p1.
    const allowed: AllowedFn = (a, b) =>
      a === 'p3' || b === 'p3' ? a === 'p0' || b === 'p0' : true;
    expect(findPairing(ids(4), allowed)).toEqual({
      matching: [
        ['p3', 'p0'],
        ['p1', 'p2'],
      ],
    });
  });

  it('abandons a restricted bye as soon as its candidate is paired', () => {
    // Only p1 may take the bye, and p0 tries p1 first: without the cut the search explores every pairing
    // of the other 29 entries before it moves on.
    const pool = ids(31);
    const options: FindPairingOptions = {
      byeCandidates: ['p1'],
      strictBye: true,
      stats: { steps: 0 },
    };
    const found = findPairing(pool, anyPair, options);
    expect(found).toMatchObject({ bye: 'p1' });
    expect(options.stats?.steps).toBeLessThan(100);
    expect(referenceSearch(pool, anyPair, options, false).result).toBe('cap-exceeded');
  });

  it.each<[boolean, PairingResult]>([
    [true, 'infeasible'],
    [
      false,
      {
        matching: [
          ['p0', 'p1'],
          ['p2', 'p3'],
        ],
        bye: 'p4',
      },
    ],
  ])('refuses at once a bye restricted to an even component (strict %s)', (strictBye, expected) => {
    // p0-p1 form a component of their own; the bye has to go to one of p2, p3, p4.
    const allowed: AllowedFn = (a, b) => a < 'p2' === b < 'p2';
    const stats = { steps: 0 };
    expect(findPairing(ids(5), allowed, { byeCandidates: ['p0'], strictBye, stats })).toEqual(
      expected,
    );
    expect(stats.steps).toBe(strictBye ? 0 : 4);
  });

  it('agrees with the naive search on random pools, steps included, and with the unbounded plain search', () => {
    const random = seededRandom(42);
    for (let trial = 0; trial < 600; trial++) {
      const n = 1 + Math.floor(random() * 11);
      const pool = ids(n);
      const density = [0.3, 0.55, 0.85][trial % 3] as number;
      const edges = new Set<string>();
      for (const a of pool) for (const b of pool) if (a < b && random() < density) edges.add(a + b);
      const allowed: AllowedFn = (a, b) => edges.has(a < b ? a + b : b + a);
      const weights = new Map(pool.map((id) => [id, Math.floor(random() * 3)]));
      const roll = random();
      const options: FindPairingOptions = {
        byeCandidates: roll < 0.25 ? undefined : pool.filter(() => random() < 0.3),
        strictBye: random() < 0.5,
        // Whole and fractional scores take different sorting paths.
        partnerScore: [
          undefined,
          (a: EntryId, b: EntryId) => (weights.get(a) as number) - (weights.get(b) as number),
          (a: EntryId, b: EntryId) => ((weights.get(a) as number) + (weights.get(b) as number)) / 3,
        ][(trial % 5) % 3],
        accept: random() < 0.3 ? (m) => m.length % 3 !== 1 : undefined,
      };
      const bounded = {
        ...options,
        maxSteps: random() < 0.4 ? 1 + Math.floor(random() * 40) : undefined,
      };
      const stats = { steps: 0 };
      const fast = findPairing(pool, allowed, { ...bounded, stats });
      const reference = referenceSearch(pool, allowed, bounded, true);
      expect(fast, `trial ${trial}`).toEqual(reference.result);
      expect(stats.steps, `trial ${trial}`).toBe(reference.steps);

      const unbounded = { ...options, maxSteps: Number.MAX_SAFE_INTEGER };
      expect(findPairing(pool, allowed, unbounded)).toEqual(
        referenceSearch(pool, allowed, unbounded, false).result,
      );
    }
  });
});
