import { defaultStageOptions, type IdRounds } from '../../../modes/core';
import { DirectPlayoffsSeeding, EliminationSeeding } from '../../../modes/elimination';
import { createTournamentMode } from '../../../modes/registry';
import { initialMatchState } from '../../../store/records/records';
import type { MatchSide } from '../../../store/records/entities';
import { buildEliminationTree, type EliminationTree } from './elimination-layout';
import { PAGE_TREE_OPTIONS } from '../../testing/tree-options';
import type { EliminationTreeOptionsInit } from './elimination-tree-options';
import type { LayoutMatch } from './layout-types';

const PAGE = PAGE_TREE_OPTIONS;

type Mode = 'elimination' | 'double_elimination' | 'direct_playoffs';

/** The rounds the mode draws for n entries, as stored matches with ids "r<round>m<match>". */
function roundsOf(mode: Mode, n: number): LayoutMatch[][] {
  const ranks = Array.from({ length: n }, (_, i) => `e${i + 1}`);
  const seed = mode === 'direct_playoffs' ? DirectPlayoffsSeeding.createMatchesFromTable(ranks) : EliminationSeeding.createFromTable(ranks);
  const rounds: IdRounds = createTournamentMode(mode).initializeFromSeed(seed, defaultStageOptions());
  return rounds.map((round, r) =>
    round.map((sides, m) => ({ _id: `r${r}m${m}`, entries: sides as MatchSide[], state: initialMatchState(sides as MatchSide[]) })),
  );
}

function tree(mode: Mode, n: number, extra: Partial<EliminationTreeOptionsInit> = {}): EliminationTree {
  const flags = { doubleElimination: mode === 'double_elimination', directPlayoffs: mode === 'direct_playoffs' };
  return buildEliminationTree(roundsOf(mode, n), { ...PAGE, ...flags, ...extra })!;
}

const placed = (t: EliminationTree) => t.controller.boxes.map((b) => [b.match._id, b.position.x, b.position.y]);
const pathCount = (t: EliminationTree) => (t.lineController.getSvg().match(/<path /g) ?? []).length;

