import {
  defaultStageOptions,
  getAllColumnsMap,
  getAvailableColumns,
  getAvailableColumnsMap,
  getSelectedColumns,
  listAllColumns,
  playedConfigurations,
  type StageOptions,
  type StandingsConfig,
  type TournamentMode,
} from '../../modes/core';
import { hashString } from '../../store/records/object-hash';
import type { EntryRelation, Group, Stage, StandingsRow as StoredRow } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';
import type { Transaction } from '../../store/transactions/transaction';
import { createStats, type StandingsStats, type StatsMap } from '../evaluation/standings-stats';
import { evaluateGroup } from './group-evaluation';
import { readerMemo } from './reader-memo';
import { applyPlaces, applyPrelimResults } from './places';
import { applyCorrectedPoints, applyLives } from './standings-aggregates';
import { applyBuchholz, applySonnebornBerger } from './tie-breaks';
import { entryMetaMembers, fromStats, type StandingsRow } from './standings-row';
import { sortStandings, sortStandingsFrom } from './standings-sort';

/** Change names after which the standings of the whole tournament are recomputed. */
export const STANDINGS_TRIGGER_CHANGES: ReadonlySet<string> = new Set([
  'REMOVE_ROUND',
  'UPDATE_MATCH',
  'ADD_MATCHES',
  'PAUSE_ENTRY',
  'UNPAUSE_ENTRY',
  'DEACTIVATE_ENTRY',
  'REACTIVATE_ENTRY',
  'ADD_ENTRIES',
  'ASSIGN_ENTRIES',
  'UPDATE_ENTRY_ASSIGNMENTS',
  'UNASSIGN_ENTRIES',
  'UPDATE_CHECK_IN_ORDER',
  'UPDATE_DRAW_ORDER',
  'MOVE_ENTRY_TO_DISCIPLINE',
  'UPDATE_STAGE',
  'REPLACE_ENTRY_IN_DISCIPLINE',
]);

/** The reader queries the standings need. */
export type StandingsReader = Pick<
  TournamentReader,
  | 'groupOrNullById'
  | 'stageOrNullById'
  | 'groupsByTournament'
  | 'groupsByStage'
  | 'stagesByDiscipline'
  | 'entryAssignmentsByGroup'
  | 'roundsByGroup'
  | 'matchesByRound'
  | 'previousStageOrNull'
  | 'standingsByStage'
  | 'pausedEntryIdsByGroup'
  | 'deactivatedEntryIdsByDiscipline'
>;

/** What the calculator needs of an engine instance: its reader and writer. */
export interface StandingsPersistence {
  reader: StandingsReader;
  writer: Pick<TournamentWriter, 'updateStandings'>;
}

/** The effective options of a group: the stage's overlaid by the group's, completed with the defaults. */
export function effectiveOptions(stage: Pick<Stage, 'options'>, group: Pick<Group, 'options'>): StageOptions {
  return { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>), ...(group.options as Partial<StageOptions>) };
}

/**
 * Recomputes the standings of an open tournament and writes them as transient changes. It holds no
 * state but memos (each group's evaluated matches, the row digests); every operation receives the
 * engine instance of the tournament.
 */
export class StandingsCalculator {
  static getAllColumnsMap = getAllColumnsMap;
  static getAvailableColumnsMap = getAvailableColumnsMap;
  static getAvailableColumns = getAvailableColumns;
  static getSelectedColumns = getSelectedColumns;
  static listAllColumns = listAllColumns;
  static sortStandings = sortStandings;

  /** Whether a transaction holds a change that can move a standing. */
  static triggersRecalculation(transaction: Pick<Transaction, 'changes'>): boolean {
    return transaction.changes.some((change) => STANDINGS_TRIGGER_CHANGES.has(change.change));
  }

  static async recalculateFromTransaction(persistence: StandingsPersistence, transaction: Transaction): Promise<void> {
    if (!StandingsCalculator.triggersRecalculation(transaction)) return;
    await StandingsCalculator.recalculateTournament(persistence, transaction.tournamentId);
  }

  static async recalculateTournament(persistence: StandingsPersistence, tournamentId: string): Promise<void> {
    for (const group of persistence.reader.groupsByTournament(tournamentId)) {
      await StandingsCalculator.recalculateGroup(persistence, group._id);
    }
  }

  static async recalculateDiscipline(persistence: StandingsPersistence, disciplineId: string): Promise<void> {
    for (const stage of persistence.reader.stagesByDiscipline(disciplineId)) {
      await StandingsCalculator.recalculateStage(persistence, stage._id);
    }
  }

