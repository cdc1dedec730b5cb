import {
  defaultStageOptions,
  matchEntryIds,
  seededRandom,
  sideEntryIds,
  type DisciplineEntryType,
  type IdRounds,
  type ModeStandingsRow,
  type TournamentModeBase,
  type Winners,
} from '../core';
import { LastOneStandingDraw } from './last-one-standing-draw';
import { LastOneStandingMode } from './last-one-standing-mode';

const ids = (n: number) => Array.from({ length: n }, (_, i) => 'e' + (i + 1));

describe('one against one among the last players', () => {
  it('plays the last three round-robin with a bye and the last two home and away', () => {
    const sevenRounds: IdRounds = Array.from({ length: 7 }, () => []);
    expect(LastOneStandingDraw.calculateMonsterDypRound(['A', 'B', 'C'], sevenRounds)).toEqual([['C', 'A'], ['B']]);
    expect(LastOneStandingDraw.calculateMonsterDypRound(['A', 'B'], sevenRounds.slice(0, 4))).toEqual([['A', 'B']]);
    expect(LastOneStandingDraw.calculateMonsterDypRound(['A', 'B'], sevenRounds)).toEqual([['B', 'A']]);
    expect(LastOneStandingDraw.calculateMonsterDypRound(['A'], sevenRounds)).toEqual([]);
  });
});

describe('lives of late entries', () => {
  it.each([
    [[3, 2, 1, 1], 3, -1],
    [[3, 3, 3], 3, 0],
    [[1, 2, 0], 3, -1],
    [[2, 0, 3], 2, 0],
    [[0, 0], 3, 0],
  ])('lives %j with %i at the start: offset %i', (lives, maxLostMatches, offset) => {
    expect(LastOneStandingDraw.calculateLivesOffset(lives, maxLostMatches)).toBe(offset);
  });

  it('counts paused entries but not the eliminated', () => {
    const rows: ModeStandingsRow[] = [
      { entryId: 'a', lives: 1, paused: true },
      { entryId: 'b', lives: 2 },
      { entryId: 'c', lives: 0 },
    ];
    const meta = new LastOneStandingMode().createLateCheckInMeta(rows, defaultStageOptions({ maxLostMatches: 3 }));
    expect(meta).toEqual({ maxLostMatchesOffset: -1 });
  });
});

describe('LastOneStandingMode', () => {
  const mode: TournamentModeBase = new LastOneStandingMode(seededRandom(1));

  it('draws only living entries that are not paused', () => {
    const rows: ModeStandingsRow[] = [
      { entryId: 'a', lives: 2 },
      { entryId: 'b', lives: 0 },
      { entryId: 'c', lives: 1, paused: true },
      { entryId: 'd' },
    ];
    expect(mode.filterStandings(rows).map((row) => row.entryId)).toEqual(['a']);
  });

  it('draws the next round only once the last one is complete', async () => {
    const rounds: IdRounds = [[['e1', 'e3'], ['e2', 'e4']]];
    expect(await mode.preDrawMatches(ids(4), rounds, [[0]], 'single', defaultStageOptions())).toBeUndefined();
    const next = await mode.preDrawMatches(ids(4), rounds, [[0, -1]], 'single', defaultStageOptions());
    expect(next?.roundIndex).toBe(1);
    expect(next?.matches).toHaveLength(2);
    expect(() => mode.initializeFromSeed([], defaultStageOptions())).toThrow('Initialize from seed not supported for last one standing');
  });

  it.each(['single', 'monster_dyp'] as DisciplineEntryType[])(
    '%s entries with 3 lives play down to at most one survivor',
    async (entryType) => {
      for (const seed of [1, 2, 3]) {
        const random = seededRandom(seed);
        const play: TournamentModeBase = new LastOneStandingMode(random);
        const options = defaultStageOptions({ maxLostMatches: 3 });
        const lives = new Map(ids(20).map((id) => [id, 3]));
        const rounds: IdRounds = [];
        const winners: Winners = [];
        for (let r = 0; r < 200; r++) {
          // e1 pauses for rounds 2 to 4.
          const rows = ids(20).map((entryId) => ({ entryId, lives: lives.get(entryId), paused: entryId === 'e1' && r >= 2 && r <= 4 }));
          const drawn = play.filterStandings(rows).map((row) => row.entryId);
          const result = await play.preDrawMatches(drawn, rounds, winners, entryType, options);
          if (!result || result.matches.length === 0) break;
          expect(result.matches.flatMap(matchEntryIds).every((id) => drawn.includes(id))).toBe(true);
          expect(result.matches.flatMap(matchEntryIds).sort()).toEqual([...drawn].sort());
          rounds.push(result.matches);
          winners.push(result.matches.map((match) => (match.length === 2 ? (random() < 0.5 ? 0 : 1) : undefined)));
          result.matches.forEach((match, m) => {
            const winner = winners[r]?.[m];
            if (winner === undefined || winner === null) return;
            for (const id of sideEntryIds(match[1 - winner])) lives.set(id, (lives.get(id) as number) - 1);
          });
        }
        const survivors = [...lives.values()].filter((value) => value > 0);
        expect(survivors.length).toBeLessThanOrEqual(1);
        expect(await play.preDrawMatches(survivors.length ? ['x'] : [], rounds, winners, entryType, options)).toEqual({
          matches: [],
          roundIndex: rounds.length,
        });
      }
    },
  );
});

describe('completeness of the last round', () => {
  it('counts byes and draws as decided', () => {
    const rounds: IdRounds = [[['a', 'b'], ['c']]];
    expect(LastOneStandingDraw.lastRoundComplete([], [], [])).toBe(true);
    expect(LastOneStandingDraw.lastRoundComplete([], rounds, [[-1]])).toBe(true);
    expect(LastOneStandingDraw.lastRoundComplete([], rounds, [[null]])).toBe(false);
  });
});