describe('single elimination layout', () => {
  // Rows of column 0 at i·H + ⌊i/2⌋·16; each later box centred between its two feeders.
  it.each([
    { n: 2, width: 312, height: 138, labels: ['FINALS-1-1'], boxes: [['r0m0', 32, 39]] },
    {
      n: 3,
      width: 641,
      height: 342,
      labels: ['FINALS-1-2', 'FINALS-1-1', 'THIRD_PLACE'],
      boxes: [['r0m0', 32, 39], ['r0m1', 32, 141], ['r2m0', 361, 90], ['r1m0', 361, 243]],
    },
    {
      n: 5,
      width: 970,
      height: 460,
      labels: ['FINALS-1-4', 'FINALS-1-2', 'FINALS-1-1', 'THIRD_PLACE'],
      boxes: [
        ['r0m0', 32, 39], ['r0m1', 32, 141], ['r0m2', 32, 259], ['r0m3', 32, 361],
        ['r1m0', 361, 90], ['r1m1', 361, 310],
        ['r3m0', 690, 200],
        ['r2m0', 690, 353],
      ],
    },
    {
      n: 13,
      width: 1299,
      height: 900,
      labels: ['FINALS-1-8', 'FINALS-1-4', 'FINALS-1-2', 'FINALS-1-1', 'THIRD_PLACE'],
      boxes: [
        ['r0m0', 32, 39], ['r0m1', 32, 141], ['r0m2', 32, 259], ['r0m3', 32, 361],
        ['r0m4', 32, 479], ['r0m5', 32, 581], ['r0m6', 32, 699], ['r0m7', 32, 801],
        ['r1m0', 361, 90], ['r1m1', 361, 310], ['r1m2', 361, 530], ['r1m3', 361, 750],
        ['r2m0', 690, 200], ['r2m1', 690, 640],
        ['r4m0', 1019, 420],
        ['r3m0', 1019, 573],
      ],
    },
  ])('places $n entries with the third-place match under the final', ({ n, width, height, labels, boxes }) => {
    const t = tree('elimination', n, { thirdPlaceMatch: true });
    expect(placed(t)).toEqual(boxes);
    expect([t.controller.totalWidth, t.controller.totalHeight]).toEqual([width, height]);
    expect(t.labelController!.labels.map((l) => l.name)).toEqual(labels);
  });

  it.each([
    // n, first-round boxes, joining lines (two per pair), canvas height without the third-place row
    [2, 1, 0, 138],
    [3, 2, 2, 240],
    [8, 4, 6, 460],
    [16, 8, 14, 900],
  ])('joins %i entries with one path per feeder and draws no third-place box when it is off', (n, first, paths, height) => {
    const t = tree('elimination', n);
    expect(t.controller.boxes.filter((b) => b.match._id.startsWith('r0m'))).toHaveLength(first);
    expect(t.controller.boxes.some((b) => b.match._id === 'r' + (t.controller.levelCount - 1) + 'm0' && n > 2)).toBe(false);
    expect(pathCount(t)).toBe(paths);
    expect(t.controller.totalHeight).toBe(height);
    expect(t.labelController!.labels.map((l) => l.name)).not.toContain('THIRD_PLACE');
  });

  it('joins the two boxes of a pair in the left centre of the box they feed', () => {
    // Right centres of (0,0) and (0,1): (280, 86) and (280, 188); left centre of the final (361, 137); turning x 320.5.
    const svg = tree('elimination', 3).lineController.getSvg();
    expect(svg).toContain('<path d="M 280 86 L 312.5 86 A 8 8 0 0 1 320.5 94 L 320.5 137 L 361 137"/>');
    expect(svg).toContain('<path d="M 280 188 L 312.5 188 A 8 8 0 0 0 320.5 180 L 320.5 137"/>');
    expect(svg).toMatch(/^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" width="641" height="240" viewBox="0 0 641 240">/);
  });

  it('puts column labels on the top edge and the third-place label above its box', () => {
    const labels = tree('elimination', 8, { thirdPlaceMatch: true }).labelController!.labels;
    expect(labels.map((l) => [l.position.x, l.position.y])).toEqual([[32, 0], [361, 0], [690, 0], [690, 353 - 34]]);
    const beside = tree('elimination', 8, { labelTopPosition: false }).labelController!.labels;
    expect(beside.map((l) => l.position.y)).toEqual([5, 56, 166]);
  });

  it('builds nothing without rounds and the same positions for the same input', () => {
    expect(buildEliminationTree([], PAGE)).toBeUndefined();
    expect(placed(tree('elimination', 13))).toEqual(placed(tree('elimination', 13)));
    expect(tree('elimination', 8, { showLabels: undefined }).labelController).toBeUndefined();
  });
});

describe('double elimination layout', () => {
  // Loser columns run from the grand final (column 0, x 32) to the first loser round, right of which
  // the winner side starts; loser round r sits at 2·s(r)·i·H + (s(r) − ½)·H + ⌈r/2⌉·47 + its pair gap.
  it.each([
    {
      n: 3,
      size: [1948, 240],
      base: 970,
      loser: [['r4m0', 32, 239], ['r3m0', 361, 137], ['r1m0', 690, 90]],
      winner: [['r0m0', 1019, 39], ['r0m1', 1019, 141], ['r2m0', 1348, 90], ['r4m0', 1677, 141]],
      paths: 6,
      labels: ['3. Looser', '2. Looser', '1. Looser', 'BASE_ROUND', '1. Winner', 'FINALS-1-1'],
    },
    {
      n: 8,
      size: [2935, 460],
      base: 1628,
      loser: [['r7m0', 32, 498], ['r6m0', 361, 294], ['r4m0', 690, 247], ['r3m0', 1019, 137], ['r3m1', 1019, 357], ['r1m0', 1348, 90], ['r1m1', 1348, 310]],
      winner: [
        ['r0m0', 1677, 39], ['r0m1', 1677, 141], ['r0m2', 1677, 259], ['r0m3', 1677, 361],
        ['r2m0', 2006, 90], ['r2m1', 2006, 310], ['r5m0', 2335, 200], ['r7m0', 2664, 251],
      ],
      paths: 16,
      labels: ['5. Looser', '4. Looser', '3. Looser', '2. Looser', '1. Looser', 'BASE_ROUND', '1. Winner', '2. Winner', 'FINALS-1-1'],
    },
  ])('places $n entries', ({ n, size, base, loser, winner, paths, labels }) => {
    const t = tree('double_elimination', n);
    expect(placed(t)).toEqual([...winner, ...loser]);
    expect([t.controller.totalWidth, t.controller.totalHeight]).toEqual(size);
    expect(t.controller.baseRoundPosition).toBe(base);
    expect(pathCount(t)).toBe(paths);
    expect(t.labelController!.labels.map((l) => l.name)).toEqual(labels);
  });

  it.each([
    // n, the last box of the first loser round and its y, the grand final and its loser-side y, paths
    [5, 'r1m1', 310, 'r7m0', 498, 16],
    [13, 'r1m3', 750, 'r10m0', 969, 36],
    [16, 'r1m3', 750, 'r10m0', 969, 36],
  ])('places %i entries: the first loser round between first-round pairs, the grand final at both ends', (n, lastFirstLoser, y, final, finalY, paths) => {
    const t = tree('double_elimination', n);
    const boxesOf = (id: string) => t.controller.boxes.filter((b) => b.match._id === id).map((b) => b.position);
    expect(boxesOf(lastFirstLoser)).toEqual([expect.objectContaining({ x: 32 + (t.controller.levelCount - 1) * 329, y })]);
    // Right of the winner final, one column on and half a row lower, and at the left end of the loser side.
    const winnerFinal = t.controller.boxes.find((b) => b.match._id === `r${n > 8 ? 8 : 5}m0`)!.position;
    expect(boxesOf(final)).toEqual([
      expect.objectContaining({ x: winnerFinal.x + 329, y: winnerFinal.y + 51 }),
      expect.objectContaining({ x: 32, y: finalY }),
    ]);
    expect(pathCount(t)).toBe(paths);
  });

  it('draws only the loser side left-to-right when the winner side is hidden', () => {
    const t = tree('double_elimination', 8, { showWinnerBracket: false });
    expect(placed(t).map(([, x]) => x)).toEqual([1348, 1019, 690, 361, 361, 32, 32]);
    expect([t.controller.totalWidth, t.controller.baseRoundPosition]).toEqual([1628, 0]);
  });

  it('feeds the first loser round from pairs of first-round boxes and the next one 1:1 downwards', () => {
    const svg = tree('double_elimination', 3).lineController.getSvg();
    // Right centres of the two first-round boxes (1267, 86), (1267, 188) join in the left centre of the first loser round (690, 137).
    expect(svg).toContain('<path d="M 1267 86 L 986.5 86 A 8 8 0 0 0 978.5 94 L 978.5 137 L 690 137"/>');
    // Left centre of the first loser round (690, 137) to the right centre of the loser final (609, 184).
    expect(svg).toContain('<path d="M 690 137 L 657.5 137 A 8 8 0 0 0 649.5 145 L 649.5 176 A 8 8 0 0 1 641.5 184 L 609 184"/>');
  });
});

describe('direct play-offs layout', () => {
  // One column; each box under its own label row: row pitch 24 + 10 + 94 + 8 = 136.
  it.each([
    [2, [['DIRECT_PLAYOFFS_PLACE', { winner: 1, loser: 2 }]]],
    [3, [['DIRECT_PLAYOFFS_PLACE', { winner: 1, loser: 2 }], ['DIRECT_PLAYOFFS_BYE', { place: 3 }]]],
    [5, [['DIRECT_PLAYOFFS_PLACE', { winner: 1, loser: 2 }], ['DIRECT_PLAYOFFS_PLACE', { winner: 3, loser: 4 }], ['DIRECT_PLAYOFFS_BYE', { place: 5 }]]],
    [8, [1, 3, 5, 7].map((w) => ['DIRECT_PLAYOFFS_PLACE', { winner: w, loser: w + 1 }])],
    [13, [...[1, 3, 5, 7, 9, 11].map((w) => ['DIRECT_PLAYOFFS_PLACE', { winner: w, loser: w + 1 }]), ['DIRECT_PLAYOFFS_BYE', { place: 13 }]]],
    [16, [1, 3, 5, 7, 9, 11, 13, 15].map((w) => ['DIRECT_PLAYOFFS_PLACE', { winner: w, loser: w + 1 }])],
  ])('stacks the %i entries\' matches with the places they decide', (n, labels) => {
    const t = tree('direct_playoffs', n);
    const count = labels.length;
    expect(t.controller.boxes.map((b) => [b.position.x, b.position.y])).toEqual(Array.from({ length: count }, (_, i) => [32, 39 + 136 * i]));
    expect([t.controller.totalWidth, t.controller.totalHeight]).toEqual([312, 136 * count + 2]);
    expect(t.labelController!.labels.map((l) => [l.name, l.params])).toEqual(labels);
    expect(t.labelController!.labels.map((l) => l.position.y)).toEqual(Array.from({ length: count }, (_, i) => 5 + 136 * i));
    expect(pathCount(t)).toBe(0);
  });
});

describe('centred layout', () => {
  it('mirrors the second half, raises the final and puts the third place under it', () => {
    // Four first-round matches: 3·H more padding, so boxes start at y 34 + 316 / 2 = 192.
    const t = tree('elimination', 8, { centered: true, thirdPlaceMatch: true });
    const boxes = t.controller.boxes.map((b) => [b.match._id, b.position.x, Math.round(b.position.y * 10) / 10, b.mirrored]);
    expect(boxes).toEqual([
      ['r0m0', 32, 192, false], ['r0m1', 32, 294, false], ['r0m2', 1019, 192, true], ['r0m3', 1019, 294, true],
      ['r1m0', 361, 243, false], ['r1m1', 690, 243, true],
      ['r3m0', 525.5, 120.6, false],
      ['r2m0', 525.5, 375.6, false],
    ]);
    expect([t.controller.totalWidth, t.controller.totalHeight]).toEqual([1299, 648]);
    // Two pairs joined, and each semi-final turned up into the final.
    expect(pathCount(t)).toBe(6);
    expect(t.labelController!.labels.map((l) => l.name)).toEqual(['FINALS-1-4', 'FINALS-1-4', 'FINALS-1-2', 'FINALS-1-2', 'FINALS-1-1', 'THIRD_PLACE']);
  });
});
