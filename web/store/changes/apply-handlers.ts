import type { Change, ChangeName, ChangeOf } from './changes';
import type { DisciplineId, EntryFeePayment, Reannouncement, StageId } from '../records/entities';
import { entryFeePaymentId, reannouncementId } from '../records/ids';
import type { TournamentDatabase } from '../database/tournament-database';

/** What one repository does for each change name it knows; other names it ignores. */
export type ApplyHandler = {
  readonly [N in ChangeName]?: (db: TournamentDatabase, change: ChangeOf<N>) => void;
};

const stageIdsOfDiscipline = (db: TournamentDatabase, disciplineId: DisciplineId): StageId[] =>
  db.stages.findByDiscipline(disciplineId).map((s) => s._id);

const applyToReannouncements: ApplyHandler = {
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.reannouncements.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId),
  REMOVE_GROUP_DATA: (db, c) => db.reannouncements.removeByGroupId(c.groupId),
  ADD_REANNOUNCEMENT: (db, c) => {
    const repo = db.reannouncements;
    const call = { time: c.time, cleared: false };
    const stored = repo.findOne(c.matchId, c.entryId);
    if (stored)
      return repo.saveAll([
        { ...stored, active: true, reannouncements: [...stored.reannouncements, call] },
      ]);
    const activeMatch = db.activeMatches.findByMatchId(c.matchId)[0];
    if (!activeMatch) return;
    const record: Reannouncement = {
      _id: reannouncementId(c.matchId, c.entryId),
      tournamentId: activeMatch.tournamentId,
      stageId: activeMatch.stageId,
      groupId: activeMatch.groupId,
      matchId: c.matchId,
      entryId: c.entryId,
      active: true,
      reannouncements: [call],
    };
    return repo.addAll([record]);
  },
  CLEAR_REANNOUNCEMENTS: (db, c) => {
    const repo = db.reannouncements;
    const stored = repo.findOne(c.matchId, c.entryId);
    if (!stored) return;
    return repo.saveAll([
      {
        ...stored,
        active: false,
        reannouncements: stored.reannouncements.map((r) => ({ ...r, cleared: true })),
      },
    ]);
  },
};

const removeActiveMatchesOfDiscipline = (db: TournamentDatabase, disciplineId: DisciplineId) =>
  db.activeMatches.removeByStageIds(stageIdsOfDiscipline(db, disciplineId));

const applyToActiveMatches: ApplyHandler = {
  ADD_ACTIVE_MATCHES: (db, c) => db.activeMatches.saveAll(c.activeMatches),
  REMOVE_ACTIVE_MATCHES: (db, c) => db.activeMatches.removeByCourtIds(c.courtIds),
  REMOVE_COURTS: (db, c) => db.activeMatches.removeByCourtIds(c.courtIds),
  REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE: (db, c) => removeActiveMatchesOfDiscipline(db, c.disciplineId),
  REMOVE_DISCIPLINE: (db, c) => removeActiveMatchesOfDiscipline(db, c.disciplineId),
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.activeMatches.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId),
  REMOVE_GROUP_DATA: (db, c) => db.activeMatches.removeByGroupId(c.groupId),
  REMOVE_MATCHES: (db, c) => db.activeMatches.removeByMatchIs(c.matchIds),
};

const applyToStandings: ApplyHandler = {
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) => db.standings.replaceEntry(c.stageIds, c.oldEntryId, c.newEntryId),
  MOVE_ENTRY_TO_DISCIPLINE: (db, c) => {
    if (!c.groupId) return;
    return db.standings.moveEntryToDiscipline(
      c.entryId,
      c.fromDisciplineId,
      c.fromStageId,
      c.toDisciplineId,
      c.toStageId,
      c.groupId,
    );
  },
  REMOVE_GROUP_DATA: (db, c) => db.standings.removeByGroupId(c.groupId),
  UPDATE_STANDINGS: (db, c) => db.standings.saveAll(c.standings),
  REMOVE_STANDINGS: (db, c) => db.standings.removeByIds(c.standingIds),
};

const applyToEntryFeePayments: ApplyHandler = {
  REMOVE_DISCIPLINE: (db, c) => db.entryFeePayments.removeByDisciplineId(c.disciplineId),
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.entryFeePayments.replaceEntryInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId),
  MARK_DISCIPLINES_PAID: (db, c) => {
    // Every payment is built before any is saved: one unknown discipline saves none.
    const payments: EntryFeePayment[] = c.paymentFlags.map(({ disciplineId, paid }) => {
      const discipline = db.disciplines.findById(disciplineId);
      if (!discipline) throw new Error(`Discipline not found: ${disciplineId}`);
      return {
        _id: entryFeePaymentId(c.playerId, disciplineId),
        tournamentId: discipline.tournamentId,
        disciplineId,
        playerId: c.playerId,
        paid,
      };
    });
    return db.entryFeePayments.saveAll(payments);
  },
};

