import type { EntryPair } from './find-pairing';
import { seededRandom } from '../core';
import {
  improveClosenessOfIndices,
  improveStandingsCloseness,
  MAX_CLOSENESS_SWEEPS,
} from './closeness';
import { findGapCycle, leastPossibleGap } from './gap-cycles';
import type { IndexPairs, IndexPredicate, IndexScore } from './partner-graph';

const ids = ['a', 'b', 'c', 'd'];
const pos = new Map(ids.map((id, i) => [id, i]));
const flat = new Map(ids.map((id) => [id, 2]));
const anyPair = () => true;

describe('improveStandingsCloseness', () => {
  it.each<
    [string, EntryPair[], Map<string, number>, (a: string, b: string) => boolean, EntryPair[]]
  >([
    [
      'brings partners closer in the standings',
      [
        ['a', 'd'],
        ['b', 'c'],
      ],
      flat,
      anyPair,
      [
        ['a', 'b'],
        ['d', 'c'],
      ],
    ],
    [
      'narrows score gaps first',
      [
        ['a', 'c'],
        ['b', 'd'],
      ],
      new Map([
        ['a', 2],
        ['b', 2],
        ['c', 0],
        ['d', 0],
      ]),
      anyPair,
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    [
      'swaps only into allowed pairs',
      [
        ['a', 'c'],
        ['b', 'd'],
      ],
      new Map([
        ['a', 2],
        ['b', 2],
        ['c', 0],
        ['d', 0],
      ]),
      (x, y) => !(x === 'a' && y === 'b') && !(x === 'b' && y === 'a'),
      [
        ['a', 'c'],
        ['b', 'd'],
      ],
    ],
    [
      'keeps a pairing that is already closest',
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
      flat,
      anyPair,
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
  ])('%s', (_name, pairs, hp, allowed, expected) => {
    expect(improveStandingsCloseness(pairs, allowed, hp, pos)).toEqual(expected);
  });

  it('stops with the pairs as they were when the accept rejects a swap', () => {
    const accept = vi.fn(() => false);
    expect(
      improveStandingsCloseness(
        [
          ['a', 'd'],
          ['b', 'c'],
        ],
        anyPair,
        flat,
        pos,
        accept,
      ),
    ).toEqual([
      ['a', 'd'],
      ['b', 'c'],
    ]);
    expect(accept).toHaveBeenCalledWith([
      ['a', 'b'],
      ['d', 'c'],
    ]);
  });

  it('uses the given cost', () => {
    const far = (x: string, y: string) => -(((pos.get(x) as number) - (pos.get(y) as number)) ** 2);
    expect(
      improveStandingsCloseness(
        [
          ['a', 'b'],
          ['c', 'd'],
        ],
        anyPair,
        flat,
        pos,
        undefined,
        far,
      ),
    ).toEqual([
      ['a', 'd'],
      ['b', 'c'],
    ]);
  });
});

describe('improveClosenessOfIndices', () => {
  /** Every sweep compares all re-pairings afresh; a ring is looked for as the polishing does. */
  function naiveSweeps(
    pairs: IndexPairs,
    allowed: IndexPredicate,
    hp: Float64Array,
    cost: IndexScore,
  ) {
    let current = Array.from(pairs.left, (l, k) => [l, pairs.right[k] as number]);
    const gap = (a: number, b: number) => Math.abs((hp[a] as number) - (hp[b] as number));
    const asPairs = () => ({
      left: Int32Array.from(current, (p) => p[0] as number),
      right: Int32Array.from(current, (p) => p[1] as number),
    });
    let noRingAt = Infinity;
    for (let sweep = 0; sweep < MAX_CLOSENESS_SWEEPS; sweep++) {
      const total = current.reduce((s, [a, b]) => s + gap(a as number, b as number), 0);
      const ringAllowed = total > leastPossibleGap(pairs, hp) && total < noRingAt;
      const ring = ringAllowed ? findGapCycle(asPairs(), allowed, hp) : undefined;
      let best:
        { i: number; j: number; next: number[][]; point: number; close: number } | undefined;
      current.forEach(([e, f], i) =>
        current.slice(i + 1).forEach(([g, h], offset) => {
          const j = i + 1 + offset;
          for (const next of [
            [
              [e, g],
              [f, h],
            ],
            [
              [e, h],
              [f, g],
            ],
          ] as number[][][]) {
            if (!next.every(([a, b]) => allowed(a as number, b as number))) continue;
            const before = [current[i], current[j]] as number[][];
            const sum = (ps: number[][], of: IndexScore) =>
              ps.reduce((s, [a, b]) => s + of(a as number, b as number), 0);
            const point = sum(before, gap) - sum(next, gap);
            const close = sum(before, cost) - sum(next, cost);
            if (point < 0 || (point === 0 && close <= 0)) continue;
            if (best && (point < best.point || (point === best.point && close <= best.close)))
              continue;
            best = { i, j, next, point, close };
          }
        }),
      );
      if (!best || best.point === 0) {
        if (ring) {
          current = Array.from(ring.left, (l, k) => [l, ring.right[k] as number]);
          continue;
        }
        if (ringAllowed) noRingAt = total;
      }
      if (!best) break;
      const { i, j, next } = best;
      current = current.map((p, k) =>
        k === i ? (next[0] as number[]) : k === j ? (next[1] as number[]) : p,
      );
    }
    return current;
  }

  it('keeps its table of swaps in step with sweeps computed afresh', () => {
    const random = seededRandom(9);
    for (let trial = 0; trial < 300; trial++) {
      const m = 1 + Math.floor(random() * 10);
      const order = Array.from({ length: 2 * m }, (_, i) => i).sort(() => random() - 0.5);
      const pairs = {
        left: Int32Array.from({ length: m }, (_, k) => order[2 * k] as number),
        right: Int32Array.from({ length: m }, (_, k) => order[2 * k + 1] as number),
      };
      const hp = Float64Array.from({ length: 2 * m }, () => Math.floor(random() * 4));
      const banned = new Set(Array.from({ length: m }, () => Math.floor(random() * 4 * m * m)));
      const allowed = (a: number, b: number) =>
        !banned.has(Math.min(a, b) * 2 * m + Math.max(a, b));
      const cost = (a: number, b: number) => (a - b) ** 2 % 7;
      const fast = improveClosenessOfIndices(pairs, allowed, hp, cost);
      expect(
        Array.from(fast.left, (l, k) => [l, fast.right[k]]),
        `trial ${trial}`,
      ).toEqual(naiveSweeps(pairs, allowed, hp, cost));
    }
  });

  // x1 and x2 (1 half point) have met, y1 and y2 have 0, z1 and z2 have 1: no swap of two matches lowers
  // the total of 2, but a ring of all three brings it to 0.
  const ringCase = {
    pairs: { left: Int32Array.from([0, 2, 4]), right: Int32Array.from([1, 3, 5]) },
    hp: Float64Array.from([1, 0, 1, 0, 1, 1]),
    allowed: (a: number, b: number) => !(Math.min(a, b) === 0 && Math.max(a, b) === 2),
  };
  const totalGap = (p: IndexPairs, hp: Float64Array) =>
    Array.from(p.left).reduce(
      (s, l, k) => s + Math.abs((hp[l] as number) - (hp[p.right[k] as number] as number)),
      0,
    );

  it('re-pairs three matches in a ring where no swap of two lowers the total gap', () => {
    const { pairs, hp, allowed } = ringCase;
    const polished = improveClosenessOfIndices(pairs, allowed, hp, () => 0);
    expect(totalGap(polished, hp)).toBe(0);
    expect([...polished.left, ...polished.right].sort()).toEqual([0, 1, 2, 3, 4, 5]);
    const rejected = improveClosenessOfIndices(
      pairs,
      allowed,
      hp,
      () => 0,
      () => false,
    );
    expect(rejected).toEqual(pairs);
  });

  it('a ring found re-pairs the same entries with allowed pairs and a lower total gap', () => {
    const random = seededRandom(5);
    let found = 0;
    for (let trial = 0; trial < 300; trial++) {
      const m = 2 + Math.floor(random() * 8);
      const order = Array.from({ length: 2 * m }, (_, i) => i).sort(() => random() - 0.5);
      const pairs = {
        left: Int32Array.from({ length: m }, (_, k) => order[2 * k] as number),
        right: Int32Array.from({ length: m }, (_, k) => order[2 * k + 1] as number),
      };
      const hp = Float64Array.from({ length: 2 * m }, () => Math.floor(random() * 3));
      const banned = new Set(Array.from({ length: 2 * m }, () => Math.floor(random() * 4 * m * m)));
      const allowed = (a: number, b: number) =>
        !banned.has(Math.min(a, b) * 2 * m + Math.max(a, b));
      const ring = findGapCycle(pairs, allowed, hp);
      if (!ring) continue;
      found++;
      expect([...ring.left, ...ring.right].sort((a, b) => a - b)).toEqual(
        order.slice().sort((a, b) => a - b),
      );
      Array.from(ring.left).forEach((l, k) => {
        const r = ring.right[k] as number;
        const kept = l === pairs.left[k] && r === pairs.right[k];
        expect(kept || allowed(l, r), `trial ${trial}`).toBe(true);
      });
      expect(totalGap(ring, hp)).toBeLessThan(totalGap(pairs, hp));
      expect(totalGap(ring, hp)).toBeGreaterThanOrEqual(leastPossibleGap(pairs, hp));
    }
    expect(found).toBeGreaterThan(30);
  });

  it.each([
    [[2, 2, 1, 1], 0],
    [[2, 1, 1, 0], 2],
    [[3, 2, 1, 0], 2],
    [[4, 0, 0, 0, 0, 4], 0],
    [[], 0],
  ])('the least possible total gap of scores %j is %i', (scores, least) => {
    const half = scores.length / 2;
    const pairs = {
      left: Int32Array.from({ length: half }, (_, k) => k),
      right: Int32Array.from({ length: half }, (_, k) => half + k),
    };
    expect(leastPossibleGap(pairs, Float64Array.from(scores))).toBe(least);
  });
});
