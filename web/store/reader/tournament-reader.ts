import type {
  CourtId,
  DisciplineId,
  EntryId,
  GroupId,
  Match,
  MatchId,
  Round,
  RoundId,
  StageId,
  StandingsRow,
  TournamentId,
} from '../records/entities';
import type { TournamentDatabase } from '../database/tournament-database';
import {
  found,
  interleave,
  isPresent,
  type NextMatchesOptions,
  sidePlaysFor,
  turned,
} from './structure-queries';
import { TournamentEntryQueries } from './entry-queries';

export type {
  SimpleEntryPart,
  SimpleEntry,
  PreRegistrationCount,
  DisciplineEntries,
  RunningStagesOptions,
  NextMatchesOptions,
} from './structure-queries';

/** Exports the tournament document; supplied by the export module. */
export type TournamentExporter = (reader: TournamentReader, tournamentId: TournamentId) => unknown;

/** The query side of an open tournament: stateless, reads the collections on every call. */
export class TournamentReader extends TournamentEntryQueries {
  constructor(
    db: TournamentDatabase,
    private readonly exporter?: TournamentExporter,
  ) {
    super(db);
  }

  /** The export document of the tournament, built by the exporter the reader was made with. */
  exportTournament(tournamentId: TournamentId): unknown {
    if (!this.exporter) throw new Error('No tournament exporter configured');
    return this.exporter(this, tournamentId);
  }

  // Rounds

  roundOrNullById(id: RoundId): Round | undefined {
    return this.db.rounds.findById(id);
  }

  roundById(id: RoundId): Round {
    return found(this.roundOrNullById(id), 'Round', id);
  }

  roundsByGroup(groupId: GroupId): Round[] {
    return this.db.rounds.findByGroup(groupId);
  }

  roundIdsByGroup(groupId: GroupId): RoundId[] {
    const group = this.groupById(groupId);
    const mode = group.tournamentMode ?? this.stageById(group.stageId).tournamentMode;
    return this.db.rounds.findIdsByGroup(
      groupId,
      this.modeConfig(mode)?.reverseRoundOrder ?? false,
    );
  }

  roundIdsByStage(stageId: StageId): RoundId[][] {
    const stage = this.stageById(stageId);
    const config = this.modeConfig(stage.tournamentMode);
    const reverse = config?.reverseRoundOrder ?? false;
    if (config?.elimination) return this.roundIdsByStageForElimination(stageId, reverse);
    const rounds = this.db.rounds
      .findByStage(stageId)
      .sort((a, b) => b.order - a.order || b.groupOrder - a.groupOrder);
    const levels: RoundId[][] = [];
    for (const round of rounds) (levels[round.index] ??= []).push(round._id);
    const dense = Array.from(levels, (ids) => ids ?? []);
    return reverse ? dense.reverse() : dense;
  }

  /** Round levels by distance from each group's last round: farthest first, the finals last. */
  roundIdsByStageForElimination(stageId: StageId, reverse: boolean): RoundId[][] {
    const rounds = this.db.rounds.findByStage(stageId);
    const highest = new Map<GroupId, number>();
    for (const round of rounds)
      highest.set(round.groupId, Math.max(highest.get(round.groupId) ?? 0, round.index));
    const keyed = rounds
      .map((round) => ({ round, key: highest.get(round.groupId)! - round.index }))
      .sort((a, b) => b.key - a.key || (b.round.groupOrder ?? 0) - (a.round.groupOrder ?? 0));
    const levels: RoundId[][] = [];
    let lastKey: number | undefined;
    for (const { round, key } of keyed) {
      if (key !== lastKey) levels.push([]);
      levels[levels.length - 1]!.push(round._id);
      lastKey = key;
    }
    return reverse ? levels.reverse() : levels;
  }

  currentRoundNumberByGroup(groupId: GroupId): number {
    const roundId = this.db.matches.getRunningRoundIdByGroup(groupId);
    const round =
      (roundId ? this.roundOrNullById(roundId) : undefined) ??
      this.db.rounds.findLastByGroup(groupId);
    return round ? round.index + 1 : 0;
  }

