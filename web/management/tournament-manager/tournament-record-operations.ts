import type { DisciplineId, PartialRecord, Tournament, TournamentOptions } from '../../store/records/entities';
import { lockedOperation } from '../../store/transactions/tournament-lock';
import type { TournamentDump } from '../../store/database/tournament-dump';
import { buildTournament } from './tournament-record';
import { buildTournamentMeta, disciplineSummary, type DisciplineSummary, type TournamentMeta } from './tournament-meta';
import { TournamentManagerBase } from './tournament-manager-base';

/** The tournament record, its snapshot and the check-in states of the tournament. */
export abstract class TournamentRecordOperations extends TournamentManagerBase {
  @lockedOperation()
  async createTournament(
    sport: string,
    info: Partial<Tournament> = {},
    options: Partial<TournamentOptions> = {},
  ): Promise<Tournament> {
    this.persistence.init();
    this.begin('createTournament', [sport, info, options]);
    return this.writer.addTournament(buildTournament(this.tournamentId, sport, info, options, this.nowIso()));
  }

  @lockedOperation()
  async updateTournament(partial: PartialRecord<Tournament>): Promise<Tournament> {
    this.begin('updateTournament', [partial]);
    return this.writer.updateTournament(this.tournamentId, partial);
  }

  @lockedOperation()
  async updateTournamentSettings(options: PartialRecord<TournamentOptions>): Promise<void> {
    this.begin('updateTournamentSettings', [options]);
    await this.writer.updateTournamentOptions(this.tournamentId, options);
  }

  getMeta(sport: string): TournamentMeta {
    return buildTournamentMeta(this.reader, this.tournament(), sport);
  }

  getSnapshot(appVersion: string, sport: string): TournamentDump {
    return this.persistence.dump(appVersion, sport);
  }

  getDisciplineSummary(): DisciplineSummary[] {
    return disciplineSummary(this.reader, this.tournamentId);
  }

  @lockedOperation()
  async prepareForCheckIn(numberOfCourts = 0): Promise<void> {
    this.begin('prepareForCheckIn', [numberOfCourts]);
    const state = this.tournament().options.preRegistration ? 'pre-registration' : 'check-in';
    await this.writer.updateTournament(this.tournamentId, { state });
    if (numberOfCourts > 0) await this.courtManager.ensureCourts(this.tournamentId, numberOfCourts);
  }

  @lockedOperation()
  async switchToPreRegistration(): Promise<void> {
    this.begin('switchToPreRegistration', []);
    if (this.tournament().state === 'check-in')
      await this.writer.updateTournament(this.tournamentId, { state: 'pre-registration' });
  }

  @lockedOperation()
  async switchToCheckIn(): Promise<void> {
    this.begin('switchToCheckIn', []);
    if (this.tournament().state === 'pre-registration')
      await this.writer.updateTournament(this.tournamentId, { state: 'check-in' });
  }

  /** The discipline's first stage is unprepared and its later ones deleted. */
  @lockedOperation()
  async resetDisciplineToCheckIn(disciplineId: DisciplineId): Promise<void> {
    this.begin('resetDisciplineToCheckIn', [disciplineId]);
    this.tournament();
    this.reader.disciplineById(disciplineId);
    await this.disciplineManager(disciplineId).unprepareAllStages();
    const playing = this.reader
      .stagesByTournament(this.tournamentId)
      .some((stage) => stage.state === 'running' || stage.state === 'finished');
    if (!playing) await this.writer.updateTournament(this.tournamentId, { state: 'check-in' });
  }

  /** Every stage ends and every discipline is marked finished; active matches stay on their courts. */
  @lockedOperation()
  async endTournament(): Promise<void> {
    this.begin('endTournament', []);
    if (this.tournament().state === 'finished') return;
    for (const discipline of this.reader.disciplinesByTournament(this.tournamentId))
      await this.disciplineManager(discipline._id).endTournament();
    await this.writer.updateTournament(this.tournamentId, { state: 'finished' });
  }

  /** Disciplines marked finished stay finished until they are resumed one by one. */
  @lockedOperation()
  async resumeTournament(): Promise<void> {
    // No log line and no name: the transaction takes the name of its first stored change.
    if (this.tournament().state !== 'finished') throw new Error('Cannot Resume: Tournament is not finished');
    for (const discipline of this.reader.disciplinesByTournament(this.tournamentId))
      await this.disciplineManager(discipline._id).resumeTournament();
    await this.writer.updateTournament(this.tournamentId, { state: 'running' });
    await this.assignMatches();
  }
}
