import type { Match, MatchSide, MatchState } from '../../store/records/entities';

/** A result may be entered or opened for every state but a bye and an incomplete match. */
export function isResultEditable(state: MatchState): boolean {
  return state !== 'bye' && state !== 'incomplete';
}

/** A team side needs all its members; a single side only needs to be there. */
export function isCompleteSide(side: MatchSide | undefined): boolean {
  if (Array.isArray(side)) return side.length > 0 && side.every((member) => !!member);
  return !!side;
}

export function hasCompleteSides(match: Pick<Match, 'entries'>): boolean {
  return match.entries.length >= 2 && match.entries.every(isCompleteSide);
}

/** Running matches always show their court; planned ones only while unannounced courts are shown. */
export function showsCourtOfState(state: MatchState, showUnannounced: boolean): boolean {
  if (state === 'running') return true;
  if (state === 'planned') return showUnannounced;
  return false;
}
