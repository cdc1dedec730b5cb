import type { EntryId } from './entry-types';
import type { IdMatch, IdRounds } from './shapes';
import { isPresent, teamId } from './sides';

/**
 * The entry ids placed in a seed, once each in order of first appearance.
 * A team side counts as its team key, or as its present members with flattenTeams.
 */
export function collectSeedEntries(
  matches: readonly IdMatch[],
  { flattenTeams = false }: { flattenTeams?: boolean } = {},
): EntryId[] {
  const found = new Set<EntryId>();
  for (const match of matches) {
    for (const side of match) {
      if (!isPresent(side)) continue;
      if (!Array.isArray(side)) found.add(side);
      else if (flattenTeams) side.filter(isPresent).forEach((id) => found.add(id));
      else found.add(teamId(side.filter(isPresent)));
    }
  }
  return [...found];
}

/** The same over the matches of whole rounds (a seed and rounds cannot be told apart by shape). */
export function collectRoundEntries(rounds: IdRounds, options: { flattenTeams?: boolean } = {}): EntryId[] {
  return collectSeedEntries(rounds.flat(), options);
}
