import { playedConfigurations } from '../../modes/core/played-configurations';
import { getSelectedColumns, type ColumnOptions, type ConfiguredColumn } from '../../modes/core/standings-columns';
import { pointsFromEncounters } from '../../management/evaluation/result-validation';
import type { FullEntry } from '../../store/entry-names/entry-name-service';
import type { ActiveMatch, EntryId, Group, Match, Round } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import { formatRoundName, type Translator } from '../../kit/atoms/labels';
import type { PrintMatch, PrintRound, PrintStandingsEntry, PrintStandingsGroup, PrintTexts } from './print-model';
import { buildScoreLabels } from './print-documents';

export const GROUP_NAME_KEY = 'COMMON-TOURNAMENT-GROUP_NAME';
const NO_PARTNER_KEY = 'COMMON-NO_PARTNER';
const NAME_SEPARATOR = ' / ';

/** Rows without a place (result 0 or less) go after every placed row, not before the winner. */
const placeKey = (result: unknown) => (Number(result) > 0 ? Number(result) : Number.POSITIVE_INFINITY);

/**
 * A round that holds only skipped matches (the match for third place while it is not played): no
 * match of it is printed or chosen.
 */
export function isSkippedRound(reader: TournamentReader, round: Round): boolean {
  const matches = reader.matchesByRound(round._id);
  return matches.length > 0 && matches.every((match) => match.state === 'skipped');
}

export interface PrintDataDeps {
  reader: TournamentReader;
  tournamentId: string;
  translate: Translator;
  /** The names of each entry: one per player of a team. */
  getEntriesInstant(ids: EntryId | readonly EntryId[] | null | undefined): (FullEntry | undefined)[];
}

/** Reads what the printed documents show from the open tournament. */
export class PrintData {
  constructor(private readonly deps: PrintDataDeps) {}

  private get reader(): TournamentReader {
    return this.deps.reader;
  }

  stageMode(stageId: string): string {
    return this.reader.stageById(stageId).tournamentMode;
  }

  tournamentName(): string {
    return this.reader.tournamentById(this.deps.tournamentId).name;
  }

