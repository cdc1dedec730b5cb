import { defaultStageOptions, type StageOptions, type TournamentMode } from '../../modes/core';
import type { Entry, Match, MatchSide, SetScore } from '../../store/records/entities';
import { generateId } from '../../store/records/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { createTournamentRecord } from '../../store/records/records';
import { TournamentDatabase } from '../../store/database/tournament-database';
import type { ConfiguredColumn } from '../standings/standings-columns';
import { pointsFromEncounters } from '../evaluation/result-validation';
import { StandingsCalculator } from '../standings/standings-calculator';

/** A tournament built through the writer, for tests and benchmarks of the standings. */
export class TournamentFixture {
  readonly persistence: PersistenceService;
  readonly tournamentId = generateId();
  disciplineId = '';

  private constructor(streamsEnabled: boolean) {
    const db = new TournamentDatabase(this.tournamentId, streamsEnabled);
    this.persistence = new PersistenceService(db, { manualMode: true, standings: StandingsCalculator });
  }

  /** A tournament with one single-entry discipline; nothing is closed into a transaction yet. */
  static async create(streamsEnabled = false): Promise<TournamentFixture> {
    const fixture = new TournamentFixture(streamsEnabled);
    const writer = fixture.persistence.writer;
    await writer.addTournament(createTournamentRecord({ _id: fixture.tournamentId, sport: 'petanque' }, new Date(0).toISOString()));
    const discipline = await writer.addDiscipline(fixture.tournamentId, { name: 'Singles', shortName: 'S', entryType: 'single' });
    fixture.disciplineId = discipline._id;
    return fixture;
  }

  get writer() {
    return this.persistence.writer;
  }

  get reader() {
    return this.persistence.reader;
  }

  /** A stage with one running group holding the given entries, in that check-in order. */
  async addGroup(
    mode: TournamentMode,
    entryIds: string[],
    settings: { options?: Partial<StageOptions>; columns?: ConfiguredColumn[]; stageId?: string } = {},
  ): Promise<{ stageId: string; groupId: string }> {
    const stageId =
      settings.stageId ??
      (
        await this.writer.addStage(this.tournamentId, [this.disciplineId], {
          name: mode,
          tournamentMode: mode,
          options: { ...defaultStageOptions(), ...settings.options },
          standingsConfig: { columns: settings.columns ?? [], direction: 'rtl', hidePaused: false, hideRemoved: true },
        })
      )._id;
    const group = await this.writer.addGroup(this.tournamentId, [this.disciplineId], stageId, { name: 'A', state: 'running' });
    const entries: Entry[] = entryIds.map((id) => ({ _id: id, type: 'player_name', name: id }));
    await this.writer.addEntriesToDiscipline(entries, this.tournamentId, this.disciplineId, stageId, group._id);
    return { stageId, groupId: group._id };
  }

  /** A round of open matches between the given sides. */
  async addRound(groupId: string, index: number, pairs: MatchSide[][]): Promise<Match[]> {
    const group = this.reader.groupById(groupId);
    const round = await this.writer.addRound(this.tournamentId, group.stageId, groupId, group.order, { index });
    const records = pairs.map((entries) => ({
      _id: generateId(),
      entries,
      entryIds: entries.flatMap((side) => (Array.isArray(side) ? side.filter((m): m is string => !!m) : side ? [side] : [])),
      state: entries.length < 2 ? ('bye' as const) : ('open' as const),
      encounters: [],
      confirmations: [],
      adminConfirmation: false,
    }));
    return this.writer.addMatches(this.tournamentId, group.stageId, groupId, round._id, round.order, records);
  }

  /** Saves a complete result the way a played match stores it. */
  async play(matchId: string, ...encounters: SetScore[][]): Promise<void> {
    const points = pointsFromEncounters(encounters) as [number, number];
    const winner = points[0] === points[1] ? -1 : points[0] > points[1] ? 0 : 1;
    await this.writer.updateMatch(matchId, { encounters, points, winner, draw: winner === -1, state: 'played' });
  }

  /** Closes the collected changes into a transaction and waits until the standings follow it. */
  async commit(): Promise<void> {
    this.persistence.createTransaction();
    await this.persistence.standingsSettled();
  }
}
