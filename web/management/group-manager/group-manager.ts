import {
  collectSeedEntries,
  defaultStageOptions,
  entryMemberIds,
  InvalidPouleSizeError,
  InvalidTournamentStateError,
  isPresent,
  LateCheckInNotPossibleError,
  NoNewRoundPossibleError,
  PelCoreError,
  shuffle,
  type BucketInformation,
  type IdMatch,
  type IdRound,
  type IdRounds,
  type ModeStandingsRow,
  type Side,
  type StageOptions,
  type TournamentModeBase,
  type TournamentModeConfig,
  type Winners,
} from '../../modes/core';
import { createTournamentMode, getTournamentModeConfig } from '../../modes/registry';
import { EngineLog } from '../../store/logging';
import type {
  CourtId,
  DisciplineEntryType,
  DisciplineId,
  Entry,
  EntryId,
  EntryMeta,
  Group,
  GroupId,
  Match,
  MatchSide,
  MatchState,
  PartialRecord,
  Round,
  SetScore,
  StandingsRow,
} from '../../store/records/entities';
import { entryFitsDisciplineType } from '../../store/records/entry-functions';
import { generateId } from '../../store/records/ids';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';
import { getMatchState } from '../evaluation/match-sides';
import { ImpossibleResultError, impossibleScore, isCompleteResult, pointsFromEncounters, sameSets } from '../evaluation/result-validation';
import { SeedBuilder, type StageSeed } from '../seeding/seed-builder';
import { StandingsCalculator } from '../standings/standings-calculator';

/**
 * A played match keeps its result until a complete one comes. The result dialog says so itself;
 * from anywhere else (quick entry, the match manager) the error carries the system's text.
 */
export class IncompleteResultOfPlayedMatchError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-INCOMPLETE_RESULT_OF_PLAYED_MATCH';
  override name = 'IncompleteResultOfPlayedMatchError';
  override readonly reportable = false;
  constructor() {
    super(IncompleteResultOfPlayedMatchError.KEY, {});
  }
}

/** What the managers need of the engine instance of a tournament. */
export interface ManagerPersistence {
  readonly reader: TournamentReader;
  readonly writer: TournamentWriter;
}

/** The rounds of a group as records and in the shapes the modes read. */
export interface GroupRounds {
  roundEntities: Round[];
  matches: Match[][];
  idRounds: IdRounds;
  winners: Winners;
}

/** A match record ready for `addMatches`; it has no round yet. */
export type NewMatch = Pick<Match, '_id' | 'entries' | 'entryIds' | 'state' | 'encounters' | 'confirmations' | 'adminConfirmation'>;

type MatchUpdate = PartialRecord<Match> & { _id: Match['_id'] };

/** How a result is recorded: a running score or a final one, and by whom. */
export interface ResultOptions {
  /** A running score: the match keeps its state and the stored courts stay. */
  live?: boolean;
  /** Entered by the organiser rather than proposed by the players. */
  adminConfirmation?: boolean;
  /** The courts the match is on; none keeps the stored ones. */
  courts?: CourtId[];
  confirmations?: EntryId[][];
}

/** Raises `InvalidTournamentStateError` unless the state is one of the allowed ones. */
export function assertTournamentState(state: string, ...allowed: string[]): void {
  if (!allowed.includes(state)) throw new InvalidTournamentStateError(state);
}

/** The rounds of a group by index, their matches by order, and the sides and winners the modes read. */
export function readGroupRounds(reader: Pick<TournamentReader, 'roundsByGroup' | 'matchesByRound'>, groupId: GroupId): GroupRounds {
  const roundEntities = reader.roundsByGroup(groupId);
  const matches = roundEntities.map((round) => reader.matchesByRound(round._id));
  return {
    roundEntities,
    matches,
    idRounds: matches.map((list) => list.map(idMatch)),
    winners: matches.map((list) => list.map((m) => (m.winner ?? undefined) as Winners[number][number])),
  };
}

/** Sides of a stored match in the shape the modes use. */
function idMatch(match: Match): IdMatch {
  return match.entries as IdMatch;
}

function sideShape(side: Side): string {
  if (!isPresent(side)) return '';
  return Array.isArray(side) ? side.map((member) => member ?? '').join('\u0000') : side;
}

/**
 * The operations on one group of a stage. It holds nothing but the group id: every call reads
 * the records afresh and writes through the tournament writer.
 */
export class GroupManager {
  constructor(
    private readonly persistence: ManagerPersistence,
    readonly groupId: GroupId,
  ) {}

