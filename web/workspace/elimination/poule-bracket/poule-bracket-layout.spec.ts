import type { LayoutMatch } from '../layout/layout-types';
import { DEFAULT_POULE_BRACKET_OPTIONS, pouleBracketLayout } from './poule-bracket-layout';

const match = (id: string, entries: (string | null)[], state: LayoutMatch['state'] = 'open'): LayoutMatch => ({ _id: id, state, entries });

/** The rounds of a poule of four: two first-round matches, winners' and losers' match, barrage. */
const pouleOfFour = () => [
  [match('r1a', ['a', 'd']), match('r1b', ['b', 'c'])],
  [match('win', ['a', 'b']), match('lose', ['d', 'c'])],
  [match('barrage', [null, null])],
];

/** A poule of three: the best entry has the bye in the first round, the losers' match is a bye too. */
const pouleOfThree = () => [
  [match('r1a', ['a'], 'bye'), match('r1b', ['b', 'c'])],
  [match('win', ['a', 'b']), match('lose', ['c'], 'bye')],
  [match('barrage', [null, null])],
];

describe('pouleBracketLayout', () => {
  const { boxWidth, boxHeight, rowGap, columnGap, paddingLeftRight, paddingTopBottom, headerHeight, headerGap, sectionGap } =
    DEFAULT_POULE_BRACKET_OPTIONS;
  const x2 = paddingLeftRight + boxWidth + columnGap;
  const yA = paddingTopBottom + headerHeight + headerGap;
  const yB = yA + boxHeight + rowGap;
  const yL = yB + boxHeight + sectionGap + headerHeight + headerGap;

  it('places the five matches of a poule of four with their badges and headers', () => {
    const layout = pouleBracketLayout(pouleOfFour())!;
    expect(layout.boxes.map(({ match, x, y }) => [match._id, x, y])).toEqual([
      ['r1a', paddingLeftRight, yA],
      ['r1b', paddingLeftRight, yB],
      ['win', x2, yA + (boxHeight + rowGap) / 2],
      ['lose', paddingLeftRight, yL],
      ['barrage', x2, yL],
    ]);
    expect(layout.boxes.map((box) => box.numberBadge ?? box.sourceBadges?.join('/'))).toEqual(['1', '2', 'W1/W2', 'L1/L2', 'WL/LW']);
    expect(layout.headers.map((header) => header.key)).toEqual(['POULE_ROUND', 'POULE_ROUND_WINNERS', 'POULE_BARRAGE', 'POULE_ROUND_LOSERS']);
    expect(layout.width).toBe(2 * paddingLeftRight + 2 * boxWidth + columnGap);
    expect(layout.height).toBe(yL + boxHeight + paddingTopBottom);
    // Two lines into the winners' match, the pair on the left, the way down to the losers and on to the barrage.
    expect(layout.svg.match(/<path /g)).toHaveLength(5);
  });

  it('draws a poule of four whose first round is not played yet with its losers\' match', () => {
    const rounds = pouleOfFour();
    rounds[1] = [match('win', [null, null], 'incomplete'), match('lose', [null, null], 'incomplete')];
    const layout = pouleBracketLayout(rounds)!;
    expect(layout.boxes.map((box) => [box.match._id, box.numberBadge ?? box.sourceBadges?.join('/')])).toEqual([
      ['r1a', '1'],
      ['r1b', '2'],
      ['win', 'W1/W2'],
      ['lose', 'L1/L2'],
      ['barrage', 'WL/LW'],
    ]);
    expect(layout.headers.map((header) => header.key)).toContain('POULE_ROUND_LOSERS');
  });

  it('draws a poule of three with four boxes, no losers header and the barrage fed by L3 and L2 after a bye', () => {
    const layout = pouleBracketLayout(pouleOfThree())!;
    expect(layout.boxes.map((box) => box.match._id)).toEqual(['r1a', 'r1b', 'win', 'barrage']);
    expect(layout.boxes.map((box) => box.numberBadge ?? box.sourceBadges?.join('/'))).toEqual(['1', '2', '3', 'L3/L2']);
    expect(layout.headers.map((header) => [header.key, header.params?.['index']])).toEqual([
      ['POULE_ROUND', 1],
      ['POULE_ROUND', 2],
      ['POULE_BARRAGE', undefined],
    ]);
    expect(layout.svg.match(/<path /g)).toHaveLength(2);
  });

  it('feeds the barrage of a poule of three from L3 and L1 when the first match was played', () => {
    const rounds = pouleOfThree();
    rounds[0] = [match('r1a', ['a', 'c'], 'played'), match('r1b', ['b'], 'bye')];
    expect(pouleBracketLayout(rounds)!.boxes.at(-1)!.sourceBadges).toEqual(['L3', 'L1']);
  });

  it('takes clicks only on boxes with both sides, and none when clicks are off', () => {
    expect(pouleBracketLayout(pouleOfFour())!.boxes.map((box) => box.clickable)).toEqual([true, true, true, true, false]);
    const off = pouleBracketLayout(pouleOfFour(), { ...DEFAULT_POULE_BRACKET_OPTIONS, clickEnabled: false })!;
    expect(off.boxes.some((box) => box.clickable)).toBe(false);
  });

  it.each([
    ['no rounds', []],
    ['one first-round match', [[match('r1a', ['a', 'b'])], [match('w', []), match('l', [])], [match('b', [])]]],
    ['no barrage round', pouleOfFour().slice(0, 2)],
  ])('draws nothing for %s', (_name, rounds) => {
    expect(pouleBracketLayout(rounds)).toBeUndefined();
  });
});
