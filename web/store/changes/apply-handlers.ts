import type { Change } from './changes';
import type { DisciplineId, EntryFeePayment, Reannouncement, StageId } from '../records/entities';
import { entryFeePaymentId, reannouncementId } from '../records/ids';
import type { TournamentDatabase } from '../database/tournament-database';

/** Applies one change to one repository; other change names are ignored. */
export type ApplyHandler = (db: TournamentDatabase, change: Change) => void;

const stageIdsOfDiscipline = (db: TournamentDatabase, disciplineId: DisciplineId): StageId[] =>
  db.stages.findByDiscipline(disciplineId).map((s) => s._id);

const applyToReannouncements: ApplyHandler = (db, c) => {
  const repo = db.reannouncements;
  switch (c.change) {
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId);
    case 'REMOVE_GROUP_DATA':
      return repo.removeByGroupId(c.groupId);
    case 'ADD_REANNOUNCEMENT': {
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
    }
    case 'CLEAR_REANNOUNCEMENTS': {
      const stored = repo.findOne(c.matchId, c.entryId);
      if (!stored) return;
      return repo.saveAll([
        {
          ...stored,
          active: false,
          reannouncements: stored.reannouncements.map((r) => ({ ...r, cleared: true })),
        },
      ]);
    }
    default:
      return;
  }
};

const applyToActiveMatches: ApplyHandler = (db, c) => {
  const repo = db.activeMatches;
  switch (c.change) {
    case 'ADD_ACTIVE_MATCHES':
      return repo.saveAll(c.activeMatches);
    case 'REMOVE_ACTIVE_MATCHES':
    case 'REMOVE_COURTS':
      return repo.removeByCourtIds(c.courtIds);
    case 'REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE':
    case 'REMOVE_DISCIPLINE':
      return repo.removeByStageIds(stageIdsOfDiscipline(db, c.disciplineId));
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId);
    case 'REMOVE_GROUP_DATA':
      return repo.removeByGroupId(c.groupId);
    case 'REMOVE_MATCHES':
      return repo.removeByMatchIs(c.matchIds);
    default:
      return;
  }
};

const applyToStandings: ApplyHandler = (db, c) => {
  const repo = db.standings;
  switch (c.change) {
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceEntry(c.stageIds, c.oldEntryId, c.newEntryId);
    case 'MOVE_ENTRY_TO_DISCIPLINE':
      if (!c.groupId) return;
      return repo.moveEntryToDiscipline(
        c.entryId,
        c.fromDisciplineId,
        c.fromStageId,
        c.toDisciplineId,
        c.toStageId,
        c.groupId,
      );
    case 'REMOVE_GROUP_DATA':
      return repo.removeByGroupId(c.groupId);
    case 'UPDATE_STANDINGS':
      return repo.saveAll(c.standings);
    case 'REMOVE_STANDINGS':
      return repo.removeByIds(c.standingIds);
    default:
      return;
  }
};

const applyToEntryFeePayments: ApplyHandler = (db, c) => {
  const repo = db.entryFeePayments;
  switch (c.change) {
    case 'REMOVE_DISCIPLINE':
      return repo.removeByDisciplineId(c.disciplineId);
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceEntryInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId);
    case 'MARK_DISCIPLINES_PAID': {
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
      return repo.saveAll(payments);
    }
    default:
      return;
  }
};

const applyToCourts: ApplyHandler = (db, c) => {
  const repo = db.courts;
  switch (c.change) {
    case 'ADD_COURTS':
    case 'SAVE_COURTS':
      return repo.saveAll(c.courts);
    case 'REMOVE_COURTS':
      return repo.removeById(c.courtIds);
    case 'SAVE_COURT_ASSIGNMENTS':
      return repo.saveAllAssignments(c.assignments);
    case 'REMOVE_DISCIPLINE':
      return repo.removeDisciplineIdFromAssignments(c.disciplineId);
    case 'REMOVE_GROUP':
      return repo.removeGroupIdFromAssignments(c.groupId);
    default:
      return;
  }
};

const applyToEntries: ApplyHandler = (db, c) => {
  const repo = db.entries;
  switch (c.change) {
    case 'REMOVE_DISCIPLINE':
      return repo.unassignFromDiscipline(c.disciplineId);
    case 'ADD_ENTRY':
      return repo.add(c.entry);
    case 'ADD_ENTRIES':
      return repo.addAll(c.entries);
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId);
    case 'ASSIGN_ENTRIES':
      return repo.assignAll(
        c.entryIds,
        c.tournamentId,
        c.disciplineId,
        c.stageId,
        c.groupId,
        c.replaceOrder,
        c.meta,
      );
    case 'UPDATE_ENTRY_ASSIGNMENTS':
      return repo.updateAllAssignments(c.entryIds, c.stageId, c.groupId, c.replaceOrder);
    case 'UNASSIGN_ENTRIES':
      return repo.unassignAll(c.entryIds, c.disciplineId);
    case 'MARK_ENTRY':
      return repo.mark(c.entryId, c.color, c.isPublic, c.glow);
    case 'PAUSE_ENTRY':
      return repo.pause(c.entryId);
    case 'UNPAUSE_ENTRY':
      return repo.unpause(c.entryId);
    case 'DEACTIVATE_ENTRY':
      return repo.deactivate(c.entryId, c.disciplineId);
    case 'REACTIVATE_ENTRY':
      return repo.reactivate(c.entryId, c.disciplineId);
    case 'REMOVE_ENTRY':
      return repo.removeById(c.entryId);
    case 'UPDATE_CHECK_IN_ORDER':
      return repo.updateCheckInOrder(c.entryIds, c.disciplineId, c.stageId);
    case 'UPDATE_DRAW_ORDER':
      return repo.updateDrawOrder(c.groupId, c.entryIds);
    case 'MOVE_ENTRY_TO_DISCIPLINE':
      return repo.updateDisciplineForAssignment(
        c.entryId,
        c.fromDisciplineId,
        c.fromStageId,
        c.toDisciplineId,
        c.toStageId,
        c.groupId,
      );
    case 'UPDATE_ENTRY_BUCKETS':
      return repo.updateBuckets(c.entryId, c.disciplineId, c.stageId, c.bucketAssignments);
    case 'REMOVE_GROUP': {
      // Reads the group before the groups handler removes it.
      const group = db.groups.findById(c.groupId);
      if (group) repo.leaveGroup(group._id, group.stageId);
      return;
    }
    default:
      return;
  }
};

