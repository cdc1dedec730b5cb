import { InvalidTournamentStateError, teamId } from '../../modes/core';
import type { PaymentFlag } from '../../store/changes/changes';
import type {
  BucketAssignment,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  GroupId,
  StageId,
} from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import { StageOperations } from './stage-operations';

const CHECK_IN_STATES = ['ready', 'running', 'check-in', 'pre-registration'];
const PRE_REGISTRATION_STATES = ['pre-registration', 'check-in'];

/** Entries and pre-registrations: check-in, replacement, removal, groups, payments and pauses. */
export abstract class EntryOperations extends StageOperations {
  /** Check-in: entries already in the discipline are skipped; late entries go through the mode. */
  @lockedOperation()
  async addEntriesToDiscipline(entries: Entry[], disciplineId: DisciplineId, stageId?: StageId, groupId?: GroupId): Promise<void> {
    this.begin('addEntriesToDiscipline', [entries.map((e) => e._id), disciplineId, stageId, groupId]);
    if (entries.some((e) => e.type === 'pre-registration-no-partner'))
      throw new Error('Tried to check in a pre-registration entry with no partner');
    this.requireState(CHECK_IN_STATES);
    const fresh = entries.filter((e) => !this.reader.isEntryAssignedToDiscipline(this.tournamentId, e._id, disciplineId));
    if (fresh.length === 0) {
      this.logger.debug('All entries are already assigned to discipline, skipping');
      return;
    }
    await this.disciplineManager(disciplineId).addEntries(fresh, stageId, groupId);
    await this.assignMatches();
  }

  @lockedOperation()
  async addPreRegistration(entries: Entry[], disciplineId: DisciplineId, meta?: EntryMeta): Promise<void> {
    this.begin('addPreRegistration', [entries.map((e) => e._id), disciplineId, meta]);
    this.requireState(PRE_REGISTRATION_STATES);
    await this.disciplineManager(disciplineId).addPreRegistration(entries, undefined, meta);
  }

