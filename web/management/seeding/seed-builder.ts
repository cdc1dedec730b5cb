import {
  buildTeams,
  defaultStageOptions,
  getSelectedColumns,
  interleave,
  PelCoreError,
  teamId,
  UnreachableCaseError,
  type Seed,
  type ConfiguredColumn,
  type Side,
  type StageOptions,
  type StandingsColumn,
  type TeamSeedingMode,
  type TournamentMode,
} from '../../modes/core';
import { DirectPlayoffsSeeding, EliminationSeeding } from '../../modes/elimination';
import { PoulesService, type FinalsKind } from '../../modes/poules';
import { getTournamentModeConfig } from '../../modes/registry';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { StandingsRow } from '../standings/standings-row';
import { sortColumnsOf, standingsSortOrder, type SortSwitches } from '../standings/standings-sort';

export type EntrySeedingMode =
  | 'normal'
  | 'crossGroupElimination'
  | 'elimination'
  | 'directPlayoffs'
  | 'poules-principale'
  | 'poules-complementaire';

export interface SeedSource {
  disciplineId?: string;
  groupId?: string;
}

/** What one seed of a new knock-out group is built from. */
export interface SeedSettings {
  name: string;
  mode: TournamentMode;
  source: SeedSource;
  fromPlace?: number;
  toPlace?: number;
  createTeams: boolean;
  teamSeedingMode: TeamSeedingMode;
  entrySeedingMode: EntrySeedingMode;
  options: StageOptions;
}

/** A team entry the new stage needs; its id is the team key of its players. */
export interface NewTeamEntry {
  _id: string;
  type: 'team';
  players: string[];
}

export interface SeedResult {
  seed: Seed;
  newEntries: NewTeamEntry[];
}

export interface StageSeed extends SeedResult {
  name: string;
  tournamentMode: TournamentMode;
  options: StageOptions;
}

/** Team building that leaves fewer than two teams: no bracket can be drawn from them. */
export class NotEnoughEntriesForTeamsError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-NOT_ENOUGH_ENTRIES_FOR_TEAMS';
  override name = 'NotEnoughEntriesForTeamsError';
  override readonly reportable = false;
  constructor(count: number, teamSize: number) {
    super(NotEnoughEntriesForTeamsError.KEY, { count, teamSize });
  }
}

/** The reader queries the seed builder uses. */
export type SeedReader = Pick<TournamentReader, 'stageById' | 'groupsByStage' | 'standingsByStageGrouped'>;

/** Ranks rows of different groups against each other: empty and deactivated rows last. */
const ACROSS_GROUPS: SortSwitches = { emptyLast: true, deactivatedLast: true, pausedLast: false };

/** Rows or the teams formed from them, in seeding order. */
type Unit = StandingsRow[];

/** Builds the seeds of a next stage from the finished standings of a source stage; it only reads. */
export class SeedBuilder {
  constructor(
    private readonly reader: SeedReader,
    private readonly sourceStageId: string,
  ) {}

  /** The qualified rows, one list per source group. */
  getEntriesForGroup(settings: Pick<SeedSettings, 'source' | 'fromPlace' | 'toPlace'>): StandingsRow[][] {
    const grouped = [...this.groupedRows(settings.source).values()];
    if (settings.fromPlace === undefined && settings.toPlace === undefined) return grouped;
    const from = settings.fromPlace ?? 1;
    const count = settings.toPlace === undefined ? Infinity : settings.toPlace - from + 1;
    return this.selectPlaceRange(grouped, from - 1, count);
  }

