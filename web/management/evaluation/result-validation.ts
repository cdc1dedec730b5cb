import { playedConfigurations, type MatchConfiguration, type StageOptions } from '../../modes/core';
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