  lastRoundNumberByGroup(groupId: GroupId): number {
    const rounds = this.roundsByGroup(groupId);
    const played = rounds.length ? Math.max(...rounds.map((r) => r.index)) + 1 : 0;
    return Math.max(played, Number(this.groupOptions(groupId)['numRoundsPlanned'] ?? 0));
  }

  maxPlannedRoundsByGroup(groupId: GroupId): number {
    return Number(this.groupOptions(groupId)['maxPlannedRounds'] ?? 20);
  }

  minPlannedRoundsByGroup(groupId: GroupId): number {
    return Number(this.groupOptions(groupId)['minPlannedRounds'] || 1);
  }

  // Matches

  matchOrNullById(id: MatchId): Match | undefined {
    return this.db.matches.findById(id);
  }

  matchById(id: MatchId): Match {
    return found(this.matchOrNullById(id), 'Match', id);
  }

  matchesByIds(ids: MatchId[]): Match[] {
    return this.db.matches.findByIds(ids);
  }

  matchesByRound(roundId: RoundId): Match[] {
    return this.db.matches.findByRound(roundId);
  }

  matchesByGroup(groupId: GroupId): Match[] {
    return this.db.matches.findByGroup(groupId);
  }

  matchesByStage(stageId: StageId): Match[] {
    return this.db.matches.findByStage(stageId);
  }

  matchesByDiscipline(disciplineId: DisciplineId): Match[] {
    return this.db.matches.findByStages(this.stagesByDiscipline(disciplineId).map((s) => s._id));
  }

  matchesByEntry(entryId: EntryId): Match[] {
    return this.db.matches.findByEntry(entryId);
  }

  /** With `normalizeEntries`, each match is turned so that the entry plays on the requested side. */
  matchesByEntryAndStage(
    entryIds: EntryId[],
    stageId: StageId,
    options: { normalizeEntries?: 'left' | 'right' } = {},
  ): Match[] {
    const matches = this.db.matches.findByEntryAndStage(entryIds, stageId);
    const side = options.normalizeEntries;
    if (!side) return matches;
    return matches.map((match) => {
      const looked = side === 'left' ? match.entries[match.entries.length - 1] : match.entries[0];
      return sidePlaysFor(looked ?? null, entryIds) ? turned(match) : match;
    });
  }

  runningAndPlannedMatchesByEntry(entryId: EntryId): Match[] {
    return this.db.matches.getRunningAndPlannedByEntryId(entryId);
  }

  lastMatchStartDateByGroup(groupId: GroupId): Date {
    return this.db.matches.lastMatchStartDateByGroup(groupId);
  }

  /**
   * Played matches, latest first: a later stage before an earlier one (a knock-out before the swiss
   * rounds that seeded it), then a later round, then a later start. A match entered without a court
   * has no start, so the start alone would put it last.
   */
  allPreviousMatches(tournamentId: TournamentId): Match[] {
    const stageOrder = new Map(this.stagesByTournament(tournamentId).map((stage) => [stage._id, stage.order]));
    const orderOf = (match: Match) => stageOrder.get(match.stageId) ?? 0;
    return this.db.matches
      .findPlayedByTournament(tournamentId)
      .sort((a, b) => orderOf(b) - orderOf(a) || b.roundOrder - a.roundOrder);
  }

  nextMatchByGroup(groupId: GroupId): Match | undefined {
    return this.db.matches.findOpenByGroup(groupId).find((m) => this.checkIfMatchCanBePlayed(m));
  }

  checkIfMatchCanBePlayed(match: Match): boolean {
    return (
      !this.db.entries.isPaused(match.entryIds) &&
      !this.db.activeMatches.hasSomeEntryAnActiveMatch(match.entryIds)
    );
  }

  nextMatchesByGroup(groupId: GroupId, options: NextMatchesOptions = {}): Match[] {
    return this.db.matches.nextMatchesByGroup(groupId, options);
  }

