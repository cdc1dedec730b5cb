import { UnreachableCaseError } from './errors';
import { shuffle } from './lists';
import { platformRandom, type RandomSource } from './random';

export const TEAM_SEEDING_MODES = [
  'firstWithSecond',
  'firstWithMiddle',
  'firstWithLast',
  'random',
  'firstHalfWithRandom',
  'lhm',
] as const;

export type TeamSeedingMode = (typeof TEAM_SEEDING_MODES)[number];

/** Consecutive chunks of `size`; a size below 1 (fewer entries than one team holds) gives none. */
function chunks<T>(list: readonly T[], size: number): T[][] {
  const result: T[][] = [];
  if (size < 1) return result;
  for (let i = 0; i + size <= list.length; i += size) result.push(list.slice(i, i + size));
  return result;
}

function firstWithMiddle<T>(full: readonly T[], t: number, k: number): T[][] {
  return Array.from({ length: t }, (_, a) => Array.from({ length: k }, (_, j) => full[a + j * t] as T));
}

/** k blocks of t, every block but the first reversed, team c takes the c-th of every block. */
function firstWithLast<T>(full: readonly T[], t: number): T[][] {
  const blocks = chunks(full, t).map((block, b) => (b === 0 ? block : block.reverse()));
  return Array.from({ length: t }, (_, c) => blocks.map((block) => block[c] as T));
}

/** The best t head the teams; the others are shuffled and dealt k - 1 to each team. */
function firstHalfWithRandom<T>(full: readonly T[], t: number, k: number, random: RandomSource): T[][] {
  const dealt = shuffle(full.slice(t), true, random);
  return Array.from({ length: t }, (_, a) => [full[a] as T, ...dealt.slice(a * (k - 1), (a + 1) * (k - 1))]);
}

/** Teams of k from a ranked list; the incomplete rest becomes one more team only with keepRest. */
export function buildTeams<T>(
  ranked: readonly T[],
  mode: TeamSeedingMode,
  k: number,
  keepRest: boolean,
  random: RandomSource = platformRandom,
): T[][] {
  const t = Math.floor(ranked.length / k);
  const full = ranked.slice(0, t * k);
  const rest = ranked.slice(t * k);
  let teams: T[][];
  switch (mode) {
    case 'firstWithSecond':
      teams = chunks(full, k);
      break;
    case 'firstWithMiddle':
      teams = firstWithMiddle(full, t, k);
      break;
    case 'firstWithLast':
      teams = firstWithLast(full, t);
      break;
    case 'random':
      teams = chunks(shuffle(full, true, random), k);
      break;
    case 'firstHalfWithRandom':
    case 'lhm':
      teams = firstHalfWithRandom(full, t, k, random);
      break;
    default:
      throw new UnreachableCaseError(mode);
  }
  if (keepRest && rest.length > 0) teams.push(rest);
  return teams;
}
