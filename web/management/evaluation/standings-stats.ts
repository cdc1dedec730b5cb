/** The figures gathered per credit key (an entry id or a team key) while a group is evaluated. */
export interface StandingsStats {
  matches: number;
  points: number;
  pointsPerMatch: number;
  correctedPointsPerMatch: number;
  hasCorrectedValue: boolean;
  matchesWon: number;
  matchesLost: number;
  matchesDraw: number;
  matchesDiff: number;
  setsWon: number;
  setsLost: number;
  setsDiff: number;
  encounterWon: number;
  encounterLost: number;
  encounterDraw: number;
  encounterDiff: number;
  goals: number;
  goalsIn: number;
  goalsDiff: number;
  bh1: number;
  bh2: number;
  averageBh1: number;
  averageBh2: number;
  sb: number;
  /** Head-to-head balance: +1 per match won against that key, -1 per match lost. */
  opponents: Record<string, number>;
  lives: number;
  rank: number;
  result: number;
  prelimResult: number;
  lastRound: number;
  firstRound: number;
  finalResult: boolean;
}

/** The field order here is the order of a standings row's JSON text. */
export function createStats(): StandingsStats {
  return {
    matches: 0,
    points: 0,
    pointsPerMatch: 0,
    correctedPointsPerMatch: 0,
    hasCorrectedValue: false,
    matchesWon: 0,
    matchesLost: 0,
    matchesDraw: 0,
    matchesDiff: 0,
    setsWon: 0,
    setsLost: 0,
    setsDiff: 0,
    encounterWon: 0,
    encounterLost: 0,
    encounterDraw: 0,
    encounterDiff: 0,
    goals: 0,
    goalsIn: 0,
    goalsDiff: 0,
    bh1: 0,
    bh2: 0,
    averageBh1: 0,
    averageBh2: 0,
    sb: 0,
    opponents: {},
    lives: 0,
    rank: -1,
    result: -1,
    prelimResult: -1,
    lastRound: -1,
    firstRound: -1,
    finalResult: false,
  };
}

export type StatsMap = Map<string, StandingsStats>;

/** The stats of a key, created on first use. */
export function statsOf(stats: StatsMap, key: string): StandingsStats {
  let entry = stats.get(key);
  if (!entry) {
    entry = createStats();
    stats.set(key, entry);
  }
  return entry;
}
