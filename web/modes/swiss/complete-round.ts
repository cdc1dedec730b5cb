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
  // Keyed once per match rather than at every comparison; byes go after every real match.
  const key = new Map<IdMatch, number>();
  for (const match of matches) {
    let best = entries.length;
    for (const id of matchEntryIds(match)) best = Math.min(best, position.get(id) ?? entries.length);
    key.set(match, (match.length < 2 ? entries.length + 1 : 0) + best);
  }
  return [...matches].sort((a, b) => (key.get(a) as number) - (key.get(b) as number));
}
