import { matchEntryIds, type EntryId, type IdMatch, type IdRound } from '../core';

/** Guards the draw's own consistency: every one of the n entries exactly once. */
export function isCompleteRound(round: IdRound, n: number): void {
  const seen = new Set<EntryId>();
  for (const match of round) {
    for (const id of matchEntryIds(match)) {
      if (seen.has(id)) throw new Error('swiss matching bug: entry placed twice within one round');
      seen.add(id);
    }
  }
  if (seen.size !== n) {
    throw new Error(`swiss matching bug: round covers ${seen.size} of ${n} entries`);
  }
}

/** Real matches before byes; among them, the match with the best-placed entry first. */
export function sortMatchesByStandings(
  matches: readonly IdMatch[],
  entries: readonly EntryId[],
): IdMatch[] {
  const position = new Map(entries.map((id, i) => [id, i]));
  const best = (match: IdMatch) =>
    Math.min(
      entries.length,
      ...matchEntryIds(match).map((id) => position.get(id) ?? entries.length),
    );
  const isBye = (match: IdMatch) => (match.length < 2 ? 1 : 0);
  return [...matches].sort((a, b) => isBye(a) - isBye(b) || best(a) - best(b));
}
