import type {
  ActiveMatch,
  Court,
  CourtAssignment,
  Discipline,
  Entry,
  EntryFeePayment,
  EntryRelation,
  Group,
  Match,
  PreRegistration,
  Reannouncement,
  Round,
  Stage,
  StandingsRow,
  Tournament,
  TournamentId,
} from '../records/entities';
import { withoutBookkeeping } from '../changes/partial-record';

export const DUMP_FORMAT_VERSION = 2;

/** The whole content of one tournament database with the head of the chain it reflects. */
export interface TournamentDump {
  tournamentId: TournamentId;
  transactionNumber: number;
  transactionTimestamp: number;
  transactionInternalId: string;
  appVersion: string;
  formatVersion: number;
  sport: string;
  exportDate: string;
  tournaments: Tournament[];
  disciplines: Discipline[];
  stages: Stage[];
  groups: Group[];
  entries: Entry[];
  entryRelations: EntryRelation[];
  preRegistrations: PreRegistration[];
  rounds: Round[];
  matches: Match[];
  standings: StandingsRow[];
  courts: Court[];
  courtAssignments: CourtAssignment[];
  activeMatches: ActiveMatch[];
  reannouncements: Reannouncement[];
  entryFeePayments: EntryFeePayment[];
}

/** Lists one tournament's records of a collection. */
interface TournamentRecords<T> {
  findAll(tournamentId: TournamentId): T[];
}

/** What a dump reads of the tournament's collections. */
export interface DumpSource {
  readonly tournaments: { findById(id: TournamentId): Tournament };
  readonly entries: { findAll(): Entry[]; findAllRelations(tournamentId: TournamentId): EntryRelation[] };
  readonly preRegistrations: { findByTournament(tournamentId: TournamentId): PreRegistration[] };
  readonly courts: TournamentRecords<Court> & { findAllAssignments(tournamentId: TournamentId): CourtAssignment[] };
  readonly entryFeePayments: { findByTournament(tournamentId: TournamentId): EntryFeePayment[] };
  readonly disciplines: TournamentRecords<Discipline>;
  readonly stages: TournamentRecords<Stage>;
  readonly groups: TournamentRecords<Group>;
  readonly rounds: TournamentRecords<Round>;
  readonly matches: TournamentRecords<Match>;
  readonly standings: TournamentRecords<StandingsRow>;
  readonly activeMatches: TournamentRecords<ActiveMatch>;
  readonly reannouncements: TournamentRecords<Reannouncement>;
}

// Dumps carry no bookkeeping of the collections: two databases with the same
// content give the same dump.
const plain = <T extends object>(records: T[]): T[] => records.map(withoutBookkeeping);

export class TournamentDumpWriter {
  constructor(
    private readonly db: DumpSource,
    private readonly appVersion: string,
    private readonly sport: string,
    private readonly now: () => number = Date.now,
  ) {}

  export(
    tournamentId: TournamentId,
    transactionNumber: number,
    transactionTimestamp: number,
    transactionInternalId: string,
  ): TournamentDump {
    const db = this.db;
    const tournament = db.tournaments.findById(tournamentId);
    return {
      tournamentId,
      transactionNumber,
      transactionTimestamp,
      transactionInternalId,
      appVersion: this.appVersion,
      formatVersion: DUMP_FORMAT_VERSION,
      sport: this.sport,
      exportDate: new Date(this.now()).toISOString(),
      tournaments: plain([tournament]),
      disciplines: plain(db.disciplines.findAll(tournamentId)),
      stages: plain(db.stages.findAll(tournamentId)),
      groups: plain(db.groups.findAll(tournamentId)),
      entries: plain(db.entries.findAll()),
      entryRelations: plain(db.entries.findAllRelations(tournamentId)),
      preRegistrations: plain(db.preRegistrations.findByTournament(tournamentId)),
      rounds: plain(db.rounds.findAll(tournamentId)),
      matches: plain(db.matches.findAll(tournamentId)),
      standings: plain(db.standings.findAll(tournamentId)),
      courts: plain(db.courts.findAll(tournamentId)),
      courtAssignments: plain(db.courts.findAllAssignments(tournamentId)),
      activeMatches: plain(db.activeMatches.findAll(tournamentId)),
      reannouncements: plain(db.reannouncements.findAll(tournamentId)),
      entryFeePayments: plain(db.entryFeePayments.findByTournament(tournamentId)),
    };
  }
}
