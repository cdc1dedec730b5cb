// Checks a whist schedule the way players meet it: the table is expanded by
// the mode's own code and the rounds are checked for the whist properties.
import { WhistService, type WhistSchedule } from '../../web/modes/whist';

/** The player counts that have a schedule: 4k and 4k + 1 for k = 1 .. 24, and 101. */
export const SUPPORTED_PLAYER_COUNTS: readonly number[] = [
  ...Array.from({ length: 24 }, (_, i) => [4 * (i + 1), 4 * (i + 1) + 1]).flat(),
  101,
];

/** Problems of the table's own form; empty when it is well formed. */
export function tableProblems(n: number, schedule: WhistSchedule): string[] {
  const table = schedule.table;
  if (schedule.type === 'direct') {
    if (n % 4 !== 1) return [`a direct table needs n = 4k + 1, not ${n}`];
    const expected = 4 * ((n - 1) / 4) * n;
    const problems = table.length === expected ? [] : [`${table.length} positions instead of ${expected}`];
    if (table.some((p) => !Number.isInteger(p) || p < 0 || p >= n)) problems.push('a position outside 0 .. n - 1');
    return problems;
  }
  const first = n % 4 === 0 ? 0 : 1;
  const expected = Array.from({ length: n - first }, (_, i) => i + first);
  const sorted = [...table].sort((a, b) => a - b);
  return sorted.length === expected.length && sorted.every((p, i) => p === expected[i])
    ? []
    : [`the positions are not ${first} .. ${n - 1}, each once`];
}

/**
 * Problems of expanded rounds: R = n - 1 rounds (4k) or n rounds (4k + 1) of
 * k matches of two teams of two; for 4k + 1 one player sits out each round and
 * each player once; every pair partners once and opposes twice.
 */
export function roundProblems(n: number, rounds: readonly (readonly (readonly number[])[])[][]): string[] {
  const k = Math.floor(n / 4);
  const expectedRounds = n % 4 === 0 ? n - 1 : n;
  const problems: string[] = [];
  if (rounds.length !== expectedRounds) problems.push(`${rounds.length} rounds instead of ${expectedRounds}`);
  const partners = new Map<string, number>();
  const opponents = new Map<string, number>();
  const sitOuts = new Array<number>(n).fill(0);
  const count = (map: Map<string, number>, a: number, b: number): void => {
    const key = a < b ? `${a}-${b}` : `${b}-${a}`;
    map.set(key, (map.get(key) ?? 0) + 1);
  };
  rounds.forEach((round, r) => {
    if (round.length !== k) problems.push(`round ${r + 1} holds ${round.length} matches instead of ${k}`);
    const seen = new Set<number>();
    for (const match of round) {
      if (match.length !== 2 || match.some((team) => team.length !== 2)) {
        problems.push(`round ${r + 1} holds a match that is not two teams of two`);
        continue;
      }
      const [[a, b], [c, d]] = match as [[number, number], [number, number]];
      for (const p of [a, b, c, d]) {
        if (seen.has(p)) problems.push(`player ${p} plays twice in round ${r + 1}`);
        seen.add(p);
      }
      count(partners, a, b);
      count(partners, c, d);
      for (const [x, y] of [[a, c], [a, d], [b, c], [b, d]] as const) count(opponents, x, y);
    }
    for (let p = 0; p < n; p++) if (!seen.has(p)) sitOuts[p]!++;
  });
  const expectedSitOuts = n % 4 === 0 ? 0 : 1;
  sitOuts.forEach((times, p) => {
    if (times !== expectedSitOuts) problems.push(`player ${p} sits out ${times} times`);
  });
  for (let a = 0; a < n; a++) {
    for (let b = a + 1; b < n; b++) {
      const key = `${a}-${b}`;
      if ((partners.get(key) ?? 0) !== 1) problems.push(`players ${key} partner ${partners.get(key) ?? 0} times`);
      if ((opponents.get(key) ?? 0) !== 2) problems.push(`players ${key} oppose ${opponents.get(key) ?? 0} times`);
    }
  }
  return problems;
}

/** Every problem of a schedule for n players: its form, then the rounds it gives players 0 .. n - 1. */
export function scheduleProblems(n: number, schedule: WhistSchedule): string[] {
  const form = tableProblems(n, schedule);
  if (form.length > 0) return form;
  const players = Array.from({ length: n }, (_, i) => i);
  return roundProblems(n, WhistService.roundsOf(players, schedule));
}