  private get reader(): TournamentReader {
    return this.persistence.reader;
  }

  private get writer(): TournamentWriter {
    return this.persistence.writer;
  }

  private group(): Group {
    const group = this.reader.groupOrNullById(this.groupId);
    if (!group) throw new Error('Group not found');
    return group;
  }

  /** The group's own mode, else the one given by the stage. */
  private modeName(group: Group, mode: string): string {
    return group.tournamentMode ?? mode;
  }

  /** The stage's options overlaid by the group's, completed with the defaults. */
  private effectiveOptions(group: Group, stageOptions: Partial<StageOptions> | undefined): StageOptions {
    return { ...defaultStageOptions(), ...stageOptions, ...(group.options as Partial<StageOptions>) };
  }

  private entryType(group: Group): DisciplineEntryType {
    return this.reader.entryTypeByDisciplineId(group.disciplineIds[0]!);
  }

  private recalculateStandings(): Promise<void> {
    return StandingsCalculator.recalculateGroup(this.persistence, this.groupId);
  }

  /** The group's standings in order without deactivated entries, paused ones included. */
  private standingsRows(): (StandingsRow & ModeStandingsRow)[] {
    return this.reader.standingsByGroup(this.groupId) as (StandingsRow & ModeStandingsRow)[];
  }

  private async clearNoNewRoundPossible(group: Group): Promise<void> {
    if (group.noNewRoundPossible) await this.writer.updateGroup(this.groupId, { noNewRoundPossible: false });
  }

  /** A mode that finds nothing more to draw marks the group, unless it has fewer than two entries. */
  private async markNoNewRoundPossible(group: Group, entryCount: number): Promise<void> {
    if (entryCount >= 2 && !group.noNewRoundPossible) {
      await this.writer.updateGroup(this.groupId, { noNewRoundPossible: true });
    }
  }

  getMatchState(sides: readonly Side[], current?: MatchState): MatchState {
    return getMatchState(sides, current);
  }

  getRounds(): GroupRounds {
    return readGroupRounds(this.reader, this.groupId);
  }

  // Life cycle

  async start(mode: string, stageOptions: Partial<StageOptions>, { force = false }: { force?: boolean } = {}): Promise<void> {
    const group = this.group();
    if (group.state === 'running') return;
    if (!force && group.state !== 'planned' && group.state !== 'ready') throw new Error('Group not ready');
    if (group.state === 'planned' && this.reader.roundsByGroup(this.groupId).length === 0) {
      const options = this.effectiveOptions(group, stageOptions);
      const config = getTournamentModeConfig(this.modeName(group, mode));
      const checkInOrder = this.reader.entryIdsByGroup(this.groupId, { includeDeactivated: true });
      const drawOrder = options.randomizeEntries && config.supportsRandomizeEntries ? shuffle(checkInOrder) : checkInOrder;
      await this.writer.updateDrawOrder(this.groupId, drawOrder);
      await this.recalculateStandings();
      await this.newRound(mode, stageOptions);
    }
    await this.writer.updateGroup(this.groupId, { state: 'running' });
  }

  async unprepare(): Promise<void> {
    const group = this.group();
    await this.writer.removeGroupData(this.groupId);
    await this.writer.updateGroup(this.groupId, group.noNewRoundPossible ? { state: 'planned', noNewRoundPossible: false } : { state: 'planned' });
  }

  async delete({ force = false }: { force?: boolean } = {}): Promise<void> {
    const group = this.group();
    if (!force && group.state !== 'planned') throw new Error('Group already started');
    // The writer removes the group's data before the group.
    await this.writer.removeGroup(this.groupId);
  }

  async endGroup(): Promise<void> {
    const group = this.group();
    if (group.state === 'finished' || group.state === 'cancelled') return;
    await this.writer.updateGroup(this.groupId, { state: group.state === 'running' ? 'finished' : 'cancelled' });
  }

  async resumeGroup(): Promise<void> {
    const group = this.group();
    if (group.state === 'finished') await this.writer.updateGroup(this.groupId, { state: 'running' });
    else if (group.state === 'cancelled') await this.writer.updateGroup(this.groupId, { state: 'planned' });
  }

  // Draws

  async newRound(mode: string, stageOptions: Partial<StageOptions>): Promise<void> {
    EngineLog.time('newRound');
    try {
      await this.drawNewRound(mode, stageOptions);
    } finally {
      EngineLog.timeEnd('newRound');
    }
  }

