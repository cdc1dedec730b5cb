import { PelCoreError, playedConfigurations, type MatchConfiguration, type StageOptions } from '../../modes/core';
import { readScore, type EnteredEncounter, type EnteredSet, type ScoreValue } from './result-values';

/** More sets are needed. */
export const MORE_SETS_NEEDED = 1;
export const SETS_COMPLETE = 0;
export const TOO_MANY_SETS = -1;
export type SetStatus = typeof MORE_SETS_NEEDED | typeof SETS_COMPLETE | typeof TOO_MANY_SETS;

type SetConfiguration = Pick<MatchConfiguration, 'numSets' | 'draw'>;

/** What the result dialog does next while a score is typed: add a set, keep, or drop the last. */
export function encounterSetStatus(sets: EnteredEncounter, configuration: SetConfiguration): SetStatus {
  const n = configuration.numSets;
  if (configuration.draw) {
    if (sets.length === n) return SETS_COMPLETE;
    return sets.length < n ? MORE_SETS_NEEDED : TOO_MANY_SETS;
  }
  let left = 0;
  let right = 0;
  for (let i = 0; i < sets.length; i++) {
    const a = readInteger(sets[i]![0]);
    const b = readInteger(sets[i]![1]);
    // A set still missing a value, or tied where no draw is allowed, is undecided: it counts
    // for nobody, and the rows stay as they are until it is corrected.
    if (a === undefined || b === undefined || a === b) return SETS_COMPLETE;
    if (a > b) left++;
    else right++;
    const decided = left === n || right === n;
    if (decided && i < sets.length - 1) return TOO_MANY_SETS;
  }
  return left === n || right === n ? SETS_COMPLETE : MORE_SETS_NEEDED;
}

/** A score read as a base-10 integer from its text form; unreadable or negative is undefined. */
function readInteger(value: ScoreValue): number | undefined {
  const parsed = Number.parseInt(String(value), 10);
  return Number.isNaN(parsed) || parsed < 0 ? undefined : parsed;
}

export function isCompleteEncounter(sets: EnteredEncounter, noDraw = false, configuration: SetConfiguration): boolean {
  const drawsAllowed = !noDraw && !!configuration.draw;
  let left = 0;
  let right = 0;
  for (const set of sets) {
    const a = readScore(set[0]);
    const b = readScore(set[1]);
    if (a === undefined || b === undefined) return false;
    if (a === b && !drawsAllowed) return false;
    // An even set counts for both sides.
    if (a >= b) left++;
    if (b >= a) right++;
  }
  if (drawsAllowed) return sets.length === configuration.numSets;
  return left === configuration.numSets || right === configuration.numSets;
}

export function isCompleteResult(
  encounters: readonly EnteredEncounter[],
  noDraw = false,
  options: Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>,
): boolean {
  const configurations = playedConfigurations(options);
  return (
    encounters.length === configurations.length &&
    encounters.every((sets, i) => isCompleteEncounter(sets, noDraw, configurations[i]!))
  );
}

/** Points per side; a value is missing while it cannot be read from the result. */
export type ResultPoints = [number | undefined, number | undefined];

/**
 * The points of a result: the raw score of a single set, the sets won in a single encounter,
 * otherwise the encounters won per side.
 */
export function pointsFromEncounters(encounters: readonly EnteredEncounter[] | undefined): ResultPoints {
  if (!encounters || encounters.length === 0) return [undefined, undefined];
  if (encounters.length === 1 && encounters[0]!.length === 1) {
    const [a, b] = encounters[0]![0]!;
    return [readScore(a), readScore(b)];
  }
  const counts = encounters.map(setsWon);
  if (counts.length === 1) return counts[0]!.sets;
  let left = 0;
  let right = 0;
  for (const { sets, counted } of counts) {
    if (!counted) continue;
    if (sets[0] >= sets[1]) left++;
    if (sets[1] >= sets[0]) right++;
  }
  return [left, right];
}

