import { isPresent, teamId, type Side } from '../../modes/core';

/** A score value as entered: a number, its text, or empty while the organiser types. */
export type ScoreValue = number | string | null | undefined;
export type EnteredSet = readonly [ScoreValue, ScoreValue] | readonly ScoreValue[];
export type EnteredEncounter = readonly EnteredSet[];

/** A present, non-negative score, or undefined for an empty or unreadable value. */
export function readScore(value: ScoreValue): number | undefined {
  if (typeof value === 'number') return Number.isFinite(value) && value >= 0 ? value : undefined;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) && parsed >= 0 ? parsed : undefined;
  }
  return undefined;
}

/** Missing values of a stored result count as 0, so an incomplete result can never poison the figures. */
export function scoreOrZero(value: ScoreValue): number {
  return readScore(value) ?? 0;
}

/**
 * The keys a side is credited under: a single entry its id; a team side each present member
 * and the team key; a missing side none.
 */
export function creditKeys(side: Side): string[] {
  if (!isPresent(side)) return [];
  if (!Array.isArray(side)) return [side];
  return [...side.filter(isPresent), teamId(side)];
}

/** The present ids of a side: the entry id, or the present members of a team side. */
export function sideIds(side: Side): string[] {
  if (!isPresent(side)) return [];
  return Array.isArray(side) ? side.filter(isPresent) : [side];
}

/** The team key of a side; a single entry's key is its id. */
export function sideKey(side: Side): string | undefined {
  if (!isPresent(side)) return undefined;
  return Array.isArray(side) ? teamId(side) : side;
}

/** The present members of a team side; a single side has none. */
export function sideMembers(side: Side): string[] {
  return Array.isArray(side) ? side.filter(isPresent) : [];
}