  private async drawNewRound(mode: string, stageOptions: Partial<StageOptions>): Promise<void> {
    let group = this.group();
    await this.recalculateStandings();
    const modeName = this.modeName(group, mode);
    const strategy = createTournamentMode(modeName);
    const config = strategy.getConfig();
    const rows = strategy.filterStandings(this.standingsRows());
    const ordered = config.requiresSeedingOrder ? [...rows].sort((a, b) => startIndex(a) - startIndex(b)) : rows;
    const entryIds = ordered.map((row) => row.entryId);
    const buckets: BucketInformation = {};
    for (const row of rows) {
      if (row['bucketAssignments']) buckets[row.entryId] = { bucketAssignments: row['bucketAssignments'] as never };
    }
    const { idRounds, winners } = this.getRounds();
    const options = this.effectiveOptions(group, stageOptions);

    if (config.fixedRoundLength && idRounds.length === 0) {
      await this.initializeElimination(modeName, options);
      await this.clearNoNewRoundPossible(this.group());
      return;
    }

    const rounds = await strategy.newRound(entryIds, idRounds, winners, options, this.entryType(group), buckets);
    if (rounds.length === 0 || rounds[0]!.length === 0) {
      await this.markNoNewRoundPossible(group, entryIds.length);
      throw new NoNewRoundPossibleError();
    }
    group = this.group();
    if (config.fixedRoundLength) {
      await this.rewriteBracket(strategy, group, rounds, { entryIds, options, buckets });
      await this.clearNoNewRoundPossible(this.group());
      return;
    }
    const existing = this.reader.roundsByGroup(this.groupId);
    const partial = strategy.partialRoundIndex(entryIds, idRounds);
    const target = partial === undefined ? undefined : existing.find((round) => round.index === partial);
    if (target) {
      await this.createMatches(group, target, rounds[0]!);
      await this.saveRounds(strategy, group, rounds.slice(1), existing.length);
    } else {
      await this.saveRounds(strategy, group, rounds, existing.length);
    }
    await this.clearNoNewRoundPossible(this.group());
  }

  async removeLastRound(mode: string): Promise<void> {
    const group = this.group();
    if (!getTournamentModeConfig(this.modeName(group, mode)).removeLastRoundAllowed) {
      throw new Error('Removing the last round is not allowed for this mode');
    }
    const rounds = this.reader.roundsByGroup(this.groupId);
    const last = rounds.reduce<Round | undefined>((top, round) => (!top || round.index > top.index ? round : top), undefined);
    if (!last) return;
    await this.writer.removeRound(last._id);
    await this.clearNoNewRoundPossible(group);
  }

  /** Draws single matches ahead of a full round, for automatic court assignment. */
  async preDrawMatch(mode: string, stageOptions: Partial<StageOptions>): Promise<Match[] | undefined> {
    EngineLog.time('preDrawMatch');
    try {
      return await this.drawAhead(mode, stageOptions);
    } finally {
      EngineLog.timeEnd('preDrawMatch');
    }
  }

  private async drawAhead(mode: string, stageOptions: Partial<StageOptions>): Promise<Match[] | undefined> {
    const group = this.group();
    const strategy = createTournamentMode(this.modeName(group, mode));
    const config = strategy.getConfig();
    const options = this.effectiveOptions(group, stageOptions);
    if (!config.supportsPreDraw) return undefined;
    if (config.userDefinedPreDraw && !options.preDrawMatches) return undefined;

    await this.recalculateStandings();
    const entryIds = strategy.filterStandings(this.standingsRows()).map((row) => row.entryId);
    const { idRounds, winners } = this.getRounds();
    const answer = await strategy.preDrawMatches(entryIds, idRounds, winners, this.entryType(group), options);
    if (!answer || answer.matches.length === 0) {
      if (answer) await this.markNoNewRoundPossible(group, entryIds.length);
      return undefined;
    }
    const rounds = this.reader.roundsByGroup(this.groupId);
    let target = rounds.at(answer.roundIndex);
    if (!target) {
      const planned = options.numRoundsPlanned;
      if (config.userDefinedPreDraw && planned && rounds.length >= planned) return undefined;
      const index = answer.roundIndex >= 0 ? answer.roundIndex : rounds.length;
      target = await this.createRound(strategy, group, index, rounds.length + 1);
      await this.clearNoNewRoundPossible(group);
    }
    return this.createMatches(group, target, answer.matches);
  }

