import {
  NO_PARTNER_ID,
  type DisciplineEntryType,
  type DisciplineId,
  type Entry,
  type EntryFeePayment,
  type EntryId,
  type EntryRelation,
  type GroupId,
  type PreRegistration,
  type StageId,
  type TournamentId,
} from '../records/entities';
import { unreachable } from '../records/entry-functions';
import type { DeactivationOption } from '../repositories/entry-repo';
import {
  type DisciplineEntries,
  found,
  isPresent,
  type PreRegistrationCount,
  type SimpleEntry,
  TournamentStructureQueries,
} from './structure-queries';

/**
 * The queries about entries: pre-registrations, entries, counts and limits, players, assignments
 * and entry fees.
 */
export abstract class TournamentEntryQueries extends TournamentStructureQueries {
  // Pre-registrations

  preRegistrationById(id: string): PreRegistration | null {
    return this.db.preRegistrations.findById(id);
  }

  preRegistrations(tournamentId: TournamentId): PreRegistration[] {
    return this.db.preRegistrations.findByTournament(tournamentId);
  }

  preRegistrationsByDiscipline(disciplineId: DisciplineId): PreRegistration[] {
    return this.db.preRegistrations.findByDiscipline(disciplineId);
  }

  preRegistrationEntryIdsByDiscipline(disciplineId: DisciplineId): EntryId[] {
    return this.preRegistrationsByDiscipline(disciplineId).map((p) => p.entryId);
  }

  preRegistrationEntriesByDiscipline(disciplineId: DisciplineId): Entry[] {
    return this.entriesByIds(this.preRegistrationEntryIdsByDiscipline(disciplineId));
  }

  preRegistrationEntriesByTournament(tournamentId: TournamentId): Entry[] {
    return this.entriesByIds(this.preRegistrations(tournamentId).map((p) => p.entryId));
  }

  preRegisteredPlayersByDiscipline(disciplineId: DisciplineId): EntryId[] {
    return this.preRegistrationEntriesByDiscipline(disciplineId).flatMap((entry) =>
      this.playerIdsOfEntry(entry),
    );
  }

  preRegisteredPlayerIdsByTournament(tournamentId: TournamentId): EntryId[] {
    return this.db.preRegistrations
      .findPlayerIdsByTournamentId(tournamentId)
      .filter((id) => id !== NO_PARTNER_ID);
  }

  preRegisteredPlayerByTournament(tournamentId: TournamentId): Entry[] {
    return this.db.entries.findPlayersByIds(this.preRegisteredPlayerIdsByTournament(tournamentId));
  }

  preRegistrationsByPlayerId(tournamentId: TournamentId, playerId: EntryId): PreRegistration[] {
    return this.db.preRegistrations.findByPlayerId(tournamentId, playerId);
  }

  preRegistrationsByDisciplineAndEntryId(
    disciplineId: DisciplineId,
    entryId: EntryId,
  ): PreRegistration | undefined {
    return this.db.preRegistrations.findByDisciplineAndEntryId(disciplineId, entryId);
  }

  preRegistrationsByEntryId(tournamentId: TournamentId, entryId: EntryId): PreRegistration[] {
    return this.db.preRegistrations.findByEntryId(tournamentId, entryId);
  }

  preRegistrationByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): PreRegistration | undefined {
    return this.db.preRegistrations.findByEntryIdAndDiscipline(tournamentId, entryId, disciplineId);
  }

  private isCheckedInFor(tournamentId: TournamentId, preRegistration: PreRegistration): boolean {
    const { entryId, disciplineId, playerIds } = preRegistration;
    return (
      this.db.entries.hasAssignment(tournamentId, entryId, disciplineId) ||
      (playerIds ?? []).some((p) =>
        this.db.entries.hasPlayerAssignment(tournamentId, p, disciplineId),
      )
    );
  }

  entryIdsWithCompletedPreRegistrations(tournamentId: TournamentId): Set<EntryId> {
    const checkedIn = this.db.entries.findPlayerIdsByTournamentId(tournamentId);
    const result = new Set(checkedIn);
    for (const playerId of checkedIn) {
      for (const preRegistration of this.preRegistrationsByPlayerId(tournamentId, playerId)) {
        if (this.isCheckedInFor(tournamentId, preRegistration)) result.add(preRegistration.entryId);
        else result.delete(playerId);
      }
    }
    return result;
  }

  openPreRegistrationsByPlayerId(tournamentId: TournamentId, playerId: EntryId): PreRegistration[] {
    return this.preRegistrationsByPlayerId(tournamentId, playerId).filter(
      (p) =>
        !this.db.entries.hasPlayerAssignment(tournamentId, playerId, p.disciplineId) &&
        !this.isCheckedInFor(tournamentId, p),
    );
  }

  numberOfPreRegistrationEntriesByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countByDiscipline(disciplineId);
  }

  numberOfPreRegistrationPlayersByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countPlayersByDiscipline(disciplineId);
  }

  numberOfPreRegisteredTeamsByDiscipline(disciplineId: DisciplineId): number {
    return this.db.preRegistrations.countTeamsByDiscipline(disciplineId);
  }

  simpleNumberOfPreRegisteredPlayers(tournamentId: TournamentId): number {
    return this.db.preRegistrations.countPlayersByTournamentId(tournamentId);
  }

  private preRegistrationCount(
    tournamentId: TournamentId,
    count: (did: DisciplineId) => number,
  ): PreRegistrationCount {
    let num = 0;
    let waitingList = 0;
    for (const discipline of this.disciplinesByTournament(tournamentId)) {
      const n = count(discipline._id);
      const limit = discipline.preRegistrationLimit;
      if (limit !== undefined && limit !== null && n > limit) {
        num += limit;
        waitingList += n - limit;
      } else num += n;
    }
    return { num, waitingList, total: num + waitingList };
  }

  numberOfPreRegisteredPlayers(tournamentId: TournamentId): PreRegistrationCount {
    return this.preRegistrationCount(tournamentId, (did) =>
      this.numberOfPreRegistrationPlayersByDiscipline(did),
    );
  }

  numberOfPreRegisteredTeams(tournamentId: TournamentId): PreRegistrationCount {
    return this.preRegistrationCount(tournamentId, (did) =>
      this.numberOfPreRegisteredTeamsByDiscipline(did),
    );
  }

  // Entries

  entryOrNullById(id: EntryId): Entry | undefined {
    return this.db.entries.findById(id);
  }

  entryById(id: EntryId): Entry {
    return found(this.entryOrNullById(id), 'Entry', id);
  }

  entriesByIds(ids: readonly EntryId[]): Entry[] {
    return this.db.entries.findByIds(ids);
  }

  entryIdsByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): EntryId[] {
    return this.db.entries.findIdsByDiscipline(disciplineId, options);
  }

  entriesByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.entryIdsByDiscipline(disciplineId, options));
  }

  entriesByDisciplines(disciplineIds: DisciplineId[], options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.db.entries.findIdsByDisciplines(disciplineIds, options));
  }

  entryIdsByDisciplineAndStage(
    disciplineId: DisciplineId,
    stageId: StageId,
    options?: DeactivationOption,
  ): EntryId[] {
    return this.db.entries.findIdsByDisciplineAndStage(disciplineId, stageId, options);
  }

  /** The entries of the discipline's first stage, the stage's other disciplines included. */
  entriesOfFirstStage(disciplineId: DisciplineId, options: DeactivationOption = {}): EntryId[] {
    const first = this.stagesByDiscipline(disciplineId)[0];
    if (!first) return this.entryIdsByDiscipline(disciplineId, options);
    return this.db.entries
      .findAssignmentsByDisciplines(first.disciplineIds, options)
      .filter((r) => r.stageId === first._id)
      .map((r) => r.entryId);
  }

  entriesGroupedByDisciplines(tournamentId: TournamentId): DisciplineEntries[] {
    const disciplines = this.disciplinesByTournament(tournamentId);
    const started = new Set(['running', 'group-creation', 'finished']);
    const marked = new Set(
      disciplines
        .filter((d) => started.has(this.latestStageOrNullByDiscipline(d._id)?.state ?? ''))
        .map((d) => d._id),
    );
    const remaining =
      marked.size === disciplines.length
        ? disciplines
        : disciplines.filter((d) => !marked.has(d._id));
    return remaining.map((d) => ({
      disciplineId: d._id,
      entryIds: this.entriesOfFirstStage(d._id),
    }));
  }

  /** The group's relations, without entries deactivated in a discipline of the group unless asked. */
  entryAssignmentsByGroup(groupId: GroupId, options: DeactivationOption = {}): EntryRelation[] {
    const group = this.groupById(groupId);
    const relations = this.db.entries.findAssignmentsByGroup(groupId);
    if (options.includeDeactivated) return relations;
    const deactivated = new Set(this.deactivatedEntryIdsByDiscipline(group.disciplineIds ?? []));
    return relations.filter((r) => !deactivated.has(r.entryId));
  }

  entryIdsByGroup(groupId: GroupId, options?: DeactivationOption): EntryId[] {
    return this.entryAssignmentsByGroup(groupId, options).map((r) => r.entryId);
  }

  entriesByGroup(groupId: GroupId, options?: DeactivationOption): Entry[] {
    return this.entriesByIds(this.entryIdsByGroup(groupId, options));
  }

  deactivatedEntryIdsByDiscipline(disciplineIds: DisciplineId[]): EntryId[] {
    return this.db.entries.findDeactivatedEntryIdsByDiscipline(disciplineIds);
  }

  pausedEntryIdsByGroup(groupId: GroupId): EntryId[] {
    return this.db.entries.findPausedIdsByGroup(groupId);
  }

  entriesByTournament(tournamentId: TournamentId): Entry[] {
    return this.entriesByIds(this.db.entries.findEntryIdsByTournamentId(tournamentId));
  }

  allPlayersAndTeams(_tournamentId: TournamentId): Entry[] {
    return this.db.entries.findAll();
  }

  entriesWithoutGroup(disciplineIds: DisciplineId[]): EntryId[] {
    return this.db.entries.findIdsWithoutGroup(disciplineIds);
  }

  simpleEntriesByTournament(_tournamentId: TournamentId): SimpleEntry[] {
    return this.db.entries.findAll().map((e) => this.convertEntryToSimple(e));
  }

  simpleEntryById(id: EntryId | null | undefined): SimpleEntry | null {
    if (!id) return null;
    return this.convertEntryToSimple(this.entryById(id));
  }

  convertEntryToSimple(entry: Entry): SimpleEntry {
    if (entry.type !== 'team') return this.convertPlayerToSimple(entry);
    // Members keep the order chosen for the team.
    const members = entry.players
      .filter(isPresent)
      .map((id) => this.entryOrNullById(id))
      .filter(
        (member): member is Entry => member?.type === 'player' || member?.type === 'player_name',
      );
    const parts = members.map((member) => this.convertPlayerToSimple(member));
    return {
      _id: entry._id,
      name: parts.map((p) => p.name).join(' / '),
      entries: parts.map(({ _id, name }) => ({ _id, name })),
    };
  }

  convertPlayerToSimple(entry: Entry): SimpleEntry {
    const name =
      entry.type === 'player'
        ? `${entry.firstName} ${entry.lastName}`
        : entry.type === 'pre-registration-no-partner'
          ? 'N.N.'
          : String((entry as { name?: unknown }).name ?? '');
    return { _id: entry._id, name, entries: [{ _id: entry._id, name }] };
  }

  // Counts and limits

  numberOfEntriesInDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countByDiscipline(disciplineId);
  }

  numberOfEntriesInFirstStage(disciplineId: DisciplineId): number {
    const first = this.stagesByDiscipline(disciplineId)[0];
    return first
      ? this.db.entries.countByDisciplineAndStage(disciplineId, first._id)
      : this.numberOfEntriesInDiscipline(disciplineId);
  }

  numberOfTeamsByDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countTeamsByDiscipline(disciplineId);
  }

  numberOfTeams(tournamentId: TournamentId): number {
    return this.disciplinesByTournament(tournamentId).reduce(
      (sum, d) => sum + this.numberOfTeamsByDiscipline(d._id),
      0,
    );
  }

  numberOfPlayersByDiscipline(disciplineId: DisciplineId): number {
    return this.db.entries.countPlayersByDiscipline(disciplineId);
  }

  numberOfEntriesByEntryType(disciplineId: DisciplineId, entryType: DisciplineEntryType): number {
    return entryType === 'single' || entryType === 'monster_dyp'
      ? this.numberOfPlayersByDiscipline(disciplineId)
      : this.numberOfTeamsByDiscipline(disciplineId);
  }

  numberOfCheckedInPlayers(tournamentId: TournamentId): number {
    return this.db.entries.countCheckedInPlayers(tournamentId);
  }

  maxNumberOfEntriesInGroup(disciplineId: DisciplineId): number {
    const perGroup = new Map<GroupId, number>();
    for (const relation of this.db.entries.findAssignmentsByDiscipline(disciplineId)) {
      if (relation.groupId)
        perGroup.set(relation.groupId, (perGroup.get(relation.groupId) ?? 0) + 1);
    }
    return Math.max(...perGroup.values());
  }

  maxNumEliminationTrees(disciplineId: DisciplineId, maximum: number): number {
    const active = this.entryIdsByDiscipline(disciplineId).length;
    return Math.max(Math.min(maximum, Math.floor(active / 3)), 1);
  }

  // Players

  /** A team gives its non-empty members, a single entry itself, a partner placeholder nothing. */
  private playerIdsOfEntry(entry: Entry): EntryId[] {
    switch (entry.type) {
      case 'team':
        return entry.players.filter(isPresent);
      case 'player':
      case 'player_name':
      case 'team_name':
        return [entry._id];
      case 'pre-registration-no-partner':
        return [];
      default:
        return unreachable((entry as Entry).type);
    }
  }

  playerIdsByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): EntryId[] {
    return this.entriesByDiscipline(disciplineId, options).flatMap((e) => this.playerIdsOfEntry(e));
  }

  playerIdsByDisciplines(disciplineIds: DisciplineId[], options?: DeactivationOption): EntryId[] {
    return disciplineIds.flatMap((did) => this.playerIdsByDiscipline(did, options));
  }

  playersByDiscipline(disciplineId: DisciplineId, options?: DeactivationOption): Entry[] {
    return this.db.entries.findPlayersByIds(this.playerIdsByDiscipline(disciplineId, options));
  }

  playerIdsByTournament(tournamentId: TournamentId): EntryId[] {
    return this.db.entries.findPlayerIdsByTournamentId(tournamentId);
  }

  playersByTournament(tournamentId: TournamentId): Entry[] {
    return this.db.entries.findPlayersByIds(this.playerIdsByTournament(tournamentId));
  }

  teamsByPlayerId(playerId: EntryId): Entry[] {
    return this.db.entries.findTeamsByPlayerId(playerId);
  }

  // Assignments

  assignments(tournamentId: TournamentId): EntryRelation[] {
    return this.db.entries.findAssignmentsByTournament(tournamentId);
  }

  isEntryCheckedIn(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return this.db.entries.hasAssignment(tournamentId, entryId, disciplineId);
  }

  isPlayerCheckedIn(
    tournamentId: TournamentId,
    playerId: EntryId,
    disciplineId?: DisciplineId,
  ): boolean {
    return this.db.entries.hasPlayerAssignment(tournamentId, playerId, disciplineId);
  }

  assignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    return this.db.entries.getAssignmentsByPlayerId(tournamentId, playerId);
  }

  assignmentsByEntryIds(tournamentId: TournamentId, entryIds: readonly EntryId[]): EntryRelation[] {
    return this.db.entries.allAssignmentsByEntryIds(tournamentId, entryIds);
  }

  allAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    const entry = this.entryById(entryId);
    const members = entry.type === 'team' ? entry.players.filter(isPresent) : [];
    return this.assignmentsByEntryIds(tournamentId, [entryId, ...members]);
  }

  assignmentsByDiscipline(disciplineId: DisciplineId): EntryRelation[] {
    return this.db.entries.allAssignmentsByDiscipline(disciplineId);
  }

  disciplineAssignmentsByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryRelation[] {
    return this.db.entries.disciplineAssignmentsByPlayerId(tournamentId, playerId);
  }

  directAssignmentsByEntryId(tournamentId: TournamentId, entryId: EntryId): EntryRelation[] {
    return this.db.entries.directAssignmentsByEntryId(tournamentId, entryId);
  }

  directAssignmentByEntryIdAndDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): EntryRelation | undefined {
    return this.db.entries.directAssignmentByEntryIdAndDiscipline(
      tournamentId,
      entryId,
      disciplineId,
    );
  }

  isEntryAssignedToDiscipline(
    tournamentId: TournamentId,
    entryId: EntryId,
    disciplineId: DisciplineId,
  ): boolean {
    return !!this.directAssignmentByEntryIdAndDiscipline(tournamentId, entryId, disciplineId);
  }

  assignmentByEntryAndStageId(entryId: EntryId, stageId: StageId): EntryRelation {
    const relation = this.db.entries.getAssignmentByEntryAndStageId(entryId, stageId);
    if (!relation) throw new Error(`Assignment not found: ${entryId} ${stageId}`);
    return relation;
  }

  // Entry fees

  entryFeePaymentByPlayerAndDiscipline(
    playerId: EntryId,
    disciplineId: DisciplineId,
  ): EntryFeePayment | undefined {
    return this.db.entryFeePayments.findByPlayerAndDiscipline(playerId, disciplineId);
  }

  hasUnPaidDisciplines(tournamentId: TournamentId, playerId: EntryId): boolean {
    const unpaid = (disciplineId: DisciplineId) =>
      this.entryFeePaymentByPlayerAndDiscipline(playerId, disciplineId)?.paid !== true;
    if (this.assignmentsByPlayerId(tournamentId, playerId).some((r) => unpaid(r.disciplineId)))
      return true;
    return this.openPreRegistrationsByPlayerId(tournamentId, playerId).some((p) =>
      unpaid(p.disciplineId),
    );
  }
}