  static async recalculateStage(persistence: StandingsPersistence, stageId: string): Promise<void> {
    if (!persistence.reader.stageOrNullById(stageId)) throw new Error('Stage not found');
    for (const group of persistence.reader.groupsByStage(stageId)) {
      await StandingsCalculator.recalculateGroup(persistence, group._id);
    }
  }

  static async recalculateGroup(persistence: StandingsPersistence, groupId: string): Promise<void> {
    const rows = StandingsCalculator.computeGroup(persistence.reader, groupId);
    await persistence.writer.updateStandings(groupId, rows as unknown as StoredRow[]);
  }

  /** The finished, sorted and hashed rows of one group, read in one synchronous pass. */
  static computeGroup(reader: StandingsReader, groupId: string): StandingsRow[] {
    const group = reader.groupOrNullById(groupId);
    if (!group) throw new Error('Group not found');
    const stage = reader.stageOrNullById(group.stageId);
    if (!stage) throw new Error('Stage not found');
    const mode = (group.tournamentMode ?? stage.tournamentMode) as TournamentMode;
    const options = effectiveOptions(stage, group);
    const config = stage.standingsConfig as Partial<StandingsConfig> | undefined;

    const assignments = firstAssignmentPerEntry(reader.entryAssignmentsByGroup(groupId, { includeDeactivated: true }));
    const rounds = reader.roundsByGroup(groupId);
    const { stats: evaluated, allMatches, played } = evaluateGroup(reader, groupId, rounds, options);
    // Every assigned entry has a row, played or not; the evaluation's other keys are teams and the bye's
    // opponent. The tie-breaks and places finish copies: the evaluated figures are kept for the next change.
    const stats: StatsMap = new Map();
    for (const { entryId } of assignments) {
      const figures = evaluated.get(entryId);
      stats.set(entryId, figures ? { ...figures } : createStats());
    }
    for (const [key, figures] of evaluated) if (!stats.has(key)) stats.set(key, { ...figures });

    applyBuchholz(stats, played);
    applySonnebornBerger(stats, played, playedConfigurations(options).length);

    const previous = reader.previousStageOrNull(stage._id);
    if (previous) applyPrelimResults(stats, reader.standingsByStage(previous._id).flat() as unknown as StandingsRow[]);
    applyPlaces(stats, mode, rounds.length, options, allMatches);

    const rows = buildRows(group, stage, assignments, stats);
    const paused = new Set(reader.pausedEntryIdsByGroup(groupId));
    const deactivated = new Set(reader.deactivatedEntryIdsByDiscipline(group.disciplineIds));
    for (const row of rows) {
      if (paused.has(row.entryId)) row.paused = true;
      if (deactivated.has(row.entryId)) row.deactivated = true;
    }
    applyCorrectedPoints(rows);
    if (mode === 'last_one_standing') applyLives(rows, options.maxLostMatches);

    const selected = getSelectedColumns(mode, options, config?.columns ?? []);
    const sortConfig = { hideRemoved: config?.hideRemoved ?? true, hidePaused: config?.hidePaused ?? false };
    const orders = lastOrdersOf(reader);
    const last = orders.get(groupId);
    // Kept again only once the rows are sorted and hashed.
    orders.delete(groupId);
    if (last) sortStandingsFrom(rows, last, sortConfig, selected);
    else sortStandings(rows, sortConfig, selected);
    const digests = lastDigestsOf(reader);
    for (const row of rows) withHash(row, evaluated.get(row.entryId), digests);
    orders.set(groupId, rows);
    return rows;
  }
}

/** Each group's rows as last sorted, per reader: the next calculation sorts starting from their order. */
const lastOrdersOf = readerMemo<string, readonly StandingsRow[]>();

/**
 * A row as last hashed: the members its digest was taken over, those of them taken from the entry
 * meta, and the evaluated figures it was built from.
 */
interface Digested {
  row: StandingsRow;
  members: string[];
  metaMembers: string[];
  evaluated: Readonly<StandingsStats> | undefined;
}

/**
 * Each row as last hashed, by row id, per reader. After one result most rows of a group read as
 * they did, so they take their digest from here instead of being written out and hashed again; one
 * entry per row, so a large group's many changed rows never push out the others.
 */
const lastDigestsOf = readerMemo<string, Digested>();
/** Rows of several large tournaments; the memo starts afresh beyond it. */
const ROWS_KEPT = 16_384;

function sameMembers(members: readonly string[], lastMembers: readonly string[]): boolean {
  if (members.length !== lastMembers.length) return false;
  for (let i = 0; i < members.length; i++) if (members[i] !== lastMembers[i]) return false;
  return true;
}