  @lockedOperation()
  async savePreRegistrationOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.begin('savePreRegistrationOrder', [entryIds, disciplineId]);
    await this.writer.savePreRegistrationOrder(entryIds, disciplineId);
  }

  /** The new entries take the old one's place in the list. */
  @lockedOperation()
  async replacePreRegistration(
    oldEntryId: EntryId,
    entries: Entry[],
    disciplineId: DisciplineId,
    meta?: EntryMeta,
  ): Promise<void> {
    this.begin('replacePreRegistration', [oldEntryId, entries.map((e) => e._id), disciplineId, meta]);
    const old = this.reader.preRegistrationByEntryIdAndDiscipline(this.tournamentId, oldEntryId, disciplineId);
    if (!old) throw new Error('Pre-registration not found');
    this.writer.getFittingEntryIds(entries, this.reader.disciplineById(disciplineId));
    await this.writer.removePreRegistration([oldEntryId], disciplineId);
    await this.disciplineManager(disciplineId).addPreRegistration(entries, old.order, meta);
    await this.orphans.removeIfOrphaned(oldEntryId);
  }

  /** The check-in order is the order of the assignments of the discipline's first stage. */
  @lockedOperation()
  async saveCheckInOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void> {
    this.begin('saveCheckInOrder', [entryIds, disciplineId]);
    const first = this.reader.stagesByDiscipline(disciplineId)[0];
    if (!first) throw new Error('Stage not found');
    await this.writer.updateAssignmentOrder(entryIds, disciplineId, first._id);
  }

  @lockedOperation()
  async replaceEntryInDiscipline(disciplineId: DisciplineId, oldEntryId: EntryId, entry: Entry): Promise<void> {
    this.begin('replaceEntryInDiscipline', [disciplineId, oldEntryId, entry._id]);
    await this.writer.addEntry(entry);
    await this.writer.replaceEntryInDiscipline(disciplineId, oldEntryId, entry._id);
    await this.replaceDerivedTeams(disciplineId, oldEntryId, entry._id);
    await this.orphans.removeIfOrphaned(oldEntryId);
  }

  /** Teams of the discipline that hold the old member become teams with the new one in its place. */
  private async replaceDerivedTeams(disciplineId: DisciplineId, oldId: EntryId, newId: EntryId): Promise<void> {
    const ids = this.reader.entryIdsByDiscipline(disciplineId, { includeDeactivated: true });
    const teams = this.reader.entriesByIds(ids).filter((e) => e.type === 'team' && e.players.includes(oldId));
    for (const old of teams) {
      if (old.type !== 'team') continue;
      const players = old.players.map((member) => (member === oldId ? newId : member));
      const id = teamId(players);
      if (id === old._id) continue;
      await this.writer.addEntry({ _id: id, type: 'team', players });
      await this.writer.replaceEntryInDiscipline(disciplineId, old._id, id);
      await this.orphans.removeIfOrphaned(old._id);
    }
  }

  @lockedOperation()
  async removeEntryFromDiscipline(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('removeEntryFromDiscipline', [entryId, disciplineId]);
    await this.writer.unassignEntries([entryId], disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async moveEntryToDiscipline(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('moveEntryToDiscipline', [entryId, disciplineId]);
    const assignments = this.reader.directAssignmentsByEntryId(this.tournamentId, entryId);
    if (assignments.length === 0) throw new Error('Entry is not assigned to any discipline');
    if (assignments.length > 1) throw new Error('Entry is assigned to multiple disciplines');
    const { disciplineId: from, stageId, groupId } = assignments[0]!;
    if (!this.reader.stageById(stageId).disciplineIds.includes(disciplineId))
      throw new Error('New discipline is not part of the current stage');
    await this.writer.moveEntryToDiscipline(entryId, from, stageId, disciplineId, stageId, groupId);
  }

  @lockedOperation()
  async updateEntryBuckets(entryId: EntryId, disciplineId: DisciplineId, buckets: BucketAssignment[]): Promise<void> {
    this.begin('updateEntryBuckets', [entryId, disciplineId, buckets]);
    const assignment = this.reader
      .directAssignmentsByEntryId(this.tournamentId, entryId)
      .find((a) => a.disciplineId === disciplineId);
    if (!assignment) throw new Error('Entry is not assigned to this discipline');
    await this.writer.updateEntryBuckets(entryId, disciplineId, assignment.stageId, buckets);
  }

  @lockedOperation()
  async updatePreRegistrationBuckets(
    entryId: EntryId,
    disciplineId: DisciplineId,
    buckets: BucketAssignment[],
  ): Promise<void> {
    this.begin('updatePreRegistrationBuckets', [entryId, disciplineId, buckets]);
    const preRegistration = this.preRegistrationsOf(entryId).find((p) => p.disciplineId === disciplineId);
    if (!preRegistration) throw new Error('Entry is not pre-registered to this discipline');
    await this.writer.updatePreRegistrationBuckets(preRegistration.entryId, disciplineId, buckets);
  }

  @lockedOperation()
  async removePreRegistration(entryId: EntryId, disciplineId: DisciplineId): Promise<void> {
    this.begin('removePreRegistration', [entryId, disciplineId]);
    if (!this.preRegistrationsOf(entryId).some((p) => p.disciplineId === disciplineId)) return;
    await this.writer.removePreRegistration([entryId], disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async removeEntryFromTournament(entryId: EntryId): Promise<void> {
    this.begin('removeEntryFromTournament', [entryId]);
    for (const assignment of this.reader.assignmentsByPlayerId(this.tournamentId, entryId))
      await this.writer.unassignEntries([entryId], assignment.disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  @lockedOperation()
  async removeAllPreRegistrationsForEntry(entryId: EntryId): Promise<void> {
    this.begin('removeAllPreRegistrationsForEntry', [entryId], 'removeAllPreRegistrationsFor');
    for (const preRegistration of this.reader.preRegistrationsByPlayerId(this.tournamentId, entryId))
      await this.writer.removePreRegistration([preRegistration.entryId], preRegistration.disciplineId);
    await this.orphans.removeIfOrphaned(entryId);
  }

  /** Each entry's order becomes its position in the list; without a group the entries leave theirs. */
  @lockedOperation()
  async assignEntriesToGroup(entryIds: EntryId[], stageId: StageId, groupId?: GroupId): Promise<void> {
    this.begin('assignEntriesToGroup', [entryIds, stageId, groupId]);
    if (entryIds.length) await this.writer.updateEntryAssignments(entryIds, stageId, groupId, true);
  }

  @lockedOperation()
  async markDisciplinesAsPaid(playerId: EntryId, flags: PaymentFlag[]): Promise<void> {
    this.begin('markDisciplinesAsPaid', [playerId, flags.map((f) => `${f.disciplineId}:${f.paid}`).join(',')]);
    await this.writer.markDisciplinesAsPaid(this.tournamentId, playerId, flags);
  }

  @lockedOperation()
  async markParticipant(entryId: EntryId, color: string | undefined, isPublic: boolean, glow: boolean): Promise<void> {
    this.begin('markParticipant', [entryId, color, isPublic, glow]);
    await this.writer.markParticipant(entryId, color, isPublic, glow);
  }

  /** With `sendBack` the entry's placed and running matches leave their courts and reopen. */
  @lockedOperation()
  async pauseEntry(entryId: EntryId, sendBack = false): Promise<void> {
    this.begin('pauseEntry', [entryId, sendBack]);
    if (this.reader.entryById(entryId).paused) return;
    await this.writer.pauseEntry(entryId);
    if (!sendBack) return;
    const matches = this.reader.runningAndPlannedMatchesByEntry(entryId);
    for (const match of matches) await this.courtManager.removeRunningMatch(this.tournamentId, match._id);
    await this.writer.unplanMatches(matches.map((m) => m._id));
    await this.assignMatches();
  }

  @lockedOperation()
  async unpauseEntry(entryId: EntryId): Promise<void> {
    this.begin('unpauseEntry', [entryId]);
    if (!this.reader.entryById(entryId).paused) return;
    await this.writer.unpauseEntry(entryId);
    await this.assignMatches();
  }

  @lockedOperation()
  async deactivateEntry(entryId: EntryId, disciplineIds: DisciplineId[]): Promise<void> {
    this.begin('deactivateEntry', [entryId, disciplineIds]);
    for (const disciplineId of disciplineIds) await this.disciplineManager(disciplineId).deactivateEntry(entryId);
  }

  @lockedOperation()
  async reactivateEntry(entryId: EntryId, disciplineIds: DisciplineId[]): Promise<void> {
    this.begin('reactivateEntry', [entryId, disciplineIds]);
    for (const disciplineId of disciplineIds) await this.disciplineManager(disciplineId).reactivateEntry(entryId);
  }

  /** A player's pre-registrations (its own and its teams'), then those of the entry itself. */
  private preRegistrationsOf(entryId: EntryId) {
    return [
      ...this.reader.preRegistrationsByPlayerId(this.tournamentId, entryId),
      ...this.reader.preRegistrationsByEntryId(this.tournamentId, entryId),
    ];
  }

  private requireState(states: readonly string[]): void {
    const state = this.tournament().state;
    if (!states.includes(state)) throw new InvalidTournamentStateError(state);
  }
}
