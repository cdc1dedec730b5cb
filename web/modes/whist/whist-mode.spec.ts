import { defaultStageOptions, type TournamentModeBase } from '../core';
import { roundProblems } from '../../../tools/whist/verify';
import { WhistMode } from './whist-mode';

const players = (n: number): string[] => Array.from({ length: n }, (_, i) => `p${i}`);

async function draw(ids: string[], rounds: string[][][][] = []): Promise<string[][][][]> {
  const mode: TournamentModeBase = new WhistMode();
  return (await mode.newRound(ids, rounds, [], defaultStageOptions(), 'monster_dyp', {})) as string[][][][];
}

describe('WhistMode', () => {
  it.each([8, 9, 13, 16, 84])('draws the complete schedule for %i players', async (n) => {
    const ids = players(n);
    const rounds = await draw(ids);
    const asIndices = rounds.map((round) => round.map((match) => match.map((team) => team.map((id) => ids.indexOf(id)))));
    expect(roundProblems(n, asIndices)).toEqual([]);
  });

  it('appends a complete schedule again, from the players in their current order', async () => {
    const first = await draw(players(8));
    const reordered = [...players(8)].reverse();
    const second = await draw(reordered, first);
    expect(second).toHaveLength(7);
    expect(second[0]![0]).toEqual([
      [reordered[2], reordered[3]],
      [reordered[4], reordered[6]],
    ]);
  });

  it('lets a stage start only with a count that has a schedule', () => {
    const mode = new WhistMode();
    expect(mode.isCheckInValid('monster_dyp', players(9))).toBe(true);
    expect(mode.isCheckInValid('monster_dyp', players(6))).toBe(false);
    expect(mode.isCheckInValid('monster_dyp', players(100))).toBe(false);
  });

  it('has no seeded bracket', () => {
    expect(() => new WhistMode().initializeFromSeed()).toThrow('Initialize from seed not supported for whist');
  });
});
