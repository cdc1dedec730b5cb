import { isPresent, type EntryId, type IdMatch, type IdRounds } from '../core';

/**
 * Places late entries in the first round: each bye there becomes a match against the next new entry, the
 * remaining new entries meet each other in turn and an odd last one has a bye of its own. Later rounds are
 * left as they are; from the next draw on the late entries are paired like everyone else.
 */
export function swissLateCheckIn(idRounds: IdRounds, newEntryIds: readonly EntryId[]): IdRounds {
  const [firstRound, ...later] = idRounds;
  if (!firstRound) return idRounds;
  const waiting = [...newEntryIds];
  const first: IdMatch[] = firstRound.map((match) => {
    const present = match.filter(isPresent);
    if (present.length !== 1 || waiting.length === 0) return match;
    return [present[0], waiting.shift() as EntryId];
  });
  for (let i = 0; i < waiting.length; i += 2) first.push(waiting.slice(i, i + 2));
  return [first, ...later];
}