function setsWon(sets: EnteredEncounter): { sets: [number, number]; counted: boolean } {
  let left = 0;
  let right = 0;
  let counted = false;
  for (const set of sets) {
    const a = readScore(set[0]);
    const b = readScore(set[1]);
    if (a === undefined || b === undefined) continue;
    counted = true;
    if (a > b) left++;
    else if (b > a) right++;
  }
  return { sets: [left, right], counted };
}

/** Every played encounter padded with empty sets up to its set count; extra encounters dropped. */
export function padEncounters(
  encounters: readonly EnteredEncounter[] | undefined,
  options: Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>,
): EnteredSet[][] {
  return playedConfigurations(options).map((configuration, i) => {
    const sets: EnteredSet[] = [...(encounters?.[i] ?? [])];
    while (sets.length < configuration.numSets) sets.push([null, null]);
    return sets;
  });
}

export function sameSets(a: EnteredEncounter, b: EnteredEncounter): boolean {
  return a.length === b.length && a.every((set, i) => set.length === b[i]!.length && set.every((v, j) => v === b[i]![j]));
}

type ScoreRules = Pick<MatchConfiguration, 'numSets' | 'numPoints' | 'draw' | 'twoAhead' | 'quickEntry'>;

/** Why a set cannot be played under its configuration. */
export type ImpossibleScore =
  | { kind: 'value'; encounter: number; set: number }
  | { kind: 'beyondTarget'; encounter: number; set: number; target: number }
  | { kind: 'tiedAtTarget'; encounter: number; set: number; target: number }
  | { kind: 'tooManySets'; encounter: number; sets: number };

/**
 * The first score of the result that no game under the match's configuration can end with, or none.
 * Values still missing are not faults (a result may be saved incomplete); what is refused is what
 * could never be completed: a score beyond the points a set is played to, unless the set must be won
 * by two and went on with a lead of exactly two (13 : 11 ends a set to 13, so 14 : 11 never comes),
 * a tie at the target where no draw is allowed, a value that is no whole number, or more sets than
 * the encounter can take.
 */
export function impossibleScore(
  encounters: readonly EnteredEncounter[],
  options: Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>,
): ImpossibleScore | undefined {
  const configurations = playedConfigurations(options);
  for (let e = 0; e < encounters.length; e++) {
    const configuration = configurations[e];
    if (!configuration) continue;
    const sets = encounters[e]!;
    const maxSets = configuration.draw ? configuration.numSets : 2 * configuration.numSets - 1;
    if (sets.length > Math.max(1, maxSets)) return { kind: 'tooManySets', encounter: e, sets: maxSets };
    for (let s = 0; s < sets.length; s++) {
      const fault = setFault(sets[s]!, configuration);
      if (fault) return { ...fault, encounter: e, set: s };
    }
  }
  return undefined;
}

/** A score that no game under the match's configuration can end with: nothing is written. */
export class ImpossibleResultError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-IMPOSSIBLE_RESULT';
  override name = 'ImpossibleResultError';
  override readonly reportable = false;
  constructor(fault: ImpossibleScore) {
    super(ImpossibleResultError.KEY, { ...fault });
  }
}

type SetFault = { kind: 'value' } | { kind: 'beyondTarget' | 'tiedAtTarget'; target: number };

function setFault(set: EnteredSet, configuration: ScoreRules): SetFault | undefined {
  const values: (number | undefined)[] = [];
  for (const value of set.slice(0, 2)) {
    if (value === null || value === undefined || value === '') {
      values.push(undefined);
      continue;
    }
    const score = readScore(value);
    if (score === undefined || !Number.isInteger(score)) return { kind: 'value' };
    values.push(score);
  }
  const target = configuration.quickEntry ? 1 : configuration.numPoints;
  const [a, b] = values;
  const twoAhead = configuration.twoAhead && !configuration.quickEntry;
  for (const [value, other] of [[a, b], [b, a]] as const) {
    if (value === undefined || value <= target) continue;
    if (!twoAhead || (other !== undefined && value - other !== 2)) return { kind: 'beyondTarget', target };
  }
  if (a !== undefined && a === b && a >= target && !configuration.draw && !twoAhead) return { kind: 'tiedAtTarget', target };
  return undefined;
}
