import { WhistService, type WhistSchedule } from '../../web/modes/whist';
import schedules from '../../web/modes/whist/whist-schedules.json';
import { roundProblems, scheduleProblems, SUPPORTED_PLAYER_COUNTS } from './verify';

const committed = schedules as Record<string, WhistSchedule>;

// Counts whose cyclic base round is still being searched (tools/whist/generate.ts);
// the mode refuses them until their schedule is committed.
const STILL_SEARCHED: number[] = [];

describe('committed whist schedules', () => {
  it('cover 4k and 4k + 1 players for k = 1 .. 24, and 101, but for those still searched', () => {
    expect(SUPPORTED_PLAYER_COUNTS).toHaveLength(49);
    const counts = Object.keys(committed).map(Number).sort((a, b) => a - b);
    expect(counts).toEqual(SUPPORTED_PLAYER_COUNTS.filter((n) => !STILL_SEARCHED.includes(n)));
  });

  it('writes the rounds out only for 9 players (no cyclic schedule exists) and 81 (built over GF(81))', () => {
    const direct = Object.keys(committed).filter((n) => committed[n]!.type === 'direct');
    expect(direct).toEqual(['9', '81']);
  });

  it.each(Object.keys(committed).map(Number))('%i players: partners once, opponents twice, sit-outs once', (n) => {
    expect(scheduleProblems(n, committed[n]!)).toEqual([]);
  });
});

describe('whist verifier', () => {
  const eight = committed[8]!;
  const rounds = (n: number, schedule: WhistSchedule): number[][][][] =>
    WhistService.roundsOf(Array.from({ length: n }, (_, i) => i), schedule);

  it.each([
    { what: 'a repeated position', n: 8, schedule: { type: 'cyclical', table: [2, 3, 4, 6, 5, 1, 7, 7] }, problem: 'the positions are not 0 .. 7, each once' },
    { what: 'the sitting-out position in a 4k + 1 table', n: 5, schedule: { type: 'cyclical', table: [0, 1, 2, 3] }, problem: 'the positions are not 1 .. 4, each once' },
    { what: 'a short direct table', n: 9, schedule: { type: 'direct', table: [1, 2, 3, 6] }, problem: '4 positions instead of 72' },
    { what: 'two players traded between tables', n: 8, schedule: { type: 'cyclical', table: [2, 3, 4, 5, 6, 1, 7, 0] }, problem: 'players 1-2 partner 2 times' },
  ] as { what: string; n: number; schedule: WhistSchedule; problem: string }[])('finds $what', ({ n, schedule, problem }) => {
    expect(scheduleProblems(n, schedule)).toContain(problem);
  });

  it('finds rounds that repeat, miss or double a player', () => {
    const five = rounds(5, committed[5]!);
    const repeated = roundProblems(5, [five[0]!, ...five.slice(0, 4)]);
    expect(repeated).toContain('player 0 sits out 2 times');
    expect(repeated).toContain('players 2-3 partner 2 times');
    const doubled = rounds(8, eight).map((round) => round.map((match) => match.map((team) => [...team])));
    doubled[0]![0]![0]![0] = doubled[0]![1]![0]![0]!;
    expect(roundProblems(8, doubled)).toContain(`player ${doubled[0]![1]![0]![0]} plays twice in round 1`);
    expect(roundProblems(8, rounds(8, eight).slice(1))).toContain('6 rounds instead of 7');
  });
});
