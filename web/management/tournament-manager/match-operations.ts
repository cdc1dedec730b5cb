import type { CourtId, EntryId, Match, MatchId, SetScore, StageId } from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import { isEncounterConfirmed } from '../evaluation/match-sides';
import { EntryOperations } from './entry-operations';

/** Results, match states and rounds. */
export abstract class MatchOperations extends EntryOperations {
  @lockedOperation()
  async proposeEncounterResult(entryId: EntryId, matchId: MatchId, encounterIndex: number, sets: SetScore[]): Promise<void> {
    this.begin('proposeEncounterResult', [entryId, matchId, encounterIndex, sets]);
    const match = this.reader.matchById(matchId);
    if (!match.entryIds.includes(entryId)) throw new Error('Entry not part of match');
    if (match.adminConfirmation || isEncounterConfirmed(match, encounterIndex)) throw new Error('Match is already confirmed');
    await this.stageManager(match.stageId).proposeEncounterResult(entryId, match, encounterIndex, sets, this.courtsOfMatch(match));
    await this.assignMatches();
  }

  @lockedOperation()
  async saveMatchResult(
    matchId: MatchId,
    encounters: SetScore[][],
    adminConfirmation: boolean,
    confirmations: EntryId[][] = [],
  ): Promise<void> {
    this.begin('saveMatchResult', [matchId, encounters, adminConfirmation]);
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).saveMatchResult(match, encounters, {
      adminConfirmation,
      courts: this.courtsOfMatch(match),
      confirmations,
    });
    await this.assignMatches();
  }

  /** A running score: the match keeps its state. */
  @lockedOperation()
  async saveLiveMatchResult(matchId: MatchId, encounters: SetScore[][]): Promise<void> {
    this.begin('saveLiveMatchResult', [matchId, encounters]);
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).saveMatchResult(match, encounters, { live: true });
    await this.assignMatches();
  }

  @lockedOperation()
  async resetMatch(matchId: MatchId): Promise<void> {
    this.begin('resetMatch', [matchId]);
    await this.resetOneMatch(matchId);
    await this.assignMatches();
  }

  @lockedOperation()
  async pauseMatch(matchId: MatchId): Promise<void> {
    this.begin('pauseMatch', [matchId], 'deactivateMatch');
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).pauseMatch(match);
    await this.assignMatches();
  }

  @lockedOperation()
  async resumeMatch(matchId: MatchId): Promise<void> {
    this.begin('resumeMatch', [matchId], 'activateMatch');
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).resumeMatch(match);
    await this.assignMatches();
  }

  /** Every group of the stage in order; a group that cannot draw stops the rest, earlier ones keep their round. */
  @lockedOperation()
  async newRound(stageId: StageId): Promise<void> {
    this.begin('newRound', [stageId]);
    await this.stageManager(stageId).newRound();
    await this.assignMatches();
  }

  @lockedOperation()
  async removeLastRound(stageId: StageId): Promise<void> {
    this.begin('removeLastRound', [stageId], 'deleteLastRound');
    await this.stageManager(stageId).removeLastRound();
    await this.assignMatches();
  }

  protected async resetOneMatch(matchId: MatchId): Promise<void> {
    const match = this.reader.matchById(matchId);
    await this.stageManager(match.stageId).resetMatch(match);
  }

  /** The courts the match is on, else the courts it was played on. */
  protected courtsOfMatch(match: Match): CourtId[] | undefined {
    const active = this.reader.activeMatchByMatchId(match._id);
    return active.length ? active.map((a) => a.courtId) : match.courts;
  }
}