  /** A range of places across groups: all winners ranked among themselves, then all runners-up, ... */
  selectPlaceRange(rowLists: readonly (readonly StandingsRow[])[], start: number, count: number): StandingsRow[][] {
    const columns = sortColumnsOf(this.sourceColumns());
    const longest = Math.max(0, ...rowLists.map((rows) => rows.length));
    const merged: StandingsRow[] = [];
    for (let p = 0; p < longest; p++) {
      const atPosition = rowLists.flatMap((rows) => (rows[p] ? [rows[p]!] : []));
      merged.push(...atPosition.sort((a, b) => standingsSortOrder(a, b, columns, ACROSS_GROUPS)));
    }
    const kept = new Set(merged.slice(start, start + count));
    return rowLists
      .map((rows) => merged.filter((row) => kept.has(row) && rows.includes(row)))
      .filter((rows) => rows.length > 0);
  }

  getSeed(settings: SeedSettings): SeedResult {
    const transient = !!getTournamentModeConfig(settings.mode).transientTeams;
    const qualified = this.getEntriesForGroup(settings);
    const groups: Unit[][] = qualified.map((rows) =>
      settings.createTeams
        ? buildTeams(rows, settings.teamSeedingMode, settings.options.numPlayersPerTeam, false)
        : rows.map((row) => [row]),
    );
    if (settings.createTeams && groups.flat().length < 2) {
      throw new NotEnoughEntriesForTeamsError(qualified.flat().length, settings.options.numPlayersPerTeam);
    }
    const asTeamEntries = settings.createTeams && !transient;
    const sides = groups.map((units) => units.map((unit) => toSide(unit, asTeamEntries)));
    const newEntries = settings.createTeams && !transient ? groups.flat().filter((u) => u.length > 1).map(toTeamEntry) : [];
    return { seed: this.arrange(settings, groups, sides), newEntries };
  }

  /** One poule of the new stage per snake-distributed share of the ranking. */
  getPouleSeeds(settings: SeedSettings): StageSeed[] {
    if (settings.createTeams) throw new Error('Poules seeding not supported in combination with team creation');
    const ranked = this.getEntriesForGroup(settings).flat();
    return PoulesService.snakeDistribution(ranked).map((rows, k) => ({
      name: PoulesService.pouleName(k),
      tournamentMode: 'poules',
      options: settings.options,
      seed: PoulesService.createPouleSeed(rows.map((row) => row.entryId)),
      newEntries: [],
    }));
  }

  /** Every poule of the source (or the one named) has all its rows on a final place. */
  poulesFinished(source: SeedSource = {}): boolean {
    const grouped = this.groupedRows(source);
    const groups = this.reader
      .groupsByStage(this.sourceStageId)
      .filter((group) => source.groupId === undefined || group._id === source.groupId);
    return groups.every((group) => {
      const rows = grouped.get(group._id);
      return !!rows && rows.length > 0 && rows.every(hasFinalPoulePlace);
    });
  }

  private arrange(settings: SeedSettings, groups: Unit[][], sides: Side[][]): Seed {
    const mode = settings.entrySeedingMode;
    switch (mode) {
      case 'normal':
        return pairs(sides.length === 1 ? sides[0]! : interleave(sides));
      case 'crossGroupElimination':
        if (settings.createTeams) {
          throw new Error('Cross group elimination not supported in combination with team seeding');
        }
        return EliminationSeeding.createFromTable(this.crossGroupTable(groups.map((units) => units.map((u) => u[0]!))));
      case 'elimination':
        return sides.length === 1 ? EliminationSeeding.createFromTable(sides[0]!) : EliminationSeeding.createFromGroups(sides);
      case 'directPlayoffs':
        return sides.length === 1
          ? DirectPlayoffsSeeding.createMatchesFromTable(sides[0]!)
          : DirectPlayoffsSeeding.createSeedFromGroups(sides);
      case 'poules-principale':
      case 'poules-complementaire':
        if (groups.length === 0) throw new Error('Poule is not finished: no standings available');
        if (settings.createTeams) throw new Error('Poules finals seeding not supported in combination with team seeding');
        return pouleFinals(groups.map((units) => units.map((u) => u[0]!)), mode === 'poules-principale' ? 'principale' : 'complementaire');
      default:
        throw new UnreachableCaseError(mode);
    }
  }

