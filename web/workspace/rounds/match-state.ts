import type { Match } from '../../store/records/entities';

/** A match's result can be edited unless it is a bye or waits for a side. */
export function matchStateEditable(match: Pick<Match, 'state'> | undefined): boolean {
  return !!match && match.state !== 'bye' && match.state !== 'incomplete';
}
