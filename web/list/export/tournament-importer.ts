import * as C from '../../store/changes/changes';
import type { Change } from '../../store/changes/changes';
import { TournamentDatabase } from '../../store/database/tournament-database';
import type {
  ExportedDiscipline,
  ExportedEntry,
  ExportedGroup,
  ExportedRound,
  ExportedStage,
  TournamentExport,
} from '../../store/export';
import type {
  ActiveMatch,
  Entry,
  Group,
  Match,
  Stage,
  Tournament,
} from '../../store/records/entities';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { systemClock } from '../../store/transactions/change-handler';
import type { Transaction } from '../../store/transactions/transaction';
import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { optionOverrides, parseRoundNameKey, reduceStandingsConfig, splitFullName, withoutHash } from './export-readers';

export const IMPORT_TRANSACTION_NAME = 'IMPORT_TOURNAMENT';

export interface ImportedTournament {
  tournamentId: string;
  persistence: PersistenceService;
  transactions: Transaction[];
}

type Options = Record<string, unknown>;

/**
 * Turns an export document into the one transaction that rebuilds it. The whole import is applied
 * without giving way to timers, so the automatic closing of transactions cannot cut it.
 */
export class TournamentImporter {
  private readonly importedDisciplineIds: string[] = [];
  private readonly importedGroupIds: string[] = [];
  private readonly importedMatches = new Map<string, Match>();

  private constructor(
    private readonly document: TournamentExport,
    private readonly persistence: PersistenceService,
  ) {}

  static async import(document: TournamentExport, options: { streamsEnabled?: boolean } = {}): Promise<ImportedTournament> {
    const tournamentId = document._id;
    const persistence = freshTournament(tournamentId, { streamsEnabled: options.streamsEnabled ?? false });
    persistence.prepareTransaction(IMPORT_TRANSACTION_NAME);
    try {
      await new TournamentImporter(document, persistence).run();
      await StandingsCalculator.recalculateTournament({ reader: persistence.reader, writer: persistence.writer }, tournamentId);
      const transactions = persistence.createTransaction();
      await persistence.standingsSettled();
      return { tournamentId, persistence, transactions };
    } catch (error) {
      persistence.changeHandler.reset();
      persistence.destroy();
      throw error;
    }
  }

  private get tournamentId(): string {
    return this.document._id;
  }

  /** A change the in-memory tournament refuses stops the import: its transaction would not replay. */
  private apply(change: Change): Promise<void> {
    return this.persistence.changeHandler.applyChange(change);
  }

  // Each change is awaited, yet applied at once: a settled promise gives way to no timer.
  private async run(): Promise<void> {
    await this.addTournament();
    await this.apply(C.ADD_ENTRIES.create(this.document.entries.map(toEntry)));
    for (const [order, discipline] of this.document.disciplines.entries()) await this.addDiscipline(discipline, order);
    await this.addCourts();
    await this.applyEntryFlags();
  }

  private addTournament(): Promise<void> {
    const d = this.document;
    const tournament = {
      _id: d._id,
      code: d.code,
      sport: d.sport,
      name: d.name,
      description: d.description,
      startTime: d.startTime,
      endTime: d.endTime,
      locationId: d.locationId,
      seriesId: d.seriesId,
      entryFee: d.entryFee,
      entryFeeCurrency: d.entryFeeCurrency,
      state: d.state,
      stateDetail: d.stateDetail,
      ownerId: d.ownerId,
      createdAt: d.createdAt,
      updatedAt: d.updatedAt,
      options: withoutHash(d.options),
      adminIds: [...d.adminIds],
    };
    return this.apply(C.ADD_TOURNAMENT.create(present(tournament) as unknown as Tournament));
  }

  private async addDiscipline(discipline: ExportedDiscipline, order: number): Promise<void> {
    this.importedDisciplineIds.push(discipline._id);
    await this.apply(
      C.ADD_DISCIPLINE.create(
        present({
          _id: discipline._id,
          tournamentId: this.tournamentId,
          order,
          name: discipline.name,
          shortName: discipline.shortName,
          entryType: discipline.entryType,
          finished: discipline.finished === true ? true : undefined,
        }),
      ),
    );
    for (const [stageOrder, stage] of discipline.stages.entries()) await this.addStage(discipline, stage, stageOrder);
  }

  private async addStage(discipline: ExportedDiscipline, stage: ExportedStage, order: number): Promise<void> {
    const stageOptions = withoutHash(stage.options) as Options;
    await this.apply(
      C.ADD_STAGE.create({
        _id: stage._id,
        tournamentId: this.tournamentId,
        disciplineIds: [discipline._id],
        order,
        name: stage.name,
        options: stageOptions,
        standingsConfig: reduceStandingsConfig(stage.groups[0]?.standingsConfig) as unknown as Stage['standingsConfig'],
        tournamentMode: stage.tournamentMode,
        state: stage.state,
      }),
    );
    const groupOfEntry = new Map<string, string>();
    for (const group of stage.groups) {
      await this.addGroup(discipline, stage, group, stageOptions);
      for (const row of group.standings) groupOfEntry.set(row.entryId, group._id);
    }
    const assigned = order === 0 ? discipline.entryIds : discipline.entryIds.filter((id) => groupOfEntry.has(id));
    for (const entryId of assigned)
      await this.apply(C.ASSIGN_ENTRIES.create([entryId], this.tournamentId, discipline._id, stage._id, groupOfEntry.get(entryId), false));
    for (const group of stage.groups) {
      await this.applyDrawOrder(group);
      for (const round of group.rounds) await this.addRound(stage, group, round);
    }
  }

