import type { Observable } from 'rxjs';

import { SimplePlayer } from '../../kit/search/simple-player';
import type { EngineTournamentService } from '../../management/engine';
import { teamId } from '../../modes/core/sides';
import type { BucketAssignment, Discipline, DisciplineId, Entry, EntryId, EntryRelation, PreRegistration } from '../../store/records/entities';
import type { DisciplineAssignment, EntryFlowStrategy, PersistAssignmentsRequest, Registration } from './entry-flow-types';
import { requiredPlayers } from './discipline-assignments';

function playersOf(list: readonly DisciplineAssignment[], disciplineId: DisciplineId | undefined) {
  const own = list.find((a) => a.discipline._id === disciplineId && a.players.length > 0);
  return (own ?? list.find((a) => a.players.length > 0))?.players;
}

/** Member entries of one assignment and, for several, their team after them. */
function entriesOf(assignment: DisciplineAssignment, request: PersistAssignmentsRequest): Entry[] {
  const teamNames = assignment.discipline.entryType === 'team_name';
  const members = assignment.players.map((player) => {
    if (request.playerDbActive && (player.type === 'player_name' || player.type === 'team_name')) request.onNameEntrySaved(player);
    return simplePlayerToEntry(player, { teamName: teamNames });
  });
  if (members.length < 2) return members;
  return [...members, { _id: teamId(members.map((m) => m._id)), type: 'team', players: members.map((m) => m._id) }];
}

export function simplePlayerToEntry(player: SimplePlayer, { teamName = false } = {}): Entry {
  const name = `${player.firstName} ${player.lastName}`.trim();
  if (player.type === 'pre-registration-no-partner') return { _id: player._id, type: 'pre-registration-no-partner' };
  if (teamName || player.type === 'team_name') return { _id: player._id, type: 'team_name', name, reference: [] };
  if (player.type === 'player_name') return { _id: player._id, type: 'player_name', name };
  const { _id, firstName, lastName, categories, source } = player;
  return { _id, type: 'player', firstName, lastName, categories, reference: source ? [{ _id, database: source }] : [] };
}

const sameBuckets = (a: readonly BucketAssignment[] = [], b: readonly BucketAssignment[] = []) =>
  a.length === b.length && a.every((x, i) => x.categoryId === b[i]!.categoryId && x.bucketId === b[i]!.bucketId);

abstract class BaseStrategy {
  constructor(protected readonly tournaments: EngineTournamentService) {}
  protected get tid() {
    return this.tournaments.tournamentId();
  }
  protected get reader() {
    return this.tournaments.reader;
  }
  protected get manager() {
    return this.tournaments.manager;
  }
  assignmentsForPlayer(playerId: EntryId): EntryRelation[] {
    return this.reader.assignmentsByPlayerId(this.tid, playerId);
  }
}

export class CheckInStrategy extends BaseStrategy implements EntryFlowStrategy {
  readonly mode = 'check-in';
  readonly allowsNoPartner = false;
  readonly preRegistrationEntries$: Observable<Entry[]>;

  constructor(tournaments: EngineTournamentService, private readonly afterSave: (players: SimplePlayer[]) => void) {
    super(tournaments);
    this.preRegistrationEntries$ = tournaments.streams.preRegistrationEntriesByTournament(this.tid);
  }

  tournamentNamedPlayers(): Entry[] {
    return this.reader.playersByTournament(this.tid);
  }
  partnerSearchBlacklist(sdc: boolean, disciplineId: DisciplineId | undefined): EntryId[] {
    if (sdc || !disciplineId) return this.reader.playerIdsByTournament(this.tid);
    return this.reader.playerIdsByDiscipline(disciplineId, { includeDeactivated: true });
  }
  openRegistrationsForPlayer(playerId: EntryId): PreRegistration[] {
    return this.reader.openPreRegistrationsByPlayerId(this.tid, playerId);
  }
  registrationsForDuplicateCheck(playerId: EntryId): Registration[] {
    return this.assignmentsForPlayer(playerId);
  }
  existingRegistrationPlayers(_open: readonly DisciplineAssignment[], checkedIn: readonly DisciplineAssignment[], discipline?: DisciplineId) {
    return playersOf(checkedIn, discipline);
  }
  completedPreRegistrationEntryIds(): ReadonlySet<EntryId> {
    return this.reader.entryIdsWithCompletedPreRegistrations(this.tid);
  }

