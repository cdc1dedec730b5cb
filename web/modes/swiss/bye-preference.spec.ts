import { createByeOrders } from './bye-preference';
import type { AllowedFn } from './find-pairing';
import { SwissPairing } from './swiss-pairing';

// p0 has met p1, p2 and p3: it must meet p4 or take the bye.
const pool = ['p0', 'p1', 'p2', 'p3', 'p4'];
const allowed: AllowedFn = (a, b) => !(a === 'p0' || b === 'p0') || a === 'p4' || b === 'p4';

describe('bye preference', () => {
  it.each<[string, string[], string, unknown]>([
    [
      'gives the bye to the candidate',
      pool,
      'p1',
      {
        matching: [
          ['p0', 'p4'],
          ['p2', 'p3'],
        ],
        bye: 'p1',
      },
    ],
    ['refuses a candidate the rest cannot do without', pool, 'p4', 'infeasible'],
    ['refuses a candidate outside the pool', pool, 'x', 'infeasible'],
    [
      'ignores the candidate in an even pool',
      pool.slice(1),
      'x',
      {
        matching: [
          ['p1', 'p2'],
          ['p3', 'p4'],
        ],
      },
    ],
  ])('probeForcedBye %s', (_name, entries, candidate, expected) => {
    expect(SwissPairing.probeForcedBye(entries, allowed, candidate)).toEqual(expected);
  });

  it.each<[string[], unknown]>([
    [
      ['p4', 'p1'],
      {
        matching: [
          ['p0', 'p4'],
          ['p2', 'p3'],
        ],
        bye: 'p1',
      },
    ],
    [
      ['p4'],
      {
        matching: [
          ['p0', 'p4'],
          ['p1', 'p2'],
        ],
        bye: 'p3',
      },
    ],
  ])('searchWithByePreference with the order %j', (order, expected) => {
    expect(SwissPairing.searchWithByePreference(pool, allowed, order)).toEqual(expected);
  });
});

describe('createByeOrders', () => {
  it('orders the strict byes lowest ranked first and the others by fewest byes', () => {
    const entries = ['a', 'b', 'c', 'd', 'e'];
    const orders = createByeOrders('monrad', {
      byeCandidates: ['a', 'c', 'e'],
      entries,
      byeCount: new Map([
        ['a', 0],
        ['b', 1],
        ['c', 0],
        ['d', 1],
        ['e', 0],
      ]),
      position: new Map(entries.map((id, i) => [id, i])),
    });
    expect(orders).toEqual({
      strictByeOrder: ['e', 'c', 'a'],
      nonStrictByeOrder: ['e', 'c', 'a', 'd', 'b'],
    });
  });
});
