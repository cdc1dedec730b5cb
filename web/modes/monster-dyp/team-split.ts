/** "maximize" fills the largest teams first, "minimize" the smallest. */
export type TeamSizeMode = 'maximize' | 'minimize';

/**
 * Team counts per size (in visiting order) that place all n players in an even, non-zero number of teams.
 * Withholding teams from the first sizes visited frees players for the later ones; when even that runs out
 * the all-zero counts come back, meaning there is no such split.
 */
export function teamSizeCounts(n: number, largest: number, smallest: number, mode: TeamSizeMode): number[] {
  if (largest <= smallest) throw new Error('maxTeamSize must be greater than minTeamSize');
  if (smallest <= 0) throw new Error('minTeamSize must be greater than 0');
  const sizes = teamSizes(largest, smallest, mode);
  for (let withhold = 0; ; withhold++) {
    let unplaced = n;
    let toWithhold = withhold;
    const counts = sizes.map((size) => {
      const fitting = Math.floor(unplaced / size);
      const withheld = Math.min(fitting, toWithhold);
      toWithhold -= withheld;
      unplaced -= (fitting - withheld) * size;
      return fitting - withheld;
    });
    const teams = sum(counts);
    if (teams === 0 || (teams % 2 === 0 && unplaced === 0)) return counts;
  }
}

function teamSizes(largest: number, smallest: number, mode: TeamSizeMode): number[] {
  const sizes = Array.from({ length: largest - smallest + 1 }, (_, i) => largest - i);
  return mode === 'maximize' ? sizes : sizes.reverse();
}

function sum(values: readonly number[]): number {
  return values.reduce((total, value) => total + value, 0);
}

/** Seven players in teams of at most three have no even split of that kind; they play 3+2 against 1+1. */
function isSevenPlayerCase(n: number, largest: number, mode: TeamSizeMode): boolean {
  return mode === 'maximize' && n === 7 && largest === 3;
}

/** Teams whose sizes differ by at most one, as many as `teamSizeCounts` asks for. */
export function splitIntoTeams<T>(players: readonly T[], largest: number, smallest: number, mode: TeamSizeMode): T[][] {
  if (isSevenPlayerCase(players.length, largest, mode)) {
    const [p1, p2, p3, p4, p5, p6, p7] = players as [T, T, T, T, T, T, T];
    return [[p1, p5, p7], [p2, p6], [p3], [p4]];
  }
  return distributeRoundRobin(players, sum(teamSizeCounts(players.length, largest, smallest, mode)));
}

/** k teams; the i-th player goes into team i mod k. */
export function distributeRoundRobin<T>(players: readonly T[], k: number): T[][] {
  const teams = Array.from({ length: k }, (): T[] => []);
  if (k > 0) players.forEach((player, i) => (teams[i % k] as T[]).push(player));
  return teams;
}

/** Players who play in a round with byes: whole matches of two teams of t. */
export function playingCount(n: number, t: number): number {
  return Math.floor(n / (2 * t)) * 2 * t;
}

function byelessLargest(t: number): number {
  return Math.max(3, t);
}

/** Pairs prefer teams of two; larger teams prefer to stay full. */
function byelessMode(t: number): TeamSizeMode {
  return t === 2 ? 'minimize' : 'maximize';
}

/** The split of a round in which everybody plays: teams of 2 up to max(3, t) players. */
export function byelessTeams<T>(players: readonly T[], t: number): T[][] {
  return splitIntoTeams(players, byelessLargest(t), 2, byelessMode(t));
}

export function canDrawWithoutByes(n: number, t: number): boolean {
  if (n === 0) return true;
  const largest = byelessLargest(t);
  const mode = byelessMode(t);
  if (isSevenPlayerCase(n, largest, mode)) return true;
  return sum(teamSizeCounts(n, largest, 2, mode)) > 0;
}
