import { getSelectedColumns, type ColumnOptions, type ConfiguredColumn } from '../../management/standings/standings-columns';
import type {
  Court,
  CourtAssignment,
  CourtId,
  Discipline,
  Entry,
  EntryId,
  Group,
  Match,
  OpenRecord,
  Round,
  Stage,
  TournamentId,
} from '../records/entities';
import { assignHash } from '../records/object-hash';
import { withoutBookkeeping } from '../changes/partial-record';
import type { TournamentExporter, TournamentReader } from '../reader/tournament-reader';
import {
  TOURNAMENT_EXPORT_VERSION,
  type ExportedCourt,
  type ExportedDiscipline,
  type ExportedEntry,
  type ExportedGroup,
  type ExportedMatch,
  type ExportedOptions,
  type ExportedReannouncement,
  type ExportedRound,
  type ExportedStage,
  type ExportedStandingsConfig,
  type ExportedStandingsRow,
  type TournamentExport,
} from './tournament-export';

/** Round names that carry their parameters into the exported key. */
const newFormatKeys: ReadonlySet<string> = new Set([
  'FINALS',
  'THIRD_PLACE',
  'BASE_ROUND',
  'WINNER_BRACKET',
  'LOSER_BRACKET',
  'DIRECT_PLAYOFFS_PLACE',
]);

/** The exported name of a round: its key with the parameters folded in, or its number when unnamed. */
export function toRoundNameKey(round: Pick<Round, 'index' | 'name' | 'nameParams'>): string {
  const { name, nameParams: params } = round;
  if (!name) return String(round.index + 1);
  if (!newFormatKeys.has(name) || !params) return name;
  switch (name) {
    case 'FINALS':
      return `FINALS-1-${params.denominator}`;
    case 'WINNER_BRACKET':
      return `WINNER_BRACKET-${params.index}`;
    case 'LOSER_BRACKET':
      return `LOSER_BRACKET-${params.index}`;
    case 'DIRECT_PLAYOFFS_PLACE':
      return `DIRECT_PLAYOFFS_PLACE-${params.winner}-${params.loser}`;
    default:
      return name;
  }
}

// Exported records are copies: the document may be changed by whoever receives
// it without reaching into the collections.
const copyOf = <T>(value: T): T => structuredClone(value);

/** The record without members that have no value, as its JSON text shows it. */
function present<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

const hashedCopy = <T extends object>(record: T) => assignHash(copyOf(withoutBookkeeping(record)));

function playerText(entry: Entry): string {
  if (entry.type === 'player') return `${entry.firstName} ${entry.lastName}`;
  return typeof entry['name'] === 'string' ? entry['name'] : '';
}

const presentIds = (ids: (EntryId | null)[]): EntryId[] => ids.filter((id): id is EntryId => !!id);

/**
 * Builds the nested, hashed export of one tournament. Every record is hashed
 * after its children, so a parent's hash covers everything below it.
 */
export class TournamentExportWriter {
  constructor(private readonly reader: TournamentReader) {}

  createExport(tournamentId: TournamentId): TournamentExport {
    const t = this.reader.tournamentById(tournamentId);
    const disciplines = this.reader.disciplinesByTournament(tournamentId).map((d) => this.exportDiscipline(d));
    return present({
      _id: t._id,
      code: t.code,
      sport: t.sport,
      name: t.name,
      description: t.description,
      startTime: t.startTime,
      endTime: t.endTime,
      locationId: t.locationId,
      seriesId: t.seriesId,
      entryFee: t.entryFee,
      entryFeeCurrency: t.entryFeeCurrency,
      options: hashedCopy(t.options),
      state: t.state,
      stateDetail: t.stateDetail,
      ownerId: t.ownerId,
      adminIds: copyOf(t.adminIds),
      createdAt: t.createdAt,
      updatedAt: t.updatedAt,
      disciplines,
      version: TOURNAMENT_EXPORT_VERSION,
      courts: this.exportCourts(tournamentId),
      entries: this.reader.allPlayersAndTeams(tournamentId).map((e) => this.exportEntry(e)),
      reannouncements: this.reader
        .reannouncementsByTournament(tournamentId)
        .map((r) => hashedCopy(r) as ExportedReannouncement),
    });
  }

  private exportDiscipline(discipline: Discipline): ExportedDiscipline {
    return assignHash({
      _id: discipline._id,
      name: discipline.name,
      shortName: discipline.shortName,
      entryType: discipline.entryType,
      finished: discipline.finished ?? false,
      stages: this.reader.stagesByDiscipline(discipline._id).map((s) => this.exportStage(s)),
      entryIds: this.reader.entryIdsByDiscipline(discipline._id, { includeDeactivated: true }),
    });
  }

