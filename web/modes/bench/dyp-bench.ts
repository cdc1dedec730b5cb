/**
 * Draw times of the drawn-partner modes: monster DYP rounds at 500 players and last-one-standing rounds at
 * 200 entries. Run with `npx tsx web/modes/bench/dyp-bench.ts`; prints the slowest and the median round.
 */
import {
  defaultStageOptions,
  platformRandom,
  sideEntryIds,
  type DisciplineEntryType,
  type IdMatch,
  type IdRounds,
  type TournamentModeBase,
  type Winners,
} from '../core';
import { LastOneStandingMode } from '../last-one-standing';
import { MonsterDypDraw, MonsterPreDraw } from '../monster-dyp';

const ROUNDS = 10;
/** Each case runs this often with the platform's random source, as the draws run in the program. */
const RUNS = 3;

const ids = (prefix: string, n: number) => Array.from({ length: n }, (_, i) => prefix + (i + 1));

function timed<T>(run: () => T): [T, number] {
  const start = performance.now();
  const result = run();
  return [result, performance.now() - start];
}

function report(label: string, times: number[]): void {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? 0;
  const worst = sorted[sorted.length - 1] ?? 0;
  console.log(`${label.padEnd(52)} median ${median.toFixed(1).padStart(7)} ms   worst ${worst.toFixed(1).padStart(7)} ms`);
}

function monsterDyp(n: number, t: number, preventByes: boolean): void {
  const times: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const players = ids('p', n);
    const rounds: IdRounds = [];
    for (let r = 0; r < ROUNDS; r++) {
      const [round, ms] = timed(() => MonsterDypDraw.calculateRound(players, rounds, t, preventByes));
      rounds.push(round);
      if (r > 0) times.push(ms);
    }
  }
  report(`monster DYP ${n} players, teams of ${t}${preventByes ? ', preventByes' : ''}`, times);
}

function preDraw(n: number): void {
  const times: number[] = [];
  const options = defaultStageOptions({ numPlayersPerTeam: 2, preDrawMatches: true });
  for (let run = 0; run < RUNS; run++) {
    const players = ids('p', n);
    const rounds: IdRounds = [MonsterDypDraw.firstRound(players, 2, false)];
    // All but the last two matches of the running round are finished.
    const running = rounds[0] ?? [];
    const winners: Winners = [running.map((match, m) => (match.length === 2 && m < running.length - 3 ? 0 : undefined))];
    for (let i = 0; i < 5; i++) {
      const [result, ms] = timed(() => MonsterPreDraw.preDraw(players, rounds, winners, options));
      times.push(ms);
      if (!result) break;
      rounds[result.roundIndex] = [...(rounds[result.roundIndex] ?? []), ...result.matches];
    }
  }
  report(`monster DYP pre-draw ${n} players, one match`, times);
}

function loser(match: IdMatch): string[] {
  return match.length === 2 ? sideEntryIds(match[platformRandom() < 0.5 ? 0 : 1]) : [];
}

async function lastOneStanding(n: number, entryType: DisciplineEntryType): Promise<void> {
  const times: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    // Called as the group manager calls every mode, through the common signature.
    const mode: TournamentModeBase = new LastOneStandingMode();
    const options = defaultStageOptions({ maxLostMatches: 3 });
    const lives = new Map(ids('e', n).map((id) => [id, 3]));
    const rounds: IdRounds = [];
    for (let r = 0; r < ROUNDS; r++) {
      const rows = [...lives].map(([entryId, left]) => ({ entryId, lives: left }));
      const living = mode.filterStandings(rows).map((row) => row.entryId);
      const start = performance.now();
      const [round] = await mode.newRound(living, rounds, [], options, entryType, {});
      if (r > 0) times.push(performance.now() - start);
      if (!round || round.length === 0) break;
      rounds.push(round);
      for (const match of round) for (const id of loser(match)) lives.set(id, (lives.get(id) ?? 0) - 1);
    }
  }
  report(`last one standing ${n} ${entryType} entries, 3 lives`, times);
}

monsterDyp(500, 2, false);
monsterDyp(502, 2, false);
monsterDyp(500, 2, true);
monsterDyp(501, 3, false);
preDraw(500);
await lastOneStanding(200, 'single');
await lastOneStanding(200, 'monster_dyp');