/**
 * Whether a row of the same members, built from the same evaluated figures as the last, reads as
 * the last: the evaluated figures are replaced on a change, never altered, so only the identity, the
 * entry meta (the pots a draw reads) and what the tie-breaks, places, aggregates and sort write on
 * top of them can differ.
 */
function sameFinish(row: StandingsRow, last: StandingsRow, metaMembers: readonly string[]): boolean {
  return (
    row.entryId === last.entryId &&
    row.tournamentId === last.tournamentId &&
    row.stageId === last.stageId &&
    row.disciplineId === last.disciplineId &&
    row.groupId === last.groupId &&
    row.startIndex === last.startIndex &&
    row.order === last.order &&
    row.deactivated === last.deactivated &&
    row.paused === last.paused &&
    row.bh1 === last.bh1 &&
    row.bh2 === last.bh2 &&
    row.averageBh1 === last.averageBh1 &&
    row.averageBh2 === last.averageBh2 &&
    row.sb === last.sb &&
    row.correctedPointsPerMatch === last.correctedPointsPerMatch &&
    row.hasCorrectedValue === last.hasCorrectedValue &&
    row.lives === last.lives &&
    row.rank === last.rank &&
    row.result === last.result &&
    row.prelimResult === last.prelimResult &&
    row.finalResult === last.finalResult &&
    (metaMembers.length === 0 || sameText(row, metaMembers, last, metaMembers))
  );
}

/** Whether the two would write the same JSON text: the same members in the same order with the same values. */
function sameText(row: object, members: readonly string[], last: object, lastMembers: readonly string[]): boolean {
  if (members.length !== lastMembers.length) return false;
  for (let i = 0; i < members.length; i++) {
    const member = members[i]!;
    if (member !== lastMembers[i]) return false;
    const value = (row as Record<string, unknown>)[member];
    const lastValue = (last as Record<string, unknown>)[member];
    if (value === lastValue) continue;
    if (typeof value !== 'object' || value === null || typeof lastValue !== 'object' || lastValue === null) return false;
    const plain = Object.getPrototypeOf(value) === Object.prototype && Object.getPrototypeOf(lastValue) === Object.prototype;
    if (!(plain ? sameText(value, Object.keys(value), lastValue, Object.keys(lastValue)) : JSON.stringify(value) === JSON.stringify(lastValue))) {
      return false;
    }
  }
  return true;
}

/**
 * The row with its digest, the same as `assignHash` gives: a row just built has no `hash` of its
 * own to leave out (none, or one unset that the text omits), so its text is digested as it stands,
 * without a copy of the row. The memo keeps
 * the members the digest was taken over, without the `hash` that follows them.
 */
function withHash(row: StandingsRow, evaluated: Readonly<StandingsStats> | undefined, digests: Map<string, Digested>): StandingsRow {
  const members = Object.keys(row);
  // A row of the usual layout holds its `hash` open, unset.
  if (members.at(-1) === 'hash') members.pop();
  const last = digests.get(row._id);
  const layoutKept = last !== undefined && sameMembers(members, last.members);
  const metaMembers = layoutKept ? last.metaMembers : entryMetaMembers(members);
  const same =
    layoutKept &&
    (last.evaluated === evaluated ? sameFinish(row, last.row, metaMembers) : sameText(row, members, last.row, last.members));
  if (!last && digests.size >= ROWS_KEPT) digests.clear();
  row.hash = same ? last.row.hash! : hashString(JSON.stringify(row));
  digests.set(row._id, { row, members, metaMembers, evaluated });
  return row;
}

/** An entry assigned in several disciplines of a shared stage gets one row, from its first assignment. */
function firstAssignmentPerEntry(assignments: EntryRelation[]): EntryRelation[] {
  const seen = new Set<string>();
  return assignments.filter((a) => !seen.has(a.entryId) && seen.add(a.entryId));
}

/** Rows in check-in order; entries without a draw order follow those with one. */
function buildRows(group: Group, stage: Stage, assignments: EntryRelation[], stats: StatsMap): StandingsRow[] {
  let nextStartIndex = assignments.filter((a) => a.drawOrder !== undefined && a.drawOrder !== null).length;
  return assignments.map((assignment) =>
    fromStats(
      {
        _id: `${group._id}_${assignment.entryId}`,
        entryId: assignment.entryId,
        tournamentId: stage.tournamentId,
        stageId: stage._id,
        disciplineId: assignment.disciplineId,
        groupId: group._id,
        startIndex: assignment.drawOrder ?? nextStartIndex++,
        order: 0,
        deactivated: !!assignment.deactivated,
        paused: false,
      },
      assignment.entryMeta,
      stats.get(assignment.entryId)!,
    ),
  );
}