const applyToPreRegistrations: ApplyHandler = (db, c) => {
  const repo = db.preRegistrations;
  switch (c.change) {
    case 'REMOVE_DISCIPLINE':
      return repo.removeByDisciplineId(c.disciplineId);
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceInDiscipline(c.disciplineId, c.oldEntryId, c.newEntryId);
    case 'ADD_PRE_REGISTRATION':
      return repo.addMany(c.entryIds, c.tournamentId, c.disciplineId, c.order, c.meta);
    case 'REMOVE_PRE_REGISTRATION':
      return repo.removeMany(c.entryIds, c.disciplineId);
    case 'UPDATE_PRE_REGISTRATION_ORDER':
      return repo.updateOrder(c.entryIds, c.disciplineId);
    case 'UPDATE_PRE_REGISTRATION_BUCKETS':
      return repo.updateBuckets(c.entryId, c.disciplineId, c.bucketAssignments);
    default:
      return;
  }
};

const applyToRounds: ApplyHandler = (db, c) => {
  const repo = db.rounds;
  switch (c.change) {
    case 'ADD_ROUND':
      return repo.add(c.round);
    case 'UPDATE_ROUND':
      return void repo.update(c.roundId, c.round);
    case 'REMOVE_ROUND':
      return repo.remove(c.roundId);
    case 'REMOVE_GROUP_DATA':
      return repo.removeByGroupId(c.groupId);
    default:
      return;
  }
};

const applyToMatches: ApplyHandler = (db, c) => {
  const repo = db.matches;
  switch (c.change) {
    case 'REMOVE_ACTIVE_MATCHES_FROM_DISCIPLINE':
      return repo.setStateOfStages(
        stageIdsOfDiscipline(db, c.disciplineId),
        ['planned', 'running'],
        'open',
      );
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      return repo.replaceEntryInDiscipline(c.stageIds, c.oldEntryId, c.newEntryId);
    case 'REMOVE_GROUP_DATA':
      return repo.removeByGroupId(c.groupId);
    case 'ADD_MATCHES':
      return repo.addAll(c.matches);
    case 'UPDATE_MATCH':
      return void repo.update(c.matchId, c.match);
    case 'REMOVE_MATCHES':
      return repo.removeByIds(c.matchIds);
    case 'PLAN_MATCHES':
      return repo.updateAll(c.matchIds, { state: 'planned' });
    case 'ANNOUNCE_MATCHES':
      // The matches handler sets the flag of the active match for both announce kinds.
      repo.updateAll(c.matchIds, { state: 'running', startTime: c.startTime });
      return c.matchIds.forEach((id) => db.activeMatches.updateByMatchId(id, { announced: true }));
    case 'UNANNOUNCE_MATCHES':
      repo.updateAll(c.matchIds, { state: 'planned', startTime: null });
      return c.matchIds.forEach((id) => db.activeMatches.updateByMatchId(id, { announced: false }));
    case 'UNPLAN_MATCHES':
      return repo.updateAll(c.matchIds, { state: 'open', startTime: null });
    default:
      return;
  }
};

const applyToGroups: ApplyHandler = (db, c) => {
  const repo = db.groups;
  switch (c.change) {
    case 'ADD_GROUP':
      return repo.add(c.group);
    case 'UPDATE_GROUP':
      return void repo.update(c.groupId, c.group);
    case 'REMOVE_GROUP':
      return repo.remove(c.groupId);
    default:
      return;
  }
};

const applyToStages: ApplyHandler = (db, c) => {
  const repo = db.stages;
  switch (c.change) {
    case 'ADD_STAGE':
      return repo.add(c.stage);
    case 'UPDATE_STAGE':
      return void repo.update(c.stageId, c.stage);
    case 'REMOVE_STAGE':
      return repo.removeById(c.stageId);
    default:
      return;
  }
};

const applyToDisciplines: ApplyHandler = (db, c) => {
  const repo = db.disciplines;
  switch (c.change) {
    case 'ADD_DISCIPLINE':
      return repo.add(c.discipline);
    case 'UPDATE_DISCIPLINE':
      return void repo.update(c.disciplineId, c.discipline);
    case 'REMOVE_DISCIPLINE':
      return repo.remove(c.disciplineId);
    default:
      return;
  }
};

const applyToTournament: ApplyHandler = (db, c) => {
  const repo = db.tournaments;
  switch (c.change) {
    case 'ADD_TOURNAMENT':
      return void repo.add(c.tournament);
    case 'UPDATE_TOURNAMENT':
      return void repo.update(c.tournamentId, c.tournament);
    case 'UPDATE_TOURNAMENT_OPTIONS':
      return void repo.updateOptions(c.tournamentId, c.options);
    default:
      return;
  }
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

/** Runs the thirteen handlers in order; a failing handler stops the rest for this change. */
export function applyChangeToCollections(db: TournamentDatabase, change: Change): void {
  for (const handler of APPLY_HANDLERS) handler(db, change);
}
