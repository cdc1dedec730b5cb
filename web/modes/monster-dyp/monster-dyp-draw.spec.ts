import {
  defaultStageOptions,
  matchEntryIds,
  seededRandom,
  type EntryId,
  type IdRound,
  type IdRounds,
  type TournamentModeBase,
} from '../core';
import { DrawRating, MatchHistory } from '../history';
import { DrawTable } from './draw-table';
import { MonsterDypDraw } from './monster-dyp-draw';
import { MonsterDypMode } from './monster-dyp-mode';

const players = (n: number) => Array.from({ length: n }, (_, i) => 'p' + (i + 1));

function byesOf(round: IdRound): EntryId[] {
  return round.filter((match) => match.length === 1).flatMap(matchEntryIds);
}

function teamsOf(round: IdRound): EntryId[][] {
  return round.filter((match) => match.length === 2).flatMap((match) => match as EntryId[][]);
}

/** Rounds drawn one after the other by the mode, as the group manager would ask for them. */
async function drawRounds(n: number, rounds: number, preventByes: boolean, seed: number): Promise<IdRounds> {
  const mode: TournamentModeBase = new MonsterDypMode(seededRandom(seed));
  const options = defaultStageOptions({ numPlayersPerTeam: 2, preventByes });
  const idRounds: IdRounds = [];
  for (let r = 0; r < rounds; r++) idRounds.push(...(await mode.newRound(players(n), idRounds, [], options, 'monster_dyp', {})));
  return idRounds;
}

describe('first round', () => {
  it.each([
    [9, 2, false, [[['p1', 'p5'], ['p3', 'p7']], [['p2', 'p6'], ['p4', 'p8']], [['p9']]]],
    [9, 2, true, [[['p1', 'p5', 'p9'], ['p2', 'p6']], [['p3', 'p7'], ['p4', 'p8']]]],
    [10, 2, false, [[['p1', 'p6'], ['p3', 'p8']], [['p2', 'p7'], ['p4', 'p9']], [['p5', 'p10']]]],
    [7, 3, true, [[['p1', 'p5', 'p7'], ['p2', 'p6']], [['p3'], ['p4']]]],
    [7, 2, true, [[['p1', 'p4'], ['p2', 'p5']], [['p3', 'p6', 'p7']]]],
    [3, 2, false, [[['p1', 'p2', 'p3']]]],
    [0, 2, false, []],
  ])('%i players, teams of %i, preventByes %s', async (n, t, preventByes, expected) => {
    const options = defaultStageOptions({ numPlayersPerTeam: t, preventByes });
    const mode: TournamentModeBase = new MonsterDypMode();
    expect(await mode.newRound(players(n), [], [], options, 'monster_dyp', {})).toEqual([expected]);
  });

  it('gives the bye to as many players as are left over by whole matches', () => {
    for (const [n, t] of [[11, 2], [13, 3], [14, 3], [17, 3]] as const) {
      const round = MonsterDypDraw.firstRound(players(n), t, false);
      expect(byesOf(round)).toHaveLength(n % (2 * t));
      expect(round.flatMap(matchEntryIds).sort()).toEqual(players(n).sort());
    }
  });
});

describe('later rounds', () => {
  it('never gives the bye again to a player of the previous bye when others can sit out', () => {
    const first = MonsterDypDraw.firstRound(players(11), 2, false);
    expect(byesOf(first)).toEqual(['p5', 'p10', 'p11']);
    for (let seed = 1; seed <= 5; seed++) {
      const round = MonsterDypDraw.calculateRound(players(11), [first], 2, false, seededRandom(seed));
      expect(byesOf(round)).toHaveLength(3);
      expect(byesOf(round).filter((player) => byesOf(first).includes(player))).toEqual([]);
      expect(teamsOf(round).every((team) => team.length === 2)).toBe(true);
    }
  });

  it('forms no team of former partners while a split without them exists', async () => {
    for (let seed = 1; seed <= 5; seed++) {
      const rounds = await drawRounds(8, 4, false, seed);
      rounds.forEach((round, r) => {
        const history = new MatchHistory(players(8), rounds.slice(0, r), [], 2);
        expect(DrawRating.countRepeatedPartnerPairs(history, teamsOf(round))).toBe(0);
      });
    }
  });

  it.each([false, true])('18 players over 12 rounds, preventByes %s: fair byes and everyone placed once', async (preventByes) => {
    for (const seed of [3, 17]) {
      const rounds = await drawRounds(18, 12, preventByes, seed);
      const byeCounts = new Map(players(18).map((player) => [player, 0]));
      rounds.forEach((round, r) => {
        expect(round.flatMap(matchEntryIds).sort()).toEqual(players(18).sort());
        const byes = byesOf(round);
        expect(byes).toHaveLength(preventByes ? 0 : 2);
        if (r > 0) expect(byes.filter((player) => byesOf(rounds[r - 1] as IdRound).includes(player))).toEqual([]);
        byes.forEach((player) => byeCounts.set(player, (byeCounts.get(player) as number) + 1));
        expect(Math.max(...byeCounts.values()) - Math.min(...byeCounts.values())).toBeLessThanOrEqual(1);
        const sizes = teamsOf(round).map((team) => team.length).sort();
        expect(sizes).toEqual(preventByes ? [2, 2, 2, 2, 2, 2, 3, 3] : [2, 2, 2, 2, 2, 2, 2, 2]);
      });
    }
  });

  it('draws teams of three with the players left over by whole matches on the bye', () => {
    const random = seededRandom(6);
    const rounds: IdRounds = [];
    for (let r = 0; r < 6; r++) rounds.push(MonsterDypDraw.calculateRound(players(17), rounds, 3, false, random));
    const byes = rounds.map(byesOf);
    rounds.forEach((round, r) => {
      expect(round.flatMap(matchEntryIds).sort()).toEqual(players(17).sort());
      expect(teamsOf(round).map((team) => team.length)).toEqual([3, 3, 3, 3]);
      expect(byes[r]).toHaveLength(5);
      if (r > 0) expect(byes[r]?.filter((player) => byes[r - 1]?.includes(player))).toEqual([]);
    });
  });

  it('draws with byes when preventByes finds no bye-free split', async () => {
    const rounds = await drawRounds(7, 3, true, 5);
    rounds.forEach((round) => expect(byesOf(round)).toHaveLength(3));
  });
});

