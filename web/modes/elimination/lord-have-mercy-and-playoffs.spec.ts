import { buildTeams, defaultStageOptions, seededRandom, type TournamentModeBase, type Winners } from '../core';
import { playOut } from '../core/testing/play-out';
import { DirectPlayoffsSeeding } from './direct-playoffs-seeding';
import { DirectPlayoffsMode, LordHaveMercyMode } from './elimination-modes';
import { EliminationSeeding } from './elimination-seeding';
import { LordHaveMercyService } from './lord-have-mercy-service';

const options = defaultStageOptions();

describe('lord have mercy', () => {
  const mode: TournamentModeBase = new LordHaveMercyMode();
  const seed = EliminationSeeding.createFromTable([
    ['a1', 'a2'],
    ['b1', 'b2'],
    ['c1', 'c2'],
    ['d1', 'd2'],
  ]);

  it('mixes the winning teams for the final and the losing teams for third place', async () => {
    expect(seed).toEqual([[['a1', 'a2'], ['d1', 'd2']], [['c1', 'c2'], ['b1', 'b2']]]);
    const rounds = mode.initializeFromSeed(seed, options);
    expect(rounds[1]).toEqual([[null, null]]);
    const winners: Winners = [[0, 1], [], []];
    const played = await mode.newRound([], rounds, winners, options, 'single', {});
    expect(played[2]).toEqual([[['a1', 'b1'], ['a2', 'b2']]]);
    expect(played[1]).toEqual([[['d1', 'c1'], ['d2', 'c2']]]);
    expect(mode.generateRoundName(0, 3)).toBeUndefined();
  });

  it('fills one slot of both teams from a single decided match', () => {
    const bracket = LordHaveMercyService.updateBracket(seed, [[undefined, 0], [], []]);
    expect(bracket[2]).toEqual([[[null, 'c1'], [null, 'c2']]]);
  });

  it('refuses a winner that is not a team', () => {
    expect(() => LordHaveMercyService.updateBracket([['a', 'b'], ['c', 'd']], [[0, 0], [], []])).toThrow(
      'LordHaveMercyService.updateMatch: winner must be an array',
    );
  });

  it('plays 8 to 40 players formed into teams down to one final of two full teams', async () => {
    for (let players = 8; players <= 40; players += 3) {
      const random = seededRandom(players);
      const ranked = Array.from({ length: players }, (_, i) => `p${i}`);
      const teams = buildTeams(ranked, 'lhm', 2, false, random);
      const { rounds } = await playOut(mode, EliminationSeeding.createFromTable(teams), random);
      const final = rounds.at(-1)?.[0] as string[][];
      expect(final.flat().every((player) => ranked.includes(player))).toBe(true);
      expect(new Set(final.flat()).size).toBe(4);
    }
  });
});

describe('direct play-offs', () => {
  const mode: TournamentModeBase = new DirectPlayoffsMode();

  it('plays neighbours of the ranking, one round per pair of places', () => {
    const seed = DirectPlayoffsSeeding.createMatchesFromTable(['1', '2', '3', '4', '5']);
    const rounds = mode.initializeFromSeed(seed, options);
    expect(rounds).toEqual([[['1', '2']], [['3', '4']], [['5']]]);
    expect(rounds.map((_, j) => mode.generateRoundName(j, rounds.length))).toEqual([
      { name: 'DIRECT_PLAYOFFS_PLACE', nameParams: { winner: 1, loser: 2 } },
      { name: 'DIRECT_PLAYOFFS_PLACE', nameParams: { winner: 3, loser: 4 } },
      { name: 'DIRECT_PLAYOFFS_PLACE', nameParams: { winner: 5, loser: 6 } },
    ]);
  });

  it('interleaves groups before pairing', () => {
    expect(DirectPlayoffsSeeding.createSeedFromGroups([['A1', 'A2'], ['B1', 'B2', 'B3']])).toEqual([
      ['A1', 'B1'],
      ['A2', 'B2'],
      ['B3'],
    ]);
  });

  it('keeps existing rounds and draws the missing ones', async () => {
    const rounds = [[['1', '2']], [['3', '4']]];
    expect(await mode.newRound(['1', '2', '3', '4'], rounds, [[0], [1]], options, 'single', {})).toBe(rounds);
    expect(await mode.newRound(['1', '2', '3'], [], [], options, 'single', {})).toEqual([[['1', '2']], [['3']]]);
  });
});