  /** Takes late check-ins into the running group. */
  async addEntries(
    entries: Entry[],
    entryType: DisciplineEntryType,
    disciplineId: DisciplineId,
    mode: string,
    stageOptions: Partial<StageOptions>,
  ): Promise<void> {
    const group = this.group();
    await this.recalculateStandings();
    const rows = this.standingsRows();
    const { idRounds, winners } = this.getRounds();
    // Here the passed options win over the group's.
    const options: StageOptions = { ...defaultStageOptions(), ...(group.options as Partial<StageOptions>), ...stageOptions };
    const strategy = createTournamentMode(this.modeName(group, mode));
    const entryIds = strategy.filterStandings(rows).map((row) => row.entryId);
    if (!strategy.lateCheckInEnabled(entryIds, idRounds, options)) throw new LateCheckInNotPossibleError();

    const meta = strategy.createLateCheckInMeta(rows, options);
    await this.writer.addEntriesToDiscipline(
      entries,
      group.tournamentId,
      disciplineId,
      group.stageId,
      this.groupId,
      Object.keys(meta).length > 0 ? (meta as EntryMeta) : undefined,
    );
    const newIds = entries.filter((entry) => entryFitsDisciplineType(entry, entryType)).map((entry) => entry._id);
    await this.updateMatches(this.group(), strategy.lateCheckIn(entryIds, idRounds, newIds, options, winners));
  }

  // Seeded brackets

  /** Seeds the bracket of a seed-on-start mode from the group's own standings, in draw order. */
  async initializeElimination(mode: string, options: StageOptions): Promise<void> {
    const config = getTournamentModeConfig(mode);
    if (!config.seedOnGroupStart) return;
    const group = this.group();
    const transient = !!config.transientTeams;
    const { seed } = new SeedBuilder(this.reader, group.stageId).getSeed({
      name: 'Elimination',
      mode: mode as StageSeed['tournamentMode'],
      source: { groupId: this.groupId },
      createTeams: transient,
      teamSeedingMode: transient ? 'lhm' : 'firstWithSecond',
      entrySeedingMode: 'elimination',
      options,
    });
    if (config.pouleBracket) {
      const count = seed.flat().filter(isPresent).length;
      if (count < 3 || count > 4) throw new InvalidPouleSizeError(group.name || undefined, count);
    }
    await this.initializeFromSeed({ name: 'Elimination', tournamentMode: mode as StageSeed['tournamentMode'], options, newEntries: [], seed });
  }

  async initializeFromSeed(seed: Pick<StageSeed, 'tournamentMode' | 'seed' | 'options'> & Partial<StageSeed>): Promise<void> {
    const group = this.group();
    const strategy = createTournamentMode(seed.tournamentMode);
    const entryIds = collectSeedEntries(seed.seed, { flattenTeams: !!strategy.getConfig().transientTeams });
    if (entryIds.length > 0) await this.writer.updateEntryAssignments(entryIds, group.stageId, this.groupId, true);
    const rounds = strategy.initializeFromSeed(seed.seed, seed.options);
    await this.saveRounds(strategy, group, rounds, 0);
  }

  // Rounds and matches

  async saveRounds(strategy: TournamentModeBase, group: Group, rounds: IdRounds, offset: number): Promise<void> {
    for (let k = 0; k < rounds.length; k++) {
      const round = await this.createRound(strategy, group, offset + k, offset + rounds.length);
      await this.createMatches(group, round, rounds[k]!);
    }
  }

  async createRound(strategy: TournamentModeBase, group: Group, index: number, numRounds: number): Promise<Round> {
    const name = strategy.generateRoundName(index, numRounds);
    const fields: Partial<Round> = { index };
    if (name) {
      fields.name = name.name;
      if (name.nameParams) fields.nameParams = name.nameParams as Round['nameParams'];
    }
    return this.writer.addRound(group.tournamentId, group.stageId, this.groupId, group.order, fields);
  }

  async createMatches(group: Group, round: Round, matches: IdRound): Promise<Match[]> {
    const records = matches.map((sides) => this.createMatchFromIds(sides));
    return this.writer.addMatches(group.tournamentId, group.stageId, this.groupId, round._id, round.order, records);
  }

  /** A new match record; `entryIds` lists every known entry of the sides with a team's players. */
  createMatchFromIds(sides: IdMatch, state?: MatchState): NewMatch {
    const entryIds: EntryId[] = [];
    for (const side of sides) {
      const ids = Array.isArray(side) ? side.filter(isPresent) : isPresent(side) ? [side] : [];
      for (const id of ids) {
        const entry = this.reader.entryOrNullById(id);
        if (entry) entryIds.push(...entryMemberIds(entry));
      }
    }
    return {
      _id: generateId(),
      entries: sides as MatchSide[],
      entryIds,
      state: state ?? getMatchState(sides),
      encounters: [],
      confirmations: [],
      adminConfirmation: false,
    };
  }