  private addGroup(discipline: ExportedDiscipline, stage: ExportedStage, group: ExportedGroup, stageOptions: Options): Promise<void> {
    this.importedGroupIds.push(group._id);
    const record: Group = present({
      _id: group._id,
      tournamentId: this.tournamentId,
      disciplineIds: [discipline._id],
      stageId: stage._id,
      order: group.order,
      name: group.name,
      state: group.state,
      tournamentMode: group.tournamentMode !== stage.tournamentMode ? group.tournamentMode : undefined,
      options: optionOverrides(stageOptions, withoutHash(group.options) as Options),
    });
    return this.apply(C.ADD_GROUP.create(record));
  }

  /** Only a complete draw is applied: one missing start index leaves the order of the assignments. */
  private async applyDrawOrder(group: ExportedGroup): Promise<void> {
    const rows = group.standings as { entryId: string; startIndex?: unknown }[];
    const complete = rows.every((row) => typeof row.startIndex === 'number' && row.startIndex >= 0);
    if (!complete || rows.length === 0) return;
    const ordered = [...rows].sort((a, b) => (a.startIndex as number) - (b.startIndex as number));
    await this.apply(C.UPDATE_DRAW_ORDER.create(group._id, ordered.map((row) => row.entryId)));
  }

  private async addRound(stage: ExportedStage, group: ExportedGroup, round: ExportedRound): Promise<void> {
    await this.apply(
      C.ADD_ROUND.create(
        present({
          _id: round._id,
          tournamentId: this.tournamentId,
          stageId: stage._id,
          groupId: group._id,
          groupOrder: group.order,
          order: round.index,
          index: round.index,
          ...parseRoundNameKey(round.name, round.index),
        }),
      ),
    );
    if (round.matches.length === 0) return;
    const matches: Match[] = round.matches.map((match, order) =>
      present({
        _id: match._id,
        tournamentId: this.tournamentId,
        stageId: stage._id,
        groupId: group._id,
        roundId: round._id,
        roundOrder: round.index,
        order,
        entries: match.entries,
        entryIds: match.entryIds,
        state: match.state,
        encounters: match.encounters,
        confirmations: match.confirmations ?? [],
        adminConfirmation: match.adminConfirmation,
        startTime: match.startTime,
        endTime: match.endTime,
        winner: match.winner,
        draw: match.draw,
        points: match.points,
      }),
    );
    for (const match of matches) this.importedMatches.set(match._id, match);
    await this.apply(C.ADD_MATCHES.create(matches));
  }

  private async addCourts(): Promise<void> {
    const courts = this.document.courts;
    if (courts.length === 0) return;
    await this.apply(C.ADD_COURTS.create(courts.map(({ _id, number, name }) => ({ _id, number, name }))));
    await this.apply(
      C.SAVE_COURT_ASSIGNMENTS.create(
        courts.map((court) => ({
          _id: `${court._id}_${this.tournamentId}`,
          tournamentId: this.tournamentId,
          courtId: court._id,
          active: court.active,
          disciplineIds: [...this.importedDisciplineIds],
          groupIds: [...this.importedGroupIds],
        })),
      ),
    );
    // A court holds an announced match, which is running; a court naming a match in any other
    // state is stale and is left free rather than holding a finished or never-started match.
    const active: ActiveMatch[] = [];
    for (const court of courts) {
      const match = court.currentMatchId ? this.importedMatches.get(court.currentMatchId) : undefined;
      if (match?.state !== 'running' || !court.currentStageId || !court.currentGroupId) continue;
      active.push({
        tournamentId: this.tournamentId,
        stageId: court.currentStageId,
        groupId: court.currentGroupId,
        courtId: court._id,
        matchId: match._id,
        announced: true,
        entryIds: match.entryIds,
      });
    }
    if (active.length) await this.apply(C.ADD_ACTIVE_MATCHES.create(active));
  }

  private async applyEntryFlags(): Promise<void> {
    const reader = this.persistence.reader;
    for (const entry of this.document.entries) {
      if (entry.paused === true) await this.apply(C.PAUSE_ENTRY.create(entry._id));
      if ((entry.removed as boolean) !== true) continue;
      for (const disciplineId of this.importedDisciplineIds)
        if (reader.entryIdsByDiscipline(disciplineId, { includeDeactivated: true }).includes(entry._id))
          await this.apply(C.DEACTIVATE_ENTRY.create(entry._id, disciplineId));
    }
  }
}

function freshTournament(tournamentId: string, { streamsEnabled }: { streamsEnabled: boolean }): PersistenceService {
  return new PersistenceService(new TournamentDatabase(tournamentId, streamsEnabled), { timestampGenerator: systemClock, standings: StandingsCalculator });
}

/** Throws unless the transactions rebuild the tournament, standings included, in a fresh copy. */
export async function checkReplays(tournamentId: string, transactions: Transaction[]): Promise<void> {
  const persistence = freshTournament(tournamentId, { streamsEnabled: false });
  try {
    await persistence.loadTournament(transactions);
  } finally {
    persistence.destroy();
  }
}

function toEntry(entry: ExportedEntry): Entry {
  const paused = entry.paused === true ? { paused: true } : {};
  const first = entry.name[0] ?? '';
  switch (entry.type) {
    case 'player':
      return { _id: entry._id, type: 'player', ...splitFullName(first), categories: [], reference: [], ...paused };
    case 'player_name':
      return { _id: entry._id, type: 'player_name', name: first, ...paused };
    case 'team_name':
      return { _id: entry._id, type: 'team_name', name: entry.name.join(' / '), reference: [], ...paused };
    case 'team':
      if (!entry.players) throw new Error(`Team entry ${entry._id} has no players; export version too old for import`);
      return { _id: entry._id, type: 'team', players: [...entry.players], ...paused };
  }
}

/** The record without the members whose value is absent. */
function present<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}