  /** The tournament record's own date: it is set once, so the footer does not show the printing day. */
  footerDate(locale: string): string {
    const updatedAt = this.reader.tournamentById(this.deps.tournamentId).updatedAt;
    return new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'long', year: 'numeric' }).format(new Date(updatedAt));
  }

  stagePrintName(stageId: string): string | undefined {
    const stage = this.reader.stageById(stageId);
    const parts: string[] = [];
    const multiDiscipline = !!this.reader.tournamentById(this.deps.tournamentId).options?.multiDisciplineTournament;
    const { shortName } = this.reader.disciplineNameByStage(stageId);
    if (multiDiscipline && shortName) parts.push(shortName);
    if (stage.name) parts.push(this.deps.translate(stage.name));
    return parts.length ? parts.join(' - ') : undefined;
  }

  groupName(group: Group): string {
    return group.name ? this.deps.translate(group.name) : this.deps.translate(GROUP_NAME_KEY, { index: group.order + 1 });
  }

  selectedGroups(stageId: string, groupId?: string): Group[] {
    if (groupId) return [this.reader.groupById(groupId)];
    return [...this.reader.groupsByStage(stageId)].sort((a, b) => a.order - b.order);
  }

  rounds(stageId: string, options: { groupId?: string; roundIndex?: number }): PrintRound[] {
    const stage = this.reader.stageById(stageId);
    const prefixed = !options.groupId && this.reader.groupsByStage(stage._id).length > 1;
    const active = new Map(this.reader.activeMatchesByTournament(this.deps.tournamentId).map((record) => [record.matchId, record]));
    return this.selectedGroups(stageId, options.groupId).flatMap((group) => {
      const prefix = prefixed ? `${this.groupName(group)} - ` : '';
      return this.reader
        .roundsByGroup(group._id)
        .filter((round) => (options.roundIndex === undefined || round.index === options.roundIndex) && !isSkippedRound(this.reader, round))
        .map((round) => ({
          name: prefix + formatRoundName(this.deps.translate, round),
          shortName: prefix + formatRoundName(this.deps.translate, round, { short: true }),
          matches: this.reader
            .matchesByRound(round._id)
            .filter((match) => match.state !== 'skipped')
            .map((match) => this.toPrintMatch(match, active.get(match._id))),
        }));
    });
  }

  scoreLabels(stageId: string): string[] {
    const options = this.reader.stageById(stageId).options as { hasMatchConfiguration?: boolean; matchConfigurations?: { numSets?: number }[] };
    return buildScoreLabels(playedConfigurations(options));
  }

  standingsGroups(stageId: string, groupId?: string): PrintStandingsGroup[] {
    const stage = this.reader.stageById(stageId);
    const config = stage.standingsConfig as { columns?: ConfiguredColumn[]; hideRemoved?: boolean; hidePaused?: boolean };
    return this.selectedGroups(stageId, groupId).map((group) => {
      const options = { ...stage.options, ...(group.options ?? {}) } as unknown as ColumnOptions;
      const columns = getSelectedColumns(group.tournamentMode ?? stage.tournamentMode, options, config.columns ?? [])
        .filter((column) => column.visible && column._id !== 'name' && column._id !== 'result')
        .map((column) => column._id as string);
      const rows = this.reader.standingsByGroup(group._id, {
        includeDeactivated: !config.hideRemoved,
        includePaused: !config.hidePaused,
      });
      return { groupName: this.groupName(group), columns, entries: rows.map((row) => this.toStandingsEntry(row, columns)) };
    });
  }

  /**
   * The ranking of a knock-out stage: per tree, in the stage's order, its decided rows by final place.
   * Each tree places its own entries from its first place on, so the trees are never merged into one
   * list (two winners at place 1); a stage of several trees names each.
   */
  finalStandingsGroups(stageId: string): PrintStandingsGroup[] {
    const groups = this.selectedGroups(stageId);
    const named = groups.length > 1;
    return groups.map((group) => {
      const rows = this.reader
        .standingsByGroup(group._id)
        .filter((row) => row['finalResult'] !== undefined && row['finalResult'] !== null)
        .sort((a, b) => placeKey(a['result']) - placeKey(b['result']) || a.order - b.order);
      const entries = rows.map((row) => ({ ...this.toStandingsEntry(row, []), rank: Number(row['result']) }));
      return { groupName: named ? this.groupName(group) : '', columns: [], entries };
    });
  }

  columnHeaders(groups: PrintStandingsGroup[]): Record<string, string> {
    const ids = new Set(groups.flatMap((group) => group.columns));
    return Object.fromEntries([...ids].map((id) => [id, this.deps.translate(`STANDINGS-TABLE_HEAD_${id}`)]));
  }

  texts(columnHeaders: Record<string, string> = {}): PrintTexts {
    const t = this.deps.translate;
    const teamLeft = t('TOURNAMENT-PRINT_PDF-TEAM_LEFT');
    const teamRight = t('TOURNAMENT-PRINT_PDF-TEAM_RIGHT');
    return {
      teamLeft,
      teamRight,
      signatureLeft: t('TOURNAMENT-PRINT_PDF-SIGNATURE_PARTICIPANT', { participant: teamLeft }),
      signatureRight: t('TOURNAMENT-PRINT_PDF-SIGNATURE_PARTICIPANT', { participant: teamRight }),
      court: t('TOURNAMENT-TABLE_HEAD-COURT'),
      round: t('TOURNAMENT-TABLE_HEAD-ROUND'),
      group: t('TOURNAMENT-PRINT_LABEL-GROUP'),
      columnHeaders,
    };
  }

  private sideNames(side: Match['entries'][number]): string[] {
    return this.deps
      .getEntriesInstant(side as EntryId | EntryId[] | null)
      .flatMap((entry) => {
        if (!entry) return [];
        if (entry.data.type === 'pre-registration-no-partner') return [this.deps.translate(NO_PARTNER_KEY)];
        return entry.names;
      });
  }

  private toPrintMatch(match: Match, active: ActiveMatch | undefined): PrintMatch {
    const homePlayerNames = this.sideNames(match.entries[0]);
    const awayPlayerNames = this.sideNames(match.entries[1]);
    return {
      homeName: homePlayerNames.join(NAME_SEPARATOR),
      awayName: awayPlayerNames.join(NAME_SEPARATOR),
      homePlayerNames,
      awayPlayerNames,
      active: !!active,
      courtName: this.courtName(match, active),
      state: match.state,
      points: this.points(match),
    };
  }

  private courtName(match: Match, active: ActiveMatch | undefined): string | undefined {
    const activeCourt = active ? this.reader.courtById(active.courtId) : undefined;
    if (activeCourt) return activeCourt.name;
    const names = (match.courts ?? []).map((id) => this.reader.courtById(id)?.name).filter((name): name is string => !!name);
    return names.length ? names.join(', ') : undefined;
  }

  private points(match: Match): (number | undefined)[] | undefined {
    if (match.points && match.points.length >= 2) return match.points;
    const [left, right] = pointsFromEncounters(match.encounters);
    if (left !== undefined && right !== undefined) return [left, right];
    return match.points;
  }

  private toStandingsEntry(row: Record<string, unknown>, columns: string[]): PrintStandingsEntry {
    const entryName = this.deps
      .getEntriesInstant(row['entryId'] as EntryId)
      .flatMap((entry) => entry?.names ?? [])
      .join(NAME_SEPARATOR);
    const stats: PrintStandingsEntry['stats'] = {};
    for (const id of columns) {
      const value = row[id];
      if (typeof value === 'number' || typeof value === 'string' || typeof value === 'boolean') stats[id] = value;
    }
    return { rank: Number(row['rank']), result: Number(row['result']), entryName, stats };
  }
}
