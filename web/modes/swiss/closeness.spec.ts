import type { EntryPair } from './find-pairing';
import { improveStandingsCloseness } from './closeness';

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
