import {
  defaultStageOptions,
  type EntryId,
  type IdRounds,
  type PairingStyle,
  type Winners,
} from '../core';
import { SwissMode } from './swiss-mode';

const entries = (n: number) => 'abcdefghijklmnop'.slice(0, n).split('');
const mode = new SwissMode();
const draw = async (
  ids: EntryId[],
  rounds: IdRounds,
  winners: Winners,
  style: PairingStyle,
  numRoundsPlanned?: number,
) =>
  (
    await mode.newRound(
      ids,
      rounds,
      winners,
      defaultStageOptions({ pairingStyle: style, numRoundsPlanned }),
    )
  )[0];

describe('SwissMode.newRound', () => {
  it.each<[string, number, PairingStyle, IdRounds[number]]>([
    ['7 entries, monrad', 7, 'monrad', [['a', 'b'], ['c', 'd'], ['e', 'f'], ['g']]],
    ['7 entries, dutch', 7, 'dutch', [['a', 'd'], ['b', 'e'], ['c', 'f'], ['g']]],
    [
      '8 entries, monrad',
      8,
      'monrad',
      [
        ['a', 'b'],
        ['c', 'd'],
        ['e', 'f'],
        ['g', 'h'],
      ],
    ],
    [
      '8 entries, dutch',
      8,
      'dutch',
      [
        ['a', 'e'],
        ['b', 'f'],
        ['c', 'g'],
        ['d', 'h'],
      ],
    ],
    ['9 entries, monrad', 9, 'monrad', [['a', 'b'], ['c', 'd'], ['e', 'f'], ['g', 'h'], ['i']]],
    ['9 entries, dutch', 9, 'dutch', [['a', 'e'], ['b', 'f'], ['c', 'g'], ['d', 'h'], ['i']]],
  ])('first round, %s', async (_name, n, style, expected) => {
    expect(await draw(entries(n), [], [], style)).toEqual(expected);
  });

  // Winners a-d at the top, losers e-h below; every winner met a loser.
  const eight: [IdRounds, Winners] = [
    [
      [
        ['a', 'e'],
        ['b', 'f'],
        ['c', 'g'],
        ['d', 'h'],
      ],
    ],
    [[0, 0, 0, 0]],
  ];
  // a-d beat f-i, e had the bye and so scored like a winner.
  const nine: [IdRounds, Winners] = [
    [[['a', 'f'], ['b', 'g'], ['c', 'h'], ['d', 'i'], ['e']]],
    [[0, 0, 0, 0]],
  ];

  it.each<[string, number, [IdRounds, Winners], PairingStyle, IdRounds[number]]>([
    [
      '8 entries, monrad',
      8,
      eight,
      'monrad',
      [
        ['a', 'b'],
        ['c', 'd'],
        ['e', 'f'],
        ['g', 'h'],
      ],
    ],
    [
      '8 entries, dutch',
      8,
      eight,
      'dutch',
      [
        ['a', 'c'],
        ['b', 'd'],
        ['e', 'g'],
        ['f', 'h'],
      ],
    ],
    [
      '9 entries, monrad',
      9,
      nine,
      'monrad',
      [['a', 'b'], ['c', 'd'], ['e', 'f'], ['g', 'h'], ['i']],
    ],
    ['9 entries, dutch', 9, nine, 'dutch', [['a', 'd'], ['b', 'e'], ['c', 'f'], ['g', 'h'], ['i']]],
  ])('second round, %s', async (_name, n, [rounds, winners], style, expected) => {
    expect(await draw(entries(n), rounds, winners, style)).toEqual(expected);
  });

  it('places a drawn pair between the winners and the losers', async () => {
    // a beat b, c and d drew: a 1, c and d 0.5, b 0.
    const round = await draw(
      ['a', 'c', 'd', 'b'],
      [
        [
          ['a', 'b'],
          ['c', 'd'],
        ],
      ],
      [[0, -1]],
      'monrad',
    );
    expect(round).toEqual([
      ['a', 'c'],
      ['d', 'b'],
    ]);
  });

  it('gives the bye to a low-ranked entry without one even across a score gap', async () => {
    // A pairing within equal scores exists with the bye for c, but e has had no bye and ranks lowest.
    const round = await draw(
      ['a', 'c', 'd', 'b', 'e'],
      [[['a', 'b'], ['c', 'e'], ['d']]],
      [[0, 0]],
      'monrad',
    );
    expect(round?.at(-1)).toEqual(['e']);
  });

  it('with a bye for everyone already, gives it to the fewest byes and the lowest ranked first', async () => {
    const rounds: IdRounds = [
      [['a'], ['b'], ['c'], ['d'], ['e']],
      [['a', 'b'], ['c', 'd'], ['e']],
    ];
    const round = await draw(entries(5), rounds, [[], [0, 0]], 'monrad');
    expect(round?.at(-1)).toEqual(['d']);
  });

  it('returns an empty round when every pairing would repeat a match', async () => {
    const rounds: IdRounds = [
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
      [
        ['a', 'c'],
        ['b', 'd'],
      ],
      [
        ['a', 'd'],
        ['b', 'c'],
      ],
    ];
    expect(
      await draw(
        entries(4),
        rounds,
        [
          [0, 0],
          [0, 0],
          [0, 0],
        ],
        'dutch',
      ),
    ).toEqual([]);
  });

  describe('lookahead', () => {
    // The plain draw of round 3 (a-f, b-d, c-e) leaves no fourth round without a rematch.
    const rounds: IdRounds = [
      [
        ['a', 'b'],
        ['c', 'd'],
        ['e', 'f'],
      ],
      [
        ['a', 'c'],
        ['e', 'b'],
        ['d', 'f'],
      ],
    ];
    const winners: Winners = [
      [1, 1, 1],
      [0, 1, 0],
    ];

    it.each<[string, number | undefined, IdRounds[number]]>([
      [
        'keeps a further round possible while more rounds are planned',
        4,
        [
          ['a', 'e'],
          ['b', 'd'],
          ['c', 'f'],
        ],
      ],
      [
        'keeps a further round possible when no end is planned',
        undefined,
        [
          ['a', 'e'],
          ['b', 'd'],
          ['c', 'f'],
        ],
      ],
      [
        'draws the last planned round without it',
        3,
        [
          ['a', 'f'],
          ['b', 'd'],
          ['c', 'e'],
        ],
      ],
    ])('%s', async (_name, planned, expected) => {
      expect(await draw(entries(6), rounds, winners, 'monrad', planned)).toEqual(expected);
    });

    it.each<[number | undefined, number, boolean]>([
      [undefined, 4, true],
      [0, 4, true],
      [Infinity, 4, true],
      [5, 3, true],
      [5, 4, false],
      [5, 6, false],
    ])(
      'numRoundsPlanned %s with %i full rounds drawn: lookahead %s',
      (planned, drawn, expected) => {
        const ids = entries(4);
        const full: IdRounds = Array.from({ length: drawn }, () => [
          ['a', 'b'],
          ['c', 'd'],
        ]);
        expect(SwissMode.drawsWithLookahead(ids, full, planned)).toBe(expected);
      },
    );
  });

  it('pairs only the entries missing from a partial round', async () => {
    const rounds: IdRounds = [
      [
        ['a', 'e'],
        ['b', 'f'],
        ['c', 'g'],
        ['d', 'h'],
      ],
      [['a', 'b']],
    ];
    const winners: Winners = [[0, 0, 0, 0], []];
    expect(mode.partialRoundIndex(entries(8), rounds)).toBe(1);
    expect(await draw(entries(8), rounds, winners, 'monrad')).toEqual([
      ['c', 'd'],
      ['e', 'f'],
      ['g', 'h'],
    ]);
  });

  it('keeps paused entries in the draw', () => {
    const rows = [{ entryId: 'a', paused: true }, { entryId: 'b' }];
    expect(mode.filterStandings(rows)).toEqual(rows);
  });

  it.each<[unknown, PairingStyle]>([
    [undefined, 'monrad'],
    ['dutch', 'dutch'],
    ['monrad', 'monrad'],
  ])('resolves the pairing style %s to %s', (pairingStyle, expected) => {
    expect(mode.resolveStyle({ pairingStyle: pairingStyle as PairingStyle })).toBe(expected);
  });

  it('cannot be seeded', () => {
    expect(() => mode.initializeFromSeed([], defaultStageOptions())).toThrow(
      'Initialize from seed not supported for swiss system',
    );
  });
});