  /** Buckets of equal group position, each ranked by the source columns; copies keep the table untouched. */
  private crossGroupTable(groups: StandingsRow[][]): Side[] {
    const columns = this.sourceColumns();
    const longest = Math.max(0, ...groups.map((rows) => rows.length));
    const table: Side[] = [];
    for (let p = 0; p < longest; p++) {
      const bucket = groups.flatMap((rows) => (rows[p] ? [{ ...rows[p]! }] : []));
      bucket.sort((a, b) => standingsSortOrder(a, b, columns, ACROSS_GROUPS));
      table.push(...bucket.map((row) => row.entryId));
    }
    return table;
  }

  /** The source stage's rows per group; stored rows are the calculator's full rows. */
  private groupedRows(source: SeedSource): Map<string, StandingsRow[]> {
    return this.reader.standingsByStageGrouped(this.sourceStageId, source) as unknown as Map<string, StandingsRow[]>;
  }

  private sourceColumns(): StandingsColumn[] {
    const stage = this.reader.stageById(this.sourceStageId);
    const options = { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>) };
    const configured = ((stage.standingsConfig as { columns?: ConfiguredColumn[] })?.columns ?? []);
    return getSelectedColumns(stage.tournamentMode, options, configured);
  }
}

function toSide(unit: Unit, asTeamEntry: boolean): Side {
  if (unit.length === 1) return unit[0]!.entryId;
  const members = unit.map((row) => row.entryId);
  return asTeamEntry ? teamId(members) : members;
}

function toTeamEntry(unit: Unit): NewTeamEntry {
  const players = unit.map((row) => row.entryId);
  return { _id: teamId(players), type: 'team', players };
}

/** Consecutive pairs; an unpaired last entry gets no match. */
function pairs(sides: readonly Side[]): Seed {
  const seed: Seed = [];
  for (let i = 0; i + 1 < sides.length; i += 2) seed.push([sides[i], sides[i + 1]]);
  return seed;
}

const isPresent = (side: Side): boolean => side !== null && side !== undefined;

function hasFinalPoulePlace(row: StandingsRow): boolean {
  return row.finalResult === true && row.result >= 1 && row.result <= 4;
}

/** The finals of the poules' decided places: a fixed order for 2 to 4 poules, else kept apart by poule. */
function pouleFinals(poules: StandingsRow[][], kind: FinalsKind): Seed {
  const slots = poules.map((rows) => {
    const places: Side[] = [null, null, null, null];
    for (const row of rows) {
      if (!hasFinalPoulePlace(row)) throw new Error(`Poule is not finished: entry ${row.entryId} has no final place`);
      places[row.result - 1] = row.entryId;
    }
    return places;
  });
  const ordered = PoulesService.createFinalsOrder(slots, kind);
  if (ordered) {
    // Poules of three leave their fourth places empty. Two empty slots side by side would make a
    // first-round match of nobody, whose next match never gets its second side: the present
    // entries are then seeded on their own, in the same order, into a bracket of their size.
    const seed = EliminationSeeding.createFromTable(ordered);
    return withoutRoundsOfByes(seed.every((match) => match.some(isPresent)) ? seed : EliminationSeeding.createFromTable(ordered.filter(isPresent)));
  }
  const offset = kind === 'principale' ? 0 : 2;
  return EliminationSeeding.createFromGroups(
    slots.map((places) => places.slice(offset, offset + 2).filter(isPresent)),
  );
}

/**
 * A first round in which nobody meets anybody (four thirds of four poules of three in eight
 * places) is left out: the entries of each two of its byes, which would meet next, meet at once.
 */
function withoutRoundsOfByes(seed: Seed): Seed {
  let first = seed;
  while (first.length > 1 && first.length % 2 === 0 && first.every((match) => match.filter(isPresent).length === 1)) {
    const entries = first.map((match) => match.find(isPresent));
    first = pairs(entries);
  }
  return first;
}
