import { dealPoules, defaultCount, movePouleItem, pouleStructure, poulesValid, validCounts } from './poule-distribution';
import { GroupFiller } from './group-filler';
import { rankAcrossGroups } from './poule-ranking';
import type { SeedReader } from '../../management/seeding';

const ranks = (n: number) => Array.from({ length: n }, (_, i) => i + 1);

describe('poule distribution', () => {
  it.each([
    [10, [3, 4, 6, 7, 8, 9, 10], 10, '1 × 4, 2 × 3'],
    [5, [3, 4], 4, '1 × 4'],
    [2, [], 0, ''],
  ])('%i ranked entries offer %j and start at %i', (ranked, counts, initial, structure) => {
    expect(validCounts(ranked)).toEqual(counts);
    expect(defaultCount(ranked)).toBe(initial);
    expect(pouleStructure(initial)).toBe(structure);
  });

  it('deals 10 by the snake draw: the short poules first', () => {
    expect(dealPoules(ranks(10), 10)).toEqual([[1, 6, 7], [2, 5, 8], [3, 4, 9, 10]]);
    expect(dealPoules(ranks(10), 5)).toEqual([]);
  });

  it('a move from a poule of 3 into one of 4 leaves 2 and 5, which cannot start', () => {
    const moved = movePouleItem(dealPoules(ranks(10), 10), { poule: 0, index: 0 }, { poule: 2, index: 1 });
    expect(moved).toEqual([[6, 7], [2, 5, 8], [3, 1, 4, 9, 10]]);
    expect(poulesValid(moved)).toBe(false);
  });
});

describe('ranking across groups', () => {
  // Two groups ranked by matches won: group 1's last must not outrank group 2's winner.
  const rows = (groupId: string, wins: number[]) =>
    wins.map((matchesWon, i) => ({ _id: `${groupId}-${i}`, entryId: `${groupId}-${i + 1}`, groupId, matchesWon, order: i, disciplineId: 'd' }));
  const reader = {
    stageById: () => ({ _id: 's', tournamentMode: 'round_robin', options: {}, standingsConfig: { columns: [{ _id: 'matchesWon', sort: true, visible: true }] } }),
    groupsByStage: () => [{ _id: 'g1' }, { _id: 'g2' }],
    standingsByStageGrouped: () => new Map([['g1', rows('g1', [3, 2, 0])], ['g2', rows('g2', [2, 1, 1])]]),
  } as unknown as SeedReader;

  it('ranks place by place: every winner, then every runner-up', () => {
    expect(rankAcrossGroups(reader, 's', 'd').map((r) => r.entryId)).toEqual(['g1-1', 'g2-1', 'g1-2', 'g2-2', 'g2-3', 'g1-3']);
  });
});

describe('group filler', () => {
  it('hands the pool in order to the smallest group', () => {
    const groups: number[][] = [[], []];
    GroupFiller.addOrderedTeamsToGroups(ranks(5), groups);
    expect(groups).toEqual([[1, 3, 5], [2, 4]]);
    const uneven = [[1, 2, 3], [4]];
    GroupFiller.addOrderedTeamsToGroups([5, 6], uneven);
    expect(uneven).toEqual([[1, 2, 3], [4, 5, 6]]);
  });

  it('shuffles groups of 5 and 3 into two of 4 with the same entries', () => {
    const groups = [ranks(5), [6, 7, 8]];
    GroupFiller.shuffleGroups(groups);
    expect(groups.map((g) => g.length)).toEqual([4, 4]);
    expect(groups.flat().sort((a, b) => a - b)).toEqual(ranks(8));
  });
});
