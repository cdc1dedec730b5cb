import type { Court, CourtAssignment, CourtId, EntryId, MatchId, PartialRecord } from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import { MatchOperations } from './match-operations';

/** Courts, the placement of matches on them and their announcements. */
export abstract class CourtOperations extends MatchOperations {
  @lockedOperation()
  async addCourts(count: number, offset?: number): Promise<void> {
    this.begin('addCourts', [count, offset]);
    await this.courtManager.addCourts(this.tournamentId, count, offset);
    await this.assignMatches();
  }

  /** A match that was on a removed court loses its result and times. */
  @lockedOperation()
  async removeCourts(courtIds: CourtId[]): Promise<void> {
    this.begin('removeCourts', [courtIds]);
    const matchIds = courtIds.flatMap((id) => this.reader.activeMatchByCourt(this.tournamentId, id)?.matchId ?? []);
    await this.courtManager.removeCourts(courtIds);
    for (const matchId of matchIds) await this.resetOneMatch(matchId);
    await this.assignMatches();
  }

  @lockedOperation()
  async ensureCourts(count: number): Promise<void> {
    this.begin('ensureCourts', [count]);
    await this.courtManager.ensureCourts(this.tournamentId, count);
  }

  @lockedOperation()
  async saveCourts(courts: PartialRecord<Court>[]): Promise<void> {
    this.begin('saveCourts', [courts]);
    await this.courtManager.saveCourts(courts);
    await this.assignMatches();
  }

  @lockedOperation()
  async saveCourtAssignments(assignments: CourtAssignment[]): Promise<void> {
    this.begin('saveCourtAssignments', [assignments]);
    await this.writer.saveCourtAssignments(assignments);
    await this.courtManager.applyCourtAssignments(assignments);
    await this.assignMatches();
  }

  @lockedOperation()
  async assignMatch(matchId: MatchId, courtId: CourtId): Promise<void> {
    this.begin('assignMatch', [matchId, courtId]);
    await this.courtManager.assignMatch(this.tournamentId, matchId, courtId);
  }

  // Announcements
  @lockedOperation()
  async announceMatch(matchId: MatchId): Promise<void> {
    this.begin('announceMatch', [matchId]);
    await this.writer.announceMatches([matchId]);
  }

  @lockedOperation()
  async announceAllMatches(): Promise<void> {
    this.begin('announceAllMatches', []);
    const waiting = [...this.reader.unannouncedActiveMatches(this.tournamentId)].sort((a, b) =>
      a.courtId < b.courtId ? -1 : a.courtId > b.courtId ? 1 : 0,
    );
    await this.writer.announceMatches(waiting.map((a) => a.matchId));
  }

  @lockedOperation()
  async unannounceMatch(matchId: MatchId): Promise<void> {
    this.begin('unannounceMatch', [matchId]);
    await this.writer.unannounceMatches([matchId]);
  }

  @lockedOperation()
  async reannounce(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.begin('reannounce', [entryId, matchId]);
    await this.writer.reannounce(entryId, matchId);
  }

  @lockedOperation()
  async clearReannouncements(entryId: EntryId, matchId: MatchId): Promise<void> {
    this.begin('clearReannouncements', [entryId, matchId]);
    await this.writer.clearReannouncements(entryId, matchId);
  }
}