  allNextMatches(tournamentId: TournamentId, options: NextMatchesOptions = {}): Match[] {
    const groupIds = this.groupOrderByLastCourtAssignment(
      this.groupsByTournament(tournamentId).map((g) => g._id),
      0,
    );
    const limit = options.limit ?? 0;
    const perGroup = limit > 0 ? Math.ceil(limit / groupIds.length) : 0;
    const lists = groupIds.map((id) =>
      this.nextMatchesByGroup(id, { includePlanned: options.includePlanned, limit: perGroup }),
    );
    const all = interleave(lists);
    return limit > 0 ? all.slice(0, limit) : all;
  }

  /** Running groups, least recently started first; equal dates keep a fixed rotation. */
  groupOrderByLastCourtAssignment(groupIds: GroupId[], offset: number): GroupId[] {
    const n = groupIds.length;
    if (n < 2) return groupIds.filter((id) => this.groupOrNullById(id)?.state === 'running');
    const keyed: { id: GroupId; date: number; tie: number }[] = [];
    groupIds.forEach((id, i) => {
      if (this.groupById(id).state !== 'running') return;
      keyed.push({
        id,
        date: this.lastMatchStartDateByGroup(id).getTime(),
        tie: (i - n - offset) % n,
      });
    });
    return keyed.sort((a, b) => a.date - b.date || b.tie - a.tie).map((k) => k.id);
  }

  nextMatchesByCourt(
    tournamentId: TournamentId,
    courtId: CourtId,
    options: { includeBlocked?: boolean } = {},
  ): Match[] {
    const assignment = this.courtAssignmentById(tournamentId, courtId);
    if (!assignment) return [];
    const groupIds = this.groupOrderByLastCourtAssignment(assignment.groupIds ?? [], 0);
    const lists = groupIds.map((id) =>
      options.includeBlocked
        ? this.db.matches.findUnplayedByGroup(id)
        : this.db.matches.findOpenByGroup(id),
    );
    const candidates = interleave(lists).filter((match) => {
      const ids = match.entries
        .flatMap((side) => (Array.isArray(side) ? side : [side]))
        .filter(isPresent);
      return !this.db.entries.isPaused(ids) && !this.db.activeMatches.isSomeEntryPlaying(ids);
    });
    const onCourt = this.courtsByTournament(tournamentId).flatMap(
      (court) => this.db.activeMatches.findByCourtId(tournamentId, court._id)?.matchId ?? [],
    );
    const placed = onCourt.flatMap((id) => candidates.filter((m) => m._id === id));
    return [...placed, ...candidates.filter((m) => !onCourt.includes(m._id))];
  }

  // Standings

  standingsByGroup(
    groupId: GroupId,
    options: { includeDeactivated?: boolean; includePaused?: boolean } = {},
  ): StandingsRow[] {
    const group = this.groupById(groupId);
    let rows = this.db.standings.findByGroup(groupId);
    if (!options.includeDeactivated) {
      const deactivated = new Set(this.deactivatedEntryIdsByDiscipline(group.disciplineIds ?? []));
      rows = rows.filter((row) => !deactivated.has(row.entryId));
    }
    if (options.includePaused === false) rows = rows.filter((row) => !row.paused);
    return rows;
  }

  standingsByStage(stageId: StageId): StandingsRow[][] {
    return this.groupsByStage(stageId).map((g) => this.db.standings.findByGroup(g._id));
  }

  standingsEntryInStage(entryId: EntryId, stageId: StageId): StandingsRow | undefined {
    return this.db.standings.findByEntryAndStage(entryId, stageId);
  }

  standingsByStageGrouped(
    stageId: StageId,
    options: { disciplineId?: DisciplineId; groupId?: GroupId } = {},
  ): Map<GroupId, StandingsRow[]> {
    const grouped = new Map<GroupId, StandingsRow[]>();
    for (const group of this.groupsByStage(stageId)) {
      if (options.groupId && group._id !== options.groupId) continue;
      const rows = this.db.standings
        .findByGroup(group._id)
        .filter(
          (row) =>
            row.deactivated !== true &&
            (!options.disciplineId || row.disciplineId === options.disciplineId),
        );
      if (rows.length) grouped.set(group._id, rows);
    }
    return grouped;
  }
}
