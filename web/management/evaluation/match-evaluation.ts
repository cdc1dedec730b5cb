import { playedConfigurations, roundTo2Decimals, type MatchConfiguration, type Side, type StageOptions } from '../../modes/core';
import { creditKeys, scoreOrZero, type EnteredEncounter } from './result-values';
import { statsOf, type StandingsStats, type StatsMap } from './standings-stats';

/** The parts of a match the evaluation reads. */
export interface EvaluatedMatch {
  entries: readonly Side[];
  encounters?: readonly EnteredEncounter[];
}

export type EvaluationOptions = Pick<
  StageOptions,
  | 'hasMatchConfiguration'
  | 'matchConfigurations'
  | 'pointsForWin'
  | 'pointsForDraw'
  | 'useCloseMatchRating'
  | 'closeMatchDifference'
  | 'closeMatchPointsWin'
  | 'closeMatchPointsLoose'
  | 'byeRating'
>;

/** Key of the made-up opponent of a rated bye; it never becomes a row. */
export const BYE_DUMMY = '<dummy>';

type Credit = (stats: StandingsStats) => void;

function credit(stats: StatsMap, keys: readonly string[], change: Credit): void {
  for (const key of keys) change(statsOf(stats, key));
}

export function isCloseMatch(goalsLeft: number, goalsRight: number, closeMatchDifference = 1): boolean {
  return Math.abs(goalsLeft - goalsRight) <= closeMatchDifference;
}

/** Credits the played matches of one round (round number = round index + 1). */
export function evaluateMatches(
  stats: StatsMap,
  roundNumber: number,
  matches: readonly EvaluatedMatch[],
  options: EvaluationOptions,
): void {
  for (const match of matches) evaluateMatch(stats, roundNumber, match, options);
  updateDerivedFigures(stats);
}

function evaluateMatch(stats: StatsMap, roundNumber: number, match: EvaluatedMatch, options: EvaluationOptions): void {
  const left = creditKeys(match.entries[0]);
  const right = creditKeys(match.entries[1]);
  credit(stats, [...left, ...right], (s) => {
    s.lastRound = roundNumber;
    if (s.firstRound === -1 || s.firstRound === undefined) s.firstRound = roundNumber;
    s.matches += 1;
  });

  let encountersLeft = 0;
  let encountersRight = 0;
  let goalsLeft = 0;
  let goalsRight = 0;
  const configurations = playedConfigurations(options);
  // Encounters beyond the played ones (the configuration was shortened or switched off later) are not counted.
  (match.encounters ?? []).slice(0, configurations.length).forEach((sets, i) => {
    const configuration = configurations[i]!;
    let setsLeft = 0;
    let setsRight = 0;
    for (const set of sets) {
      const [a, b] = setValues(set, configuration);
      goalsLeft += a;
      goalsRight += b;
      credit(stats, left, (s) => {
        s.goals += a;
        s.goalsIn += b;
      });
      credit(stats, right, (s) => {
        s.goals += b;
        s.goalsIn += a;
      });
      if (a > b) {
        setsLeft++;
        credit(stats, left, (s) => s.setsWon++);
        credit(stats, right, (s) => s.setsLost++);
      } else if (b > a) {
        setsRight++;
        credit(stats, right, (s) => s.setsWon++);
        credit(stats, left, (s) => s.setsLost++);
      }
    }
    if (setsLeft > setsRight) {
      encountersLeft++;
      credit(stats, left, (s) => s.encounterWon++);
      credit(stats, right, (s) => s.encounterLost++);
    } else if (setsRight > setsLeft) {
      encountersRight++;
      credit(stats, right, (s) => s.encounterWon++);
      credit(stats, left, (s) => s.encounterLost++);
    } else {
      credit(stats, [...left, ...right], (s) => s.encounterDraw++);
    }
  });

  const close = !!options.useCloseMatchRating && isCloseMatch(goalsLeft, goalsRight, options.closeMatchDifference ?? 1);
  if (encountersLeft > encountersRight) creditDecision(stats, left, right, close, options);
  else if (encountersRight > encountersLeft) creditDecision(stats, right, left, close, options);
  else {
    credit(stats, [...left, ...right], (s) => {
      s.matchesDraw += 1;
      s.points += options.pointsForDraw;
    });
  }
}

/** Quick entry counts a won set 1:0 and an even set 1:1; missing values count 0. */
function setValues(set: EnteredEncounter[number], configuration: MatchConfiguration): [number, number] {
  const a = scoreOrZero(set[0]);
  const b = scoreOrZero(set[1]);
  if (!configuration.quickEntry) return [a, b];
  return [a < b ? 0 : 1, b < a ? 0 : 1];
}

function creditDecision(
  stats: StatsMap,
  winners: readonly string[],
  losers: readonly string[],
  close: boolean,
  options: EvaluationOptions,
): void {
  credit(stats, winners, (s) => (s.matchesWon += 1));
  credit(stats, losers, (s) => {
    s.matchesLost += 1;
    s.lives -= 1;
  });
  for (const w of winners) {
    for (const l of losers) {
      const winner = statsOf(stats, w);
      const loser = statsOf(stats, l);
      winner.opponents[l] = (winner.opponents[l] ?? 0) + 1;
      loser.opponents[w] = (loser.opponents[w] ?? 0) - 1;
    }
  }
  const winPoints = close ? options.closeMatchPointsWin : options.pointsForWin;
  credit(stats, winners, (s) => (s.points += winPoints));
  if (close) credit(stats, losers, (s) => (s.points += options.closeMatchPointsLoose));
}

function updateDerivedFigures(stats: StatsMap): void {
  for (const s of stats.values()) {
    s.matchesDiff = s.matchesWon - s.matchesLost;
    s.goalsDiff = s.goals - s.goalsIn;
    s.setsDiff = s.setsWon - s.setsLost;
    s.encounterDiff = s.encounterWon - s.encounterLost;
    s.pointsPerMatch = s.matches === 0 ? 0 : roundTo2Decimals(s.points / s.matches);
  }
}

/**
 * Credits the byes of one round: they always move `lastRound`; with `byeRating` a bye is
 * played against a made-up opponent with a synthetic score per played encounter.
 */
export function evaluateByes(
  stats: StatsMap,
  roundNumber: number,
  byes: readonly EvaluatedMatch[],
  options: EvaluationOptions,
): void {
  for (const bye of byes) {
    credit(stats, [...creditKeys(bye.entries[0]), ...creditKeys(bye.entries[1])], (s) => (s.lastRound = roundNumber));
    if (!options.byeRating) continue;
    const holder = bye.entries[0] ?? bye.entries[1];
    if (holder === null || holder === undefined) continue;
    const encounters = playedConfigurations(options).map(ratedByeEncounter);
    evaluateMatches(stats, roundNumber, [{ entries: [holder, BYE_DUMMY], encounters }], options);
  }
}

/** Won sets then lost sets; every second encounter is lost, so two encounters make a draw. */
function ratedByeEncounter(configuration: MatchConfiguration, index: number): [number, number][] {
  const p = configuration.numPoints;
  const half = Math.round(p / 2);
  const won: [number, number] = [p, half];
  const lost: [number, number] = [half, p];
  const [first, second] = index % 2 === 1 ? [lost, won] : [won, lost];
  const lostSets = configuration.numSets < 2 ? 0 : Math.round(configuration.numSets / 2);
  return [...Array<[number, number]>(configuration.numSets).fill(first), ...Array<[number, number]>(lostSets).fill(second)];
}