  /**
   * Writes the bracket the mode returned. A rewrite that resets a played match changes the winners
   * the mode moved on, so the mode is asked again until nothing more is reset: every match
   * downstream of a corrected result loses the result that no longer belongs to its sides.
   */
  private async rewriteBracket(strategy: TournamentModeBase, group: Group, rounds: IdRounds, draw: BracketDraw): Promise<void> {
    let next = rounds;
    const bound = this.reader.matchesByGroup(this.groupId).length;
    for (let pass = 0; pass <= bound; pass++) {
      const reset = await this.updateMatches(this.group(), next);
      if (reset === 0) return;
      const { idRounds, winners } = this.getRounds();
      next = await strategy.newRound(draw.entryIds, idRounds, winners, draw.options, this.entryType(group), draw.buckets);
    }
  }

  /**
   * Rewrites the matches of existing rounds in place; rounds beyond the existing ones are ignored,
   * and the matches of an existing round the mode no longer returns are removed. A match whose
   * sides changed loses its result. Returns how many results were reset that way.
   */
  async updateMatches(group: Group, rounds: IdRounds): Promise<number> {
    if (rounds.length === 0) return 0;
    const config: TournamentModeConfig = getTournamentModeConfig(group.tournamentMode ?? this.reader.stageById(group.stageId).tournamentMode);
    const options = this.effectiveOptions(group, this.reader.stageById(group.stageId).options as Partial<StageOptions>);
    const { roundEntities, matches } = this.getRounds();
    const thirdPlaceIndex = config.extraThirdPlaceMatch ? roundEntities.length - 2 : -1;
    const removals: Match['_id'][] = [];
    const updates: MatchUpdate[] = [];
    const additions: { round: Round; sides: IdMatch[] }[] = [];

    // A bye in the semi-finals (three entries) never sends a loser to third place: that match is
    // skipped as when it is switched off, and the semi-final's loser is third (standings places).
    const semiFinalBye = thirdPlaceIndex > 0 && (rounds[thirdPlaceIndex - 1] ?? []).some((sides) => sides.length < 2);
    const thirdPlaceOff = !options.eliminationThirdPlace || semiFinalBye;
    let reset = 0;
    roundEntities.forEach((round, s) => {
      const next = rounds[s] ?? [];
      const skipped = round.index === thirdPlaceIndex && thirdPlaceOff;
      matches[s]!.forEach((existing, p) => {
        const sides = next[p];
        if (!sides) {
          removals.push(existing._id);
          return;
        }
        const lost = hasResult(existing) && this.haveSidesChanged(existing, sides);
        const kept = lost ? undefined : existing.state;
        const fresh = this.createMatchFromIds(sides, kept);
        const state: MatchState = skipped ? 'skipped' : getMatchState(sides, kept);
        if (lost) {
          reset++;
          updates.push({ _id: existing._id, entries: fresh.entries, entryIds: fresh.entryIds, ...noResult(), state });
        } else if (this.hasMatchChanged(existing, sides, state)) {
          updates.push({ _id: existing._id, entries: fresh.entries, entryIds: fresh.entryIds, state });
        }
      });
      if (next.length > matches[s]!.length) additions.push({ round, sides: next.slice(matches[s]!.length) });
    });

    await this.writer.removeMatches(removals);
    if (updates.length > 0) await this.writer.updateMatches(updates);
    for (const { round, sides } of additions) await this.createMatches(group, round, sides);
    return reset;
  }

  hasMatchChanged(existing: Match, sides: IdMatch, state: MatchState): boolean {
    return existing.state !== state || this.haveSidesChanged(existing, sides);
  }

  private haveSidesChanged(existing: Match, sides: IdMatch): boolean {
    if (existing.entries.length !== sides.length) return true;
    return sides.some((side, i) => {
      const old = existing.entries[i] as Side;
      if (Array.isArray(old) !== Array.isArray(side)) return true;
      if (Array.isArray(old) && Array.isArray(side) && old.length !== side.length) return true;
      return sideShape(old) !== sideShape(side);
    });
  }

  // Results