const applyToCourts: ApplyHandler = {
  ADD_COURTS: (db, c) => db.courts.saveAll(c.courts),
  SAVE_COURTS: (db, c) => db.courts.saveAll(c.courts),
  REMOVE_COURTS: (db, c) => db.courts.removeById(c.courtIds),
  SAVE_COURT_ASSIGNMENTS: (db, c) => db.courts.saveAllAssignments(c.assignments),
  REMOVE_DISCIPLINE: (db, c) => db.courts.removeDisciplineIdFromAssignments(c.disciplineId),
  REMOVE_GROUP: (db, c) => db.courts.removeGroupIdFromAssignments(c.groupId),
};

const applyToEntries: ApplyHandler = {
  REMOVE_DISCIPLINE: (db, c) => db.entries.unassignFromDiscipline(c.disciplineId),
  ADD_ENTRY: (db, c) => db.entries.add(c.entry),
  ADD_ENTRIES: (db, c) => db.entries.addAll(c.entries),
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.entries.replaceInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId),
  ASSIGN_ENTRIES: (db, c) =>
    db.entries.assignAll(
      c.entryIds,
      c.tournamentId,
      c.disciplineId,
      c.stageId,
      c.groupId,
      c.replaceOrder,
      c.meta,
    ),
  UPDATE_ENTRY_ASSIGNMENTS: (db, c) =>
    db.entries.updateAllAssignments(c.entryIds, c.stageId, c.groupId, c.replaceOrder),
  UNASSIGN_ENTRIES: (db, c) => db.entries.unassignAll(c.entryIds, c.disciplineId),
  MARK_ENTRY: (db, c) => db.entries.mark(c.entryId, c.color, c.isPublic, c.glow),
  PAUSE_ENTRY: (db, c) => db.entries.pause(c.entryId),
  UNPAUSE_ENTRY: (db, c) => db.entries.unpause(c.entryId),
  DEACTIVATE_ENTRY: (db, c) => db.entries.deactivate(c.entryId, c.disciplineId),
  REACTIVATE_ENTRY: (db, c) => db.entries.reactivate(c.entryId, c.disciplineId),
  REMOVE_ENTRY: (db, c) => db.entries.removeById(c.entryId),
  UPDATE_CHECK_IN_ORDER: (db, c) => db.entries.updateCheckInOrder(c.entryIds, c.disciplineId, c.stageId),
  UPDATE_DRAW_ORDER: (db, c) => db.entries.updateDrawOrder(c.groupId, c.entryIds),
  MOVE_ENTRY_TO_DISCIPLINE: (db, c) =>
    db.entries.updateDisciplineForAssignment(
      c.entryId,
      c.fromDisciplineId,
      c.fromStageId,
      c.toDisciplineId,
      c.toStageId,
      c.groupId,
    ),
  UPDATE_ENTRY_BUCKETS: (db, c) =>
    db.entries.updateBuckets(c.entryId, c.disciplineId, c.stageId, c.bucketAssignments),
  REMOVE_GROUP: (db, c) => {
    // Reads the group before the groups handler removes it.
    const group = db.groups.findById(c.groupId);
    if (group) db.entries.leaveGroup(group._id, group.stageId);
  },
};

const applyToPreRegistrations: ApplyHandler = {
  REMOVE_DISCIPLINE: (db, c) => db.preRegistrations.removeByDisciplineId(c.disciplineId),
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.preRegistrations.replaceInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId),
  ADD_PRE_REGISTRATION: (db, c) =>
    db.preRegistrations.addMany(c.entryIds, c.tournamentId, c.disciplineId, c.order, c.meta),
  REMOVE_PRE_REGISTRATION: (db, c) => db.preRegistrations.removeMany(c.entryIds, c.disciplineId),
  UPDATE_PRE_REGISTRATION_ORDER: (db, c) => db.preRegistrations.updateOrder(c.entryIds, c.disciplineId),
  UPDATE_PRE_REGISTRATION_BUCKETS: (db, c) =>
    db.preRegistrations.updateBuckets(c.entryId, c.disciplineId, c.bucketAssignments),
};

const applyToRounds: ApplyHandler = {
  ADD_ROUND: (db, c) => db.rounds.add(c.round),
  UPDATE_ROUND: (db, c) => void db.rounds.update(c.roundId, c.round),
  REMOVE_ROUND: (db, c) => db.rounds.remove(c.roundId),
  REMOVE_GROUP_DATA: (db, c) => db.rounds.removeByGroupId(c.groupId),
};

