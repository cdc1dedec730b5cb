import { CourtOperations } from './court-operations';

/**
 * The command interface of one open tournament. Every locked operation takes the tournament
 * lock, logs, names its transaction, checks its input, writes and, where it can change what is
 * playable, assigns courts. Writes made before a failure stay: there is no rollback, they are
 * stored under the operation's name. No locked operation calls another one: the lock is not
 * re-entrant, so shared steps are unlocked internals.
 *
 * The operations are grouped by what they change, one class each, from the tournament record
 * down to courts and announcements; each group builds on the ones before it.
 */
export class TournamentManager extends CourtOperations {}
