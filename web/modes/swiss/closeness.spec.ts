import type { EntryPair } from './find-pairing';
import { seededRandom } from '../core';
import {
  improveClosenessOfIndices,
  improveStandingsCloseness,
  MAX_CLOSENESS_SWEEPS,
  type IndexPairs,
} from './closeness';
import type { IndexPredicate, IndexScore } from './partner-graph';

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
  /** Every sweep compares all re-pairings afresh. */
  function naiveSweeps(
    pairs: IndexPairs,
    allowed: IndexPredicate,
    hp: Float64Array,
    cost: IndexScore,
  ) {
    let current = Array.from(pairs.left, (l, k) => [l, pairs.right[k] as number]);
    const gap = (a: number, b: number) => Math.abs((hp[a] as number) - (hp[b] as number));
    for (let sweep = 0; sweep < MAX_CLOSENESS_SWEEPS; sweep++) {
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
});