const applyToMatches: ApplyHandler = {
  REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE: (db, c) =>
    db.matches.setStateOfStages(stageIdsOfDiscipline(db, c.disciplineId), ['planned', 'running'], 'open'),
  REPLACE_ENTRY_IN_DISCIPLINE: (db, c) =>
    db.matches.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId),
  REMOVE_GROUP_DATA: (db, c) => db.matches.removeByGroupId(c.groupId),
  ADD_MATCHES: (db, c) => db.matches.addAll(c.matches),
  UPDATE_MATCH: (db, c) => void db.matches.update(c.matchId, c.match),
  REMOVE_MATCHES: (db, c) => db.matches.removeByIds(c.matchIds),
  PLAN_MATCHES: (db, c) => db.matches.updateAll(c.matchIds, { state: 'planned' }),
  // The matches handler sets the flag of the active match for both announce kinds.
  ANNOUNCE_MATCHES: (db, c) => {
    db.matches.updateAll(c.matchIds, { state: 'running', startTime: c.startTime });
    c.matchIds.forEach((id) => db.activeMatches.updateByMatchId(id, { announced: true }));
  },
  UNANNOUNCE_MATCHES: (db, c) => {
    db.matches.updateAll(c.matchIds, { state: 'planned', startTime: null });
    c.matchIds.forEach((id) => db.activeMatches.updateByMatchId(id, { announced: false }));
  },
  UNPLAN_MATCHES: (db, c) => db.matches.updateAll(c.matchIds, { state: 'open', startTime: null }),
};

const applyToGroups: ApplyHandler = {
  ADD_GROUP: (db, c) => db.groups.add(c.group),
  UPDATE_GROUP: (db, c) => void db.groups.update(c.groupId, c.group),
  REMOVE_GROUP: (db, c) => db.groups.remove(c.groupId),
};

const applyToStages: ApplyHandler = {
  ADD_STAGE: (db, c) => db.stages.add(c.stage),
  UPDATE_STAGE: (db, c) => void db.stages.update(c.stageId, c.stage),
  REMOVE_STAGE: (db, c) => db.stages.removeById(c.stageId),
};

const applyToDisciplines: ApplyHandler = {
  ADD_DISCIPLINE: (db, c) => db.disciplines.add(c.discipline),
  UPDATE_DISCIPLINE: (db, c) => void db.disciplines.update(c.disciplineId, c.discipline),
  REMOVE_DISCIPLINE: (db, c) => db.disciplines.remove(c.disciplineId),
};

const applyToTournament: ApplyHandler = {
  ADD_TOURNAMENT: (db, c) => void db.tournaments.add(c.tournament),
  UPDATE_TOURNAMENT: (db, c) => void db.tournaments.update(c.tournamentId, c.tournament),
  UPDATE_TOURNAMENT_OPTIONS: (db, c) => void db.tournaments.updateOptions(c.tournamentId, c.options),
};

/**
 * The fixed apply order. Two dependencies rest on it: the entries handler
 * reads a group that the groups handler removes afterwards, and the matches
 * handler sets the announced flag of active matches.
 */
export const APPLY_HANDLERS: readonly ApplyHandler[] = [
  applyToReannouncements,
  applyToActiveMatches,
  applyToStandings,
  applyToEntryFeePayments,
  applyToCourts,
  applyToEntries,
  applyToPreRegistrations,
  applyToRounds,
  applyToMatches,
  applyToGroups,
  applyToStages,
  applyToDisciplines,
  applyToTournament,
];

type Step = (db: TournamentDatabase, change: Change) => void;

/**
 * For each change name, the steps of the handlers that know it, in apply order: a change passes
 * only those instead of asking all thirteen. A name no handler knows (no change record at all)
 * has no steps.
 */
const APPLY_PLAN: ReadonlyMap<string, readonly Step[]> = (() => {
  const plan = new Map<string, Step[]>();
  for (const handler of APPLY_HANDLERS) {
    for (const name of Object.keys(handler) as ChangeName[]) {
      const step = handler[name] as Step;
      plan.set(name, [...(plan.get(name) ?? []), step]);
    }
  }
  return plan;
})();

/** Runs the handlers in order; a failing handler stops the rest for this change. */
export function applyChangeToCollections(db: TournamentDatabase, change: Change): void {
  const steps = APPLY_PLAN.get(change.change);
  if (!steps) return;
  for (let i = 0; i < steps.length; i++) steps[i]!(db, change);
}
