import type { IdRounds, Side } from '../../modes/core';
import type { NewTeamEntry } from '../../management/seeding';
import type { PreviewMatch } from '../match-settings/preview-match';

/** The drawn rounds as preview boxes: drawn teams show their players, a single side is a bye. */
export function toPreviewRounds(rounds: IdRounds, newEntries: readonly NewTeamEntry[]): PreviewMatch[][] {
  const teams = new Map(newEntries.map((team) => [team._id, team.players]));
  return rounds.map((round, roundIndex) =>
    round.map((sides, matchIndex) => {
      const entries = (sides as readonly Side[]).map((side) => (typeof side === 'string' && teams.has(side) ? teams.get(side)! : side));
      const known = entries.filter((side) => side !== null && side !== undefined);
      const state: PreviewMatch['state'] = entries.length === 1 && known.length === 1 ? 'bye' : known.length < 2 || entries.length < 2 ? 'planned' : 'open';
      return {
        _id: `${roundIndex}-${matchIndex}`,
        entries: entries as Side[],
        entryIds: known.flatMap((side) => (Array.isArray(side) ? side : [side])).filter((id): id is string => typeof id === 'string'),
        state,
        encounters: [],
        confirmations: [],
        adminConfirmation: true,
      };
    }),
  );
}
