import Loki from 'lokijs';
import type { TournamentId } from '../records/entities';
import { ActiveMatchRepo } from '../repositories/active-match-repo';
import type { Repository } from '../repositories/change-feed';
import { CourtRepo } from '../repositories/court-repo';
import { DisciplineRepo } from '../repositories/discipline-repo';
import { EntryFeePaymentRepo } from '../repositories/entry-fee-payment-repo';
import { EntryRepo } from '../repositories/entry-repo';
import { GroupRepo } from '../repositories/group-repo';
import { suspendIndexUpkeep } from '../repositories/index-upkeep';
import { MatchRepo } from '../repositories/match-repo';
import { PreRegistrationRepo } from '../repositories/pre-registration-repo';
import { ReannouncementRepo } from '../repositories/reannouncement-repo';
import { RoundRepo } from '../repositories/round-repo';
import { StageRepo } from '../repositories/stage-repo';
import { StandingsRepo } from '../repositories/standings-repo';
import { TournamentRepo } from '../repositories/tournament-repo';
import { WriteContext } from '../repositories/write-context';
import { TournamentDumpWriter, type TournamentDump } from './tournament-dump';

/** The in-memory collections of one open tournament. */
export class TournamentDatabase {
  private readonly loki: Loki;
  readonly tournaments: TournamentRepo;
  readonly disciplines: DisciplineRepo;
  readonly stages: StageRepo;
  readonly groups: GroupRepo;
  readonly entries: EntryRepo;
  readonly preRegistrations: PreRegistrationRepo;
  readonly rounds: RoundRepo;
  readonly matches: MatchRepo;
  readonly standings: StandingsRepo;
  readonly courts: CourtRepo;
  readonly activeMatches: ActiveMatchRepo;
  readonly reannouncements: ReannouncementRepo;
  readonly entryFeePayments: EntryFeePaymentRepo;
  /** What the collections share about the writes made to them (bulk loads, the change handler's own changes). */
  readonly writeContext: WriteContext;
  private streamsEnabled: boolean;

  constructor(
    readonly tournamentId: TournamentId,
    streamsEnabled: boolean,
  ) {
    this.loki = new Loki(`${tournamentId}.db`);
    this.writeContext = WriteContext.of(this.loki);
    this.tournaments = new TournamentRepo();
    this.disciplines = new DisciplineRepo(this.loki);
    this.stages = new StageRepo(this.loki);
    this.groups = new GroupRepo(this.loki);
    this.entries = new EntryRepo(this.loki);
    this.preRegistrations = new PreRegistrationRepo(this.loki, this.entries);
    this.rounds = new RoundRepo(this.loki);
    this.matches = new MatchRepo(this.loki);
    this.standings = new StandingsRepo(this.loki);
    this.courts = new CourtRepo(this.loki);
    this.activeMatches = new ActiveMatchRepo(this.loki);
    this.reannouncements = new ReannouncementRepo(this.loki);
    this.entryFeePayments = new EntryFeePaymentRepo(this.loki);
    this.streamsEnabled = streamsEnabled;
    this.setStreamsEnabled(streamsEnabled);
  }

  /** The repositories in creation order. */
  private repositories(): Repository<unknown>[] {
    return [
      this.tournaments,
      this.disciplines,
      this.stages,
      this.groups,
      this.entries,
      this.preRegistrations,
      this.rounds,
      this.matches,
      this.standings,
      this.courts,
      this.activeMatches,
      this.reannouncements,
      this.entryFeePayments,
    ] as Repository<unknown>[];
  }

  /** A new database filled from the dump with feeds off, then set to the flag; nothing is announced. */
  static createFromDump(dump: TournamentDump, streamsEnabled: boolean): TournamentDatabase {
    const db = new TournamentDatabase(dump.tournamentId, false);
    db.fillFromDump(dump);
    db.setStreamsEnabled(streamsEnabled);
    return db;
  }

  /** Replaces the whole content; with feeds on, every record is announced once afterwards. */
  loadFromDump(dump: TournamentDump): void {
    const enabled = this.streamsEnabled;
    this.setStreamsEnabled(false);
    this.clear();
    this.fillFromDump(dump);
    this.setStreamsEnabled(enabled);
    if (enabled) this.notifyAllChanged();
  }

  fillFromDump(dump: TournamentDump): void {
    const resume = suspendIndexUpkeep(this.loki);
    try {
      this.fillLists(dump);
    } finally {
      resume();
    }
  }

  /**
   * Runs a bulk load, such as a replay into the empty database, with index upkeep deferred to its
   * end. With the feeds off, the records it inserts are changed in place until somebody reads the
   * collections from outside the change handler (see `WriteContext`).
   */
  async bulkLoad(load: () => Promise<void>): Promise<void> {
    const resume = suspendIndexUpkeep(this.loki);
    this.writeContext.beginBulkLoad(!this.streamsEnabled);
    try {
      await load();
    } finally {
      this.writeContext.endBulkLoad();
      resume();
    }
  }

  private fillLists(dump: TournamentDump): void {
    const present = <T>(list: T[] | undefined): list is T[] =>
      Array.isArray(list) && list.length > 0;
    if (present(dump.tournaments)) this.tournaments.add(dump.tournaments[0]!);
    if (present(dump.disciplines)) this.disciplines.addAll(dump.disciplines);
    if (present(dump.stages)) this.stages.addAll(dump.stages);
    if (present(dump.groups)) this.groups.addAll(dump.groups);
    if (present(dump.entries)) this.entries.addAll(dump.entries);
    if (present(dump.entryRelations)) this.entries.addAllRelations(dump.entryRelations);
    if (present(dump.preRegistrations)) this.preRegistrations.addAll(dump.preRegistrations);
    if (present(dump.rounds)) this.rounds.addAll(dump.rounds);
    if (present(dump.matches)) this.matches.addAll(dump.matches);
    if (present(dump.standings)) this.standings.addAll(dump.standings);
    if (present(dump.courts)) this.courts.addAll(dump.courts);
    if (present(dump.courtAssignments)) this.courts.saveAllAssignments(dump.courtAssignments);
    if (present(dump.activeMatches)) this.activeMatches.addAll(dump.activeMatches);
    if (present(dump.reannouncements)) this.reannouncements.addAll(dump.reannouncements);
    if (present(dump.entryFeePayments)) this.entryFeePayments.saveAll(dump.entryFeePayments);
  }

  dump(
    appVersion: string,
    sport: string,
    transactionNumber: number,
    transactionTimestamp: number,
    transactionInternalId: string,
  ): TournamentDump {
    return new TournamentDumpWriter(this, appVersion, sport).export(
      this.tournamentId,
      transactionNumber,
      transactionTimestamp,
      transactionInternalId,
    );
  }

  notifyAllChanged(): void {
    for (const repository of this.repositories()) repository.notifyAllChanged();
  }

  setStreamsEnabled(enabled: boolean): void {
    if (enabled) this.writeContext.seen();
    this.streamsEnabled = enabled;
    for (const repository of this.repositories()) repository.setStreamsEnabled(enabled);
  }

  getStreamsEnabled(): boolean {
    return this.streamsEnabled;
  }

  clear(): void {
    for (const repository of this.repositories()) repository.clear();
  }

  /** For debugging views only. */
  _getInternalLokiDb(): Loki {
    this.writeContext.seen();
    return this.loki;
  }
}