  async completePreRegistration(discipline: Discipline, entry: Entry): Promise<void> {
    const buckets = this.reader.preRegistrationByEntryIdAndDiscipline(this.tid, entry._id, discipline._id)?.entryMeta?.bucketAssignments ?? [];
    const members = entry.type === 'team' ? this.reader.entriesByIds(entry.players.filter((id): id is EntryId => !!id)) : [];
    await this.manager.addEntriesToDiscipline([...members, entry], discipline._id);
    if (buckets.length > 0) await this.manager.updateEntryBuckets(entry._id, discipline._id, buckets);
  }

  async persistAssignments(request: PersistAssignmentsRequest): Promise<void> {
    const first = request.selectedPlayers[0];
    for (const assignment of request.checkedIn) {
      if (assignment.assignmentId && assignment.players.length === 0) {
        if (first) await this.manager.removeEntryFromDiscipline(first._id, assignment.discipline._id);
      } else if (assignment.players.length > 0 && assignment.bucketAssignments && assignment.entryId) {
        await this.manager.updateEntryBuckets(assignment.entryId, assignment.discipline._id, assignment.bucketAssignments);
      }
    }
    for (const assignment of request.open) {
      if (assignment.players.length === 0 || assignment.players.some((p) => p.type === 'pre-registration-no-partner')) continue;
      const n = requiredPlayers(assignment.discipline, this.reader);
      if (assignment.players.length < n) {
        request.raiseError('CHECK_IN-ERROR-TEAM_INCOMPLETE', { total: n });
        continue;
      }
      const entries = entriesOf(assignment, request);
      await this.manager.addEntriesToDiscipline(entries, assignment.discipline._id);
      if (assignment.bucketAssignments) {
        await this.manager.updateEntryBuckets(entries.at(-1)!._id, assignment.discipline._id, assignment.bucketAssignments);
      }
    }
    this.afterSave([...request.selectedPlayers]);
  }
}

export class PreRegistrationStrategy extends BaseStrategy implements EntryFlowStrategy {
  readonly mode = 'pre-registration';
  readonly allowsNoPartner = true;
  readonly preRegistrationEntries$ = undefined;

  tournamentNamedPlayers(): Entry[] {
    return this.reader.preRegisteredPlayerByTournament(this.tid);
  }
  partnerSearchBlacklist(sdc: boolean, disciplineId: DisciplineId | undefined): EntryId[] {
    if (sdc || !disciplineId) return this.reader.preRegisteredPlayerIdsByTournament(this.tid);
    return this.reader.preRegisteredPlayersByDiscipline(disciplineId);
  }
  openRegistrationsForPlayer(playerId: EntryId): PreRegistration[] {
    return this.reader.preRegistrationsByPlayerId(this.tid, playerId);
  }
  registrationsForDuplicateCheck(playerId: EntryId): Registration[] {
    return this.openRegistrationsForPlayer(playerId);
  }
  existingRegistrationPlayers(open: readonly DisciplineAssignment[], _checkedIn: readonly DisciplineAssignment[], discipline?: DisciplineId) {
    return playersOf(open, discipline);
  }
  completedPreRegistrationEntryIds(): ReadonlySet<EntryId> {
    return new Set();
  }
  async completePreRegistration(): Promise<void> {
    // Pre-registrations are completed at check-in only.
  }

  async persistAssignments(request: PersistAssignmentsRequest): Promise<void> {
    const first = request.selectedPlayers[0];
    for (const assignment of request.checkedIn) {
      if (assignment.assignmentId && assignment.players.length === 0 && first) {
        await this.manager.removePreRegistration(first._id, assignment.discipline._id);
      }
    }
    for (const assignment of request.open) {
      const stored = assignment.assignmentId ? this.reader.preRegistrationById(assignment.assignmentId) : null;
      if (assignment.players.length === 0) {
        if (first) await this.manager.removePreRegistration(first._id, assignment.discipline._id);
        continue;
      }
      await this.savePreRegistration(assignment, stored, request);
    }
  }

  private async savePreRegistration(
    assignment: DisciplineAssignment, stored: PreRegistration | null, request: PersistAssignmentsRequest,
  ): Promise<void> {
    const disciplineId = assignment.discipline._id;
    const entries = entriesOf(assignment, request);
    const id = entries.at(-1)!._id;
    if (stored && stored.entryId === id) {
      if (!sameBuckets(stored.entryMeta?.bucketAssignments, assignment.bucketAssignments)) {
        await this.manager.updatePreRegistrationBuckets(id, disciplineId, assignment.bucketAssignments ?? []);
      }
      return;
    }
    const meta = assignment.bucketAssignments ? { bucketAssignments: assignment.bucketAssignments } : undefined;
    if (stored) await this.manager.replacePreRegistration(stored.entryId, entries, disciplineId, meta);
    else await this.manager.addPreRegistration(entries, disciplineId, meta);
  }
}