  /** Records a result; a complete one finishes the match and moves a bracket on. */
  async saveMatchResult(
    match: Match,
    mode: string,
    stageOptions: Partial<StageOptions>,
    encounters: SetScore[][],
    { live: isLive = false, adminConfirmation = false, courts, confirmations = [] }: ResultOptions = {},
  ): Promise<void> {
    const group = this.group();
    if (group.state === 'planned' || group.state === 'ready') throw new Error('Cannot save result: group is not running');
    const config = getTournamentModeConfig(this.modeName(group, mode));
    const options = this.effectiveOptions(group, stageOptions);
    const fault = impossibleScore(encounters, options);
    if (fault) throw new ImpossibleResultError(fault);
    const complete = !isLive && isCompleteResult(encounters, !config.drawAllowed, options);
    // A played match keeps its winner and points; an incomplete result would leave them disagreeing with the sets.
    if (!isLive && !complete && match.state === 'played') throw new IncompleteResultOfPlayedMatchError();
    const points = pointsFromEncounters(encounters);
    const even = points[0] === points[1];

    const winner = even ? -1 : (points[0] ?? 0) > (points[1] ?? 0) ? 0 : 1;
    const update: PartialRecord<Match> = {
      encounters,
      ...(complete && {
        state: 'played' as const,
        endTime: new Date(this.writer.timestampGenerator.now()).toISOString(),
        winner,
        draw: even,
      }),
      ...((complete || isLive) && { points: points as [number, number] }),
      adminConfirmation: complete ? adminConfirmation : false,
      isLiveResult: isLive,
      confirmations,
      // Without courts (a live score) the stored courts stay.
      ...(courts && { courts }),
    };
    await this.writer.updateMatch(match._id, update);

    if (!isLive && config.fixedRoundLength) await this.newRound(mode, stageOptions);
  }

  /** A participant's score for one encounter: the same sets confirm it, other sets replace it. */
  async proposeEncounterResult(
    entryId: EntryId,
    match: Match,
    courts: CourtId[] | undefined,
    encounterIndex: number,
    sets: SetScore[],
    mode: string,
    stageOptions: Partial<StageOptions>,
  ): Promise<void> {
    const stored = match.encounters?.[encounterIndex] ?? [];
    const confirmations = (match.confirmations ?? []).map((list) => [...(list ?? [])]);
    if (sameSets(stored, sets)) {
      const list = confirmations[encounterIndex] ?? [];
      if (list.includes(entryId)) return;
      confirmations[encounterIndex] = [...list, entryId];
      await this.writer.updateMatch(match._id, { confirmations: fillGaps(confirmations) });
      return;
    }
    confirmations[encounterIndex] = [entryId];
    const encounters = [...(match.encounters ?? [])];
    encounters[encounterIndex] = sets;
    await this.saveMatchResult(match, mode, stageOptions, fillGaps(encounters), { courts, confirmations: fillGaps(confirmations) });
  }

  async resetMatch(match: Match, mode: string, stageOptions: Partial<StageOptions>): Promise<void> {
    const group = this.group();
    await this.writer.updateMatch(match._id, { ...noResult(), state: getMatchState(match.entries as Side[]) });
    if (getTournamentModeConfig(this.modeName(group, mode)).fixedRoundLength) await this.newRound(mode, stageOptions);
  }

  async pauseMatch(match: Match): Promise<void> {
    if (match.state === 'played') return;
    await this.writer.updateMatch(match._id, match.state === 'running' ? { state: 'paused', startTime: null } : { state: 'paused' });
  }

  async resumeMatch(match: Match): Promise<void> {
    await this.writer.updateMatch(match._id, { state: 'open' });
  }
}

/** The fields a reset clears: a match without them has no result. */
const noResult = () => ({
  encounters: [],
  points: null,
  winner: null,
  startTime: null,
  endTime: null,
  draw: null,
  confirmations: [],
  adminConfirmation: false,
}) satisfies PartialRecord<Match>;

/** What a bracket mode is asked with again after a rewrite reset results. */
interface BracketDraw {
  entryIds: EntryId[];
  options: StageOptions;
  buckets: BucketInformation;
}

function hasResult(match: Match): boolean {
  return match.state === 'played' || isPresent(match.winner) || (match.encounters?.length ?? 0) > 0;
}

function startIndex(row: StandingsRow): number {
  return Number(row['startIndex'] ?? 0);
}

/** Lists written by index may have holes; stored lists hold an empty list there. */
function fillGaps<T>(lists: T[][]): T[][] {
  return Array.from(lists, (list) => list ?? []);
}
