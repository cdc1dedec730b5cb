import type { SimplePlayer } from '../../kit/search/simple-player';
import { teamId } from '../../modes/core/sides';
import type { DisciplineEntryType, Entry, EntryId } from '../../store/records/entities';
import { BLOCKING_ISSUES, type ImportIssue, type ImportUnit, type ReviewRow } from './import-types';
import { namedPlayer } from './name-ids';
import { nameKey } from './player-linking';

export interface ValidationContext {
  entryType: DisciplineEntryType;
  numPlayersPerTeam: number;
  /** Entries and players the discipline holds already, deactivated ones included. */
  existingEntryIds: ReadonlySet<EntryId>;
}

/** The players a row stands for: linked database players, else names. */
export function unitPlayers(row: ReviewRow, entryType: DisciplineEntryType): SimplePlayer[] {
  if (entryType === 'team_name') return [namedPlayer(row.raw)];
  return row.players.map((player) => (player.link.state === 'linked' ? player.link.player : namedPlayer(player.raw)));
}

export function unitEntryId(players: readonly SimplePlayer[]): EntryId {
  return players.length > 1 ? teamId(players.map((p) => p._id)) : players[0]!._id;
}

function entryTypeIssues(row: ReviewRow, { entryType, numPlayersPerTeam }: ValidationContext): ImportIssue[] {
  const n = row.players.length;
  if (entryType === 'byp') {
    if (n === 1) return ['single-line-in-team-input'];
    return n !== numPlayersPerTeam ? ['team-size-mismatch'] : [];
  }
  return entryType !== 'team_name' && n > 1 ? ['team-line-not-allowed'] : [];
}

function linkIssues(row: ReviewRow): ImportIssue[] {
  const issues: ImportIssue[] = [];
  if (row.players.some((p) => p.link.state === 'id-not-found')) issues.push('unresolved-link');
  if (row.players.some((p) => p.link.state !== 'linked' && p.raw.trim() === '')) issues.push('empty-name');
  if (row.players.some((p) => p.link.state === 'unlinked' && p.link.ambiguous)) issues.push('ambiguous-name');
  return issues;
}

const unitKey = (players: readonly SimplePlayer[]) =>
  players
    .map((p) => (p.type === 'player' ? p._id : nameKey(`${p.firstName} ${p.lastName}`)))
    .sort()
    .join('|');

/** Marks each row with its issues in order; the caller decides which rows are included. */
export function validateRows(rows: readonly ReviewRow[], context: ValidationContext): ReviewRow[] {
  const seenUnits = new Set<string>();
  const seenPlayers = new Set<EntryId>();
  const teamNames = context.entryType === 'team_name';
  return rows.map((row) => {
    const issues = [...entryTypeIssues(row, context), ...(teamNames ? [] : linkIssues(row))];
    const players = unitPlayers(row, context.entryType);
    const key = unitKey(players);
    const duplicate = seenUnits.has(key);
    if (duplicate) issues.push('duplicate-in-input');
    else seenUnits.add(key);
    const ids = players.map((p) => p._id);
    if (context.existingEntryIds.has(unitEntryId(players))) issues.push('already-in-discipline');
    else if (!teamNames && ids.some((id) => context.existingEntryIds.has(id))) issues.push('player-already-in-discipline');
    if (!duplicate && !teamNames) {
      if (ids.some((id) => seenPlayers.has(id))) issues.push('player-duplicate-in-input');
      for (const id of ids) seenPlayers.add(id);
    }
    const blocking = issues.some((issue) => (BLOCKING_ISSUES as readonly string[]).includes(issue));
    return { ...row, issues, blocking };
  });
}

export function playerToEntry(player: SimplePlayer, raw: string): Entry {
  if (player.type === 'player') {
    const { _id, firstName, lastName, categories, source } = player;
    return { _id, type: 'player', firstName, lastName, categories, reference: source ? [{ _id, database: source }] : [] };
  }
  return { _id: player._id, type: 'player_name', name: raw, paused: false };
}

/** The included rows without blocking issues as entries; a team's players come before the team. */
export function rowsToUnits(rows: readonly ReviewRow[], entryType: DisciplineEntryType): ImportUnit[] {
  return rows
    .filter((row) => row.include && !row.blocking)
    .map((row) => {
      const players = unitPlayers(row, entryType);
      if (entryType === 'team_name') {
        return [{ _id: players[0]!._id, type: 'team_name', name: row.raw, reference: [], paused: false }];
      }
      const members = players.map((player, i) => playerToEntry(player, row.players[i]!.raw.trim()));
      if (members.length === 1) return members;
      return [...members, { _id: unitEntryId(players), type: 'team', players: members.map((m) => m._id) }];
    });
}