describe('bye penalty', () => {
  // p1 plays every round; p2..p5 take turns on the bye, p5 twice.
  const rounds: IdRounds = [
    [[['p1', 'p2'], ['p3', 'p4']], [['p5']]],
    [[['p1', 'p3'], ['p2', 'p5']], [['p4']]],
    [[['p1', 'p4'], ['p2', 'p5']], [['p3']]],
    [[['p1', 'p5'], ['p3', 'p4']], [['p2']]],
    [[['p1', 'p2'], ['p3', 'p4']], [['p5']]],
  ];
  const history = new MatchHistory(players(5), rounds, [], 2);

  it.each([
    [[], 0],
    [['p1'], 0],
    [['p2'], 10_000 + 10 + 100],
    [['p5'], 20_000 + 1_000 + 3 + 100],
    [['p3', 'p4'], 10_000 + 5 + 10_000 + 100],
  ])('bye for %j costs %d', (byes, penalty) => {
    expect(MonsterDypDraw.calculateByePenalty(byes, history, 6)).toBeCloseTo(penalty, 9);
  });

  it('is the same figure whatever the order of the bye list', () => {
    const fractional = new MatchHistory(players(5), rounds.slice(0, 2), [], 2);
    const forward = MonsterDypDraw.calculateByePenalty(['p4', 'p5', 'p2'], fractional, 3);
    expect(MonsterDypDraw.calculateByePenalty(['p2', 'p5', 'p4'], fractional, 3)).toBe(forward);
  });
});

describe('repair and re-pairing', () => {
  const earlier: IdRounds = [[[['a', 'b'], ['c', 'd']], [['e', 'f'], ['g', 'h']]]];
  const history = new MatchHistory(['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'], earlier, [], 2);

  it('swaps members until no team holds former partners, keeping team sizes', () => {
    const teams = [['a', 'b'], ['c', 'd'], ['e', 'g'], ['f', 'h']];
    MonsterDypDraw.repairRepeatedPartnerPairs(teams, history);
    expect(DrawRating.countRepeatedPartnerPairs(history, teams)).toBe(0);
    expect(teams.map((team) => team.length)).toEqual([2, 2, 2, 2]);
    expect(teams.flat().sort()).toEqual(['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h']);
  });

  it('pairs the teams whose players met least', () => {
    // [a, c] and [b, d] met twice over (a-b, a-d, c-b, c-d); each can meet [e, g] or [f, h] fresh.
    const teams = [['a', 'c'], ['b', 'd'], ['e', 'g'], ['f', 'h']];
    MonsterDypDraw.optimizeMatchPairings(teams, history);
    const round = MonsterDypDraw.createMatches(teams);
    expect(round.reduce((sum, match) => sum + DrawRating.getAgainstRating(history, match), 0)).toBe(0);
    expect(round).toEqual([[['a', 'c'], ['e', 'g']], [['b', 'd'], ['f', 'h']]]);
  });

  it('leaves fewer than four teams and an odd last team where they are', () => {
    const teams = [['a', 'c'], ['b', 'd'], ['e', 'g']];
    MonsterDypDraw.optimizeMatchPairings(teams, history);
    expect(teams).toEqual([['a', 'c'], ['b', 'd'], ['e', 'g']]);
  });
});

describe('draw table', () => {
  it('rates teams, matches and balance exactly as the shared ratings do', async () => {
    const rounds = await drawRounds(14, 6, false, 11);
    const history = new MatchHistory(players(14), rounds, [], 2);
    const table = DrawTable.of(history);
    const lastRound = rounds[rounds.length - 1];
    const random = seededRandom(99);
    for (let sample = 0; sample < 200; sample++) {
      const order = [...players(14)].sort(() => random() - 0.5);
      const [left, right] = [order.slice(0, 2 + (sample % 2)), order.slice(3, 5)];
      const [l, r] = [table.indicesOf(left), table.indicesOf(right)];
      expect(table.repeatedPairs(l) + table.repeatedPairs(r)).toBe(DrawRating.countRepeatedPartnerPairs(history, [left, right]));
      expect(table.againstRating(l, r) + table.teamRating(l) + table.teamRating(r)).toBe(
        DrawRating.getMatchRating(history, lastRound, [left, right]),
      );
      const four = order.slice(0, 4);
      expect(table.fairness(table.indicesOf(four))).toBe(DrawRating.getFairnessForMatch(four, players(14)));
    }
  });
});

describe('MonsterDypMode', () => {
  it('cannot start from a seed', () => {
    expect(() => new MonsterDypMode().initializeFromSeed()).toThrow('Initialize from seed not supported for monster dyp');
  });
});