  private exportStage(stage: Stage): ExportedStage {
    const options = hashedCopy(stage.options);
    return assignHash({
      _id: stage._id,
      name: stage.name,
      state: stage.state,
      options,
      tournamentMode: stage.tournamentMode,
      groups: this.reader.groupsByStage(stage._id).map((g) => this.exportGroup(g, stage, options)),
    });
  }

  private exportGroup(group: Group, stage: Stage, stageOptions: ExportedOptions): ExportedGroup {
    const tournamentMode = group.tournamentMode ?? stage.tournamentMode;
    // The group's keys replace the stage's in place; the stage's hash keeps its slot and is renewed.
    const options = assignHash({ ...copyOf(stageOptions), ...copyOf(group.options ?? {}) });
    return assignHash({
      _id: group._id,
      name: group.name,
      order: group.order,
      state: group.state,
      tournamentMode,
      options,
      standingsConfig: this.exportStandingsConfig(stage.standingsConfig, tournamentMode, options),
      rounds: this.reader.roundsByGroup(group._id).map((r) => this.exportRound(r)),
      standings: this.reader
        .standingsByGroup(group._id, { includeDeactivated: true, includePaused: true })
        .map((row) => this.exportStandingTableEntry(row)),
    });
  }

  private exportStandingsConfig(config: OpenRecord, mode: string, options: ExportedOptions): ExportedStandingsConfig {
    const configured = (config['columns'] ?? []) as ConfiguredColumn[];
    const columns = getSelectedColumns(mode, options as unknown as ColumnOptions, configured).map((c) => assignHash(c));
    return assignHash({ ...copyOf(withoutBookkeeping(config)), columns });
  }

  private exportStandingTableEntry(row: object): ExportedStandingsRow {
    return hashedCopy(row) as ExportedStandingsRow;
  }

  private exportRound(round: Round): ExportedRound {
    return assignHash({
      _id: round._id,
      index: round.index,
      name: toRoundNameKey(round),
      matches: this.reader.matchesByRound(round._id).map((m) => this.exportMatch(m)),
    });
  }

  private exportMatch(match: Match): ExportedMatch {
    const m = copyOf(withoutBookkeeping(match));
    return assignHash(present({
      _id: m._id,
      entries: m.entries,
      entryIds: m.entryIds,
      state: m.state,
      encounters: m.encounters,
      startTime: m.startTime,
      endTime: m.endTime,
      winner: m.winner,
      draw: m.draw,
      points: m.points,
      adminConfirmation: m.adminConfirmation,
      confirmations: m.confirmations,
    }));
  }

  private exportCourts(tournamentId: TournamentId): ExportedCourt[] {
    const assignments = this.reader.courtAssignmentsByTournament(tournamentId);
    return this.reader
      .courtsByTournament(tournamentId)
      .map((court) => this.exportCourt(tournamentId, court, assignments));
  }

  private exportCourt(tournamentId: TournamentId, court: Court, assignments: Map<CourtId, CourtAssignment>): ExportedCourt {
    const exported: Omit<ExportedCourt, 'hash'> = {
      _id: court._id,
      name: court.name,
      number: court.number,
      active: assignments.get(court._id)?.active ?? false,
    };
    const activeMatch = this.reader.activeMatchByCourt(tournamentId, court._id);
    if (activeMatch?.announced) {
      exported.currentStageId = activeMatch.stageId;
      exported.currentGroupId = activeMatch.groupId;
      exported.currentMatchId = activeMatch.matchId;
    }
    return assignHash(exported);
  }

  private exportEntry(entry: Entry): ExportedEntry {
    const exported: Omit<ExportedEntry, 'hash'> = {
      _id: entry._id,
      type: entry.type === 'pre-registration-no-partner' ? 'player_name' : entry.type,
      name: this.entryNames(entry),
      paused: !!entry.paused,
      removed: false,
      markedForRemoval: false,
      guest: false,
    };
    if (entry.type === 'team') exported.players = presentIds(entry.players);
    return assignHash(exported);
  }

  private entryNames(entry: Entry): string[] {
    switch (entry.type) {
      case 'pre-registration-no-partner':
        return [];
      case 'team':
        // A member without a record is left out rather than named.
        return presentIds(entry.players)
          .map((id) => this.reader.entryOrNullById(id))
          .filter((member): member is Entry => !!member)
          .map(playerText);
      default:
        return [playerText(entry)];
    }
  }
}

/** The exporter the reader takes for `exportTournament`. */
export const exportTournamentDocument: TournamentExporter = (reader, tournamentId) =>
  new TournamentExportWriter(reader).createExport(tournamentId);
