import type {
  ExportedCourt,
  ExportedDiscipline,
  ExportedEntry,
  ExportedGroup,
  ExportedMatch,
  ExportedRound,
  ExportedStage,
  ExportedStandingsConfig,
  ExportedStandingsRow,
  TournamentExport,
} from '../../../store/export';
import type { DisciplineEntryType, GroupState, MatchSide, MatchState } from '../../../store/records/entities';
import { assignHash } from '../../../store/records/object-hash';
import type {
  LegacyColumn,
  LegacyElimination,
  LegacyMatch,
  LegacyNameType,
  LegacyOptions,
  LegacyParticipant,
  LegacyRound,
  LegacyStandingsRow,
  LegacyTournamentExport,
} from './legacy-tournament-export';

// Converts the previous generation's export (one competition: qualifying groups and optional
// brackets) into a version 21 export document with one discipline. Pure functions, no storage.

const hashed = <T extends object>(record: T) => assignHash(present(record)) as T & { hash: string };

function present<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => value !== undefined)) as T;
}

/** Walking a list the old document must have; a missing one is a malformed file. */
function list<T>(value: T[] | undefined, what: string): T[] {
  if (!Array.isArray(value)) throw new Error(`Shufflon v2 export lacks ${what}`);
  return value;
}

export function convert(old: LegacyTournamentExport, overrides: Partial<TournamentExport> = {}): TournamentExport {
  const converted = {
    _id: old._id,
    name: old.name,
    createdAt: old.createdAt,
    updatedAt: old.updatedAt,
    version: old.version,
    sport: old.sport ?? 'table_soccer',
    entryFee: false,
    options: hashed({
      appCheckInAllowed: false,
      fairPlayRating: false,
      disableSingleDisciplineCheckInMode: false,
      vbdAppEnabled: false,
      activeMatchSize: 'normal',
      matchAnnouncement: 'automatic',
      shareOnResultPage: false,
      multiDisciplineTournament: false,
      preRegistration: false,
    }),
    state: 'running',
    adminIds: [],
    disciplines: createDisciplines(old),
    entries: convertEntries(old),
    courts: convertCourts(old),
    reannouncements: [],
  } as unknown as TournamentExport;
  return { ...converted, ...overrides };
}

export function convertNameType(nameType: string): DisciplineEntryType {
  const kinds: Record<LegacyNameType, DisciplineEntryType> = {
    single: 'single',
    team: 'team_name',
    dyp: 'dyp',
    byp: 'byp',
    monster_dyp: 'monster_dyp',
  } as Record<LegacyNameType, DisciplineEntryType>;
  const kind = kinds[nameType as LegacyNameType];
  if (!kind) throw new Error(`Unknown name type: ${nameType}`);
  return kind;
}

const MODES: Record<string, string> = {
  swiss: 'swiss',
  dutch_system: 'swiss',
  monster_dyp: 'monster_dyp',
  jobkickoff: 'monster_dyp',
  lord_have_mercy: 'lord_have_mercy',
  direct_playoffs: 'direct_playoffs',
  poules: 'poules',
  last_man_standing: 'last_one_standing',
  round_robin: 'round_robin',
  rounds: 'rounds',
  elimination: 'elimination',
  double_elimination: 'double_elimination',
  whist: 'whist',
  snake_draw: 'snake_draw',
};

export function convertMode(mode: string): string {
  const converted = Object.hasOwn(MODES, mode) ? MODES[mode] : undefined;
  if (!converted) throw new Error(`Unknown mode: ${mode}`);
  return converted;
}

export function eliminationMode(old: LegacyTournamentExport, bracket: LegacyElimination): string {
  if (bracket.double) return 'double_elimination';
  return old.nameType === 'monster_dyp' ? 'lord_have_mercy' : 'elimination';
}

const transientTeams = (old: LegacyTournamentExport) => old.nameType === 'monster_dyp';

export function getAllParticipants(old: LegacyTournamentExport): LegacyParticipant[] {
  return list(old.qualifying, 'qualifying').flatMap((group) => list(group.participants, 'participants'));
}

export function createDisciplines(old: LegacyTournamentExport): ExportedDiscipline[] {
  const brackets = list(old.eliminations, 'eliminations');
  const stages = createStages(old);
  return [
    hashed({
      _id: `${old._id}_d1`,
      name: 'Discipline 1',
      shortName: 'D1',
      entryType: convertNameType(old.nameType),
      finished: brackets.length > 0 && brackets.every((bracket) => bracket.finished === true),
      stages,
      entryIds: getAllParticipants(old).map((participant) => participant._id),
    }),
  ];
}

export function createStages(old: LegacyTournamentExport): ExportedStage[] {
  const stages = [createQualifying(old)];
  if (list(old.eliminations, 'eliminations').length > 0) stages.push(createElimination(old));
  return stages;
}

const anyMatch = (rounds: ExportedRound[], state: MatchState) =>
  rounds.some((round) => round.matches.some((match) => match.state === state));

export function createQualifying(old: LegacyTournamentExport): ExportedStage {
  const options = convertOptions(old.options, old.mode);
  const mode = convertMode(old.mode);
  return hashed({
    _id: `${old._id}_s1`,
    name: 'Qualifying',
    state: list(old.eliminations, 'eliminations').length > 0 ? 'finished' : 'running',
    options,
    tournamentMode: mode,
    groups: createQualifyingGroups(old, options, mode),
  });
}

export function createQualifyingGroups(
  old: LegacyTournamentExport,
  options: ExportedStage['options'],
  mode: string,
): ExportedGroup[] {
  return list(old.qualifying, 'qualifying').map((group, order) => {
    const rounds = createRounds(old, list(group.rounds, 'rounds'));
    const state: GroupState = anyMatch(rounds, 'running') ? 'running' : anyMatch(rounds, 'played') ? 'finished' : 'planned';
    return hashed({
      _id: group._id,
      name: group.name,
      order,
      rounds,
      state,
      tournamentMode: mode,
      options,
      standings: convertStandings(group._id, list(group.standings, 'standings')),
      standingsConfig: convertStandingsConfig(list(old.options?.tableConfig, 'tableConfig')),
    }) as ExportedGroup;
  });
}

export function createElimination(old: LegacyTournamentExport): ExportedStage {
  const brackets = old.eliminations;
  return hashed({
    _id: `${old._id}_s2`,
    name: 'Elimination',
    state: brackets.every((bracket) => bracket.finished === true) ? 'finished' : 'running',
    options: convertEliminationOptions(brackets[0]),
    tournamentMode: eliminationMode(old, brackets[0]),
    groups: createEliminationGroups(old),
  });
}

export function createEliminationGroups(old: LegacyTournamentExport): ExportedGroup[] {
  return old.eliminations.map((bracket, order) => {
    const rounds = createRounds(old, getEliminationLevels(bracket));
    const state: GroupState = bracket.finished ? 'finished' : anyMatch(rounds, 'running') ? 'running' : 'planned';
    return hashed({
      _id: bracket._id,
      name: bracket.name,
      order,
      rounds,
      state,
      tournamentMode: eliminationMode(old, bracket),
      options: convertEliminationOptions(bracket),
      standings: convertStandings(bracket._id, list(bracket.standings, 'standings')),
      standingsConfig: hashed({
        columns: [hashed({ _id: 'result', sort: true, visible: true, renderer: 'place' })],
        direction: 'rtl',
        hidePaused: false,
        hideRemoved: true,
      }) as unknown as ExportedStandingsConfig,
    });
  });
}

/** A bracket's levels in the order they are played. */
export function getEliminationLevels(bracket: LegacyElimination): LegacyRound[] {
  const winners = list(bracket.levels, 'levels');
  if (!bracket.double) {
    if (!bracket.thirdPlace || !bracket.third) return [...winners];
    return [...winners.slice(0, -1), bracket.third, ...winners.slice(-1)];
  }
  // Loser levels are stored last round first: take them from the end.
  const losers = [...(bracket.leftLevels ?? [])];
  const ordered: LegacyRound[] = [];
  winners.forEach((level, n) => {
    const last = n === winners.length - 1;
    if (!last) ordered.push(level);
    if (losers.length) ordered.push(losers.pop()!);
    if (n % 2 === 1 && losers.length) ordered.push(losers.pop()!);
    if (last) ordered.push(level);
  });
  return ordered;
}

export function convertOptions(options: LegacyOptions, mode?: string): ExportedStage['options'] {
  return hashed({
    pointsForWin: options.pointsWin,
    pointsForDraw: options.pointsDraw,
    courtsPerMatch: options.tablesPerPlay,
    maxLostMatches: options.maxLostGames,
    byeRating: options.byeRating,
    useCloseMatchRating: options.useCloseGameRating,
    closeMatchDifference: options.closeGameDifference,
    closeMatchPointsWin: options.closeGamePointsWin,
    closeMatchPointsLoose: options.closeGamePointsLoose,
    numPlayersPerTeam: options.numPlayersPerTeam,
    hasMatchConfiguration: options.hasDisciplines,
    eliminationThirdPlace: options.eliminationThirdPlace,
    preventByes: options.preventByes,
    preDrawMatches: false,
    pairingStyle: mode === 'dutch_system' ? 'dutch' : 'monrad',
    randomizeEntries: true,
    numRoundsPlanned: options.numRoundsPlanned,
    matchConfigurations: list(options.disciplines, 'disciplines').map((d) => ({
      name: d.name,
      numPoints: d.numPoints,
      draw: d.draw,
      numSets: d.numSets,
      quickEntry: d.fastInput,
      twoAhead: d.twoAhead,
    })),
  });
}

export function convertEliminationOptions(bracket: LegacyElimination): ExportedStage['options'] {
  const { hash: _hash, ...options } = convertOptions(bracket.options);
  return hashed({ ...options, eliminationThirdPlace: bracket.thirdPlace });
}

const COLUMNS: Record<string, string> = {
  lives: 'lives',
  cppg: 'correctedPointsPerMatch',
  ppg: 'pointsPerMatch',
  points: 'points',
  bh1: 'bh1',
  bh2: 'bh2',
  sb: 'sb',
  draw: 'matchesDraw',
  lost: 'matchesLost',
  won: 'matchesWon',
  dis_diff: 'encounterDiff',
  dis_won: 'encounterWon',
  dis_lost: 'encounterLost',
  sets_diff: 'setsDiff',
  sets_won: 'setsWon',
  sets_lost: 'setsLost',
  goals_diff: 'goalsDiff',
  goals_in: 'goalsIn',
  goals: 'goals',
  games: 'matches',
};

const RENDERERS = new Set(['float', 'corrected', 'name', 'lms-lives', 'int', 'place']);

export function convertStandingsColumnRenderer(renderer: string | undefined): string {
  if (renderer === undefined) return 'int';
  if (!RENDERERS.has(renderer)) throw new Error(`Unknown renderer: ${renderer}`);
  return renderer;
}

export function convertStandingsConfig(tableConfig: LegacyColumn[]): ExportedStandingsConfig {
  const columns = tableConfig
    .filter((column) => Object.hasOwn(COLUMNS, column._id))
    .map((column) =>
      hashed({
        _id: COLUMNS[column._id],
        sort: !column.ignoreSort,
        visible: column.visible,
        renderer: convertStandingsColumnRenderer(column.renderer),
      }),
    );
  return hashed({ columns, direction: 'rtl', hidePaused: false, hideRemoved: true }) as unknown as ExportedStandingsConfig;
}

export function convertStandings(groupId: string, rows: LegacyStandingsRow[]): ExportedStandingsRow[] {
  return rows.map(({ _id, stats }) =>
    hashed({
      _id: `${groupId}_${_id}`,
      entryId: _id,
      matches: stats['matches'],
      points: stats['points'],
      pointsPerMatch: stats['points_per_game'],
      correctedPointsPerMatch: stats['corrected_points_per_game'],
      hasCorrectedValue: false,
      matchesWon: stats['won'],
      matchesLost: stats['lost'],
      matchesDraw: stats['draws'],
      matchesDiff: (stats['won'] ?? 0) - (stats['lost'] ?? 0),
      setsWon: stats['sets_won'],
      setsLost: stats['sets_lost'],
      setsDiff: stats['sets_diff'],
      encounterWon: stats['dis_won'],
      encounterLost: stats['dis_lost'],
      encounterDraw: stats['dis_draw'],
      encounterDiff: stats['dis_diff'],
      goals: stats['goals'],
      goalsIn: stats['goals_in'],
      goalsDiff: stats['goal_diff'],
      bh1: stats['bh1'],
      bh2: stats['bh2'],
      sb: stats['sb'],
      opponents: {},
      lives: stats['lives'],
      result: stats['place'],
      rank: stats['place'],
      prelimResult: -1,
      lastRound: stats['lastRound'],
      finalResult: stats['finalResult'],
    }) as unknown as ExportedStandingsRow,
  );
}

export function createRounds(old: LegacyTournamentExport, rounds: LegacyRound[]): ExportedRound[] {
  return rounds.map((round, index) =>
    hashed({
      _id: round._id,
      index,
      name: round.name === 'THIRD' ? 'THIRD_PLACE' : (round.name as string),
      matches: createMatches(old, list(round.matches, 'matches')),
    }),
  );
}

export function entryToModeEntry(old: LegacyTournamentExport, participant: LegacyParticipant | null | undefined): MatchSide {
  if (!participant) return null;
  if (participant.players?.length && transientTeams(old)) return participant.players.map((player) => player._id);
  return participant._id;
}

export function entryIdsOf(old: LegacyTournamentExport, sides: (LegacyParticipant | null | undefined)[]): string[] {
  return sides.flatMap((side) => {
    if (!side) return [];
    const members = (side.players ?? []).map((player) => player._id);
    return members.length && transientTeams(old) ? members : [side._id, ...members];
  });
}

export function getMatchState(match: LegacyMatch): MatchState {
  const present = [match.team1, match.team2].filter(Boolean).length;
  if (match.team1bye || match.team2bye || (match.valid && present === 1)) return 'bye';
  if (match.skipped) return 'skipped';
  if (match.valid) return 'played';
  if (match.tables?.length) return 'running';
  if (match.deactivated) return 'paused';
  if (present < 2) return 'incomplete';
  return 'open';
}

export function getWinner(match: LegacyMatch): number | undefined {
  const [left, right] = match.result ?? [];
  if (!match.valid || left === undefined || right === undefined || left === right) return undefined;
  return left > right ? 0 : 1;
}

export function createMatchConfirmation(match: LegacyMatch, sides: MatchSide[]): string[][] {
  const ids = (side: MatchSide) => (side === null ? [] : Array.isArray(side) ? side.filter((id): id is string => !!id) : [side]);
  return list(match.disciplines, 'disciplines').map((encounter) => {
    const confirmed = [encounter.team1Confirmed ? sides[0] : null, encounter.team2Confirmed ? sides[1] : null];
    return confirmed.flatMap(ids);
  });
}

function isoTime(value: number | string | null | undefined): string | undefined {
  if (!value) return undefined;
  return new Date(value).toISOString();
}

export function createMatches(old: LegacyTournamentExport, matches: LegacyMatch[]): ExportedMatch[] {
  return matches.map((match) => {
    const sides = [entryToModeEntry(old, match.team1), entryToModeEntry(old, match.team2)];
    const state = getMatchState(match);
    const times = { startTime: isoTime(match.timeStart), endTime: isoTime(match.timeEnd) };
    const common = { _id: match._id, entries: sides, entryIds: entryIdsOf(old, [match.team1, match.team2]), state };
    if (state === 'bye') {
      const winner = match.team1 ? 0 : 1;
      return hashed({ ...common, encounters: [], ...times, winner, draw: false, adminConfirmation: true, confirmations: [] });
    }
    const [left, right] = match.result ?? [];
    return hashed({
      ...common,
      encounters: list(match.disciplines, 'disciplines').map((encounter) => (encounter.sets ?? []).map((set) => set.scores)),
      ...times,
      winner: getWinner(match),
      draw: !!match.valid && left !== undefined && left === right,
      points: match.result,
      adminConfirmation: true,
      confirmations: createMatchConfirmation(match, sides),
    }) as ExportedMatch;
  });
}

export function convertPlayerEntry(player: NonNullable<LegacyParticipant['players']>[number]): ExportedEntry {
  return hashed({
    _id: player._id,
    type: 'player_name',
    name: [player.name],
    paused: player.deactivated,
    avatar: player.avatar,
    guest: player.guest,
    removed: player.removed,
    markedForRemoval: player.markedForRemoval,
  }) as unknown as ExportedEntry;
}

export function convertEntryType(old: LegacyTournamentExport, participant: LegacyParticipant): ExportedEntry['type'] {
  if (participant.players?.length) return 'team';
  const types: Record<LegacyNameType, ExportedEntry['type']> = {
    single: 'player_name',
    team: 'team_name',
    dyp: 'team',
    byp: 'team',
    monster_dyp: 'player_name',
  };
  return types[old.nameType];
}

export function convertTeamEntry(old: LegacyTournamentExport, participant: LegacyParticipant): ExportedEntry {
  const members = participant.players ?? [];
  return hashed({
    _id: participant._id,
    name: members.length ? members.map((player) => player.name) : [participant.name],
    type: convertEntryType(old, participant),
    paused: participant.deactivated,
    avatar: participant.avatar,
    guest: participant.guest,
    removed: participant.removed,
    markedForRemoval: participant.markedForRemoval,
    players: members.length ? members.map((player) => player._id) : undefined,
  }) as unknown as ExportedEntry;
}

export function convertEntries(old: LegacyTournamentExport): ExportedEntry[] {
  return getAllParticipants(old).flatMap((participant) => [
    ...(participant.players ?? []).map(convertPlayerEntry),
    convertTeamEntry(old, participant),
  ]);
}

interface CurrentMatch {
  currentStageId: string;
  currentGroupId: string;
  currentMatchId: string;
}

/**
 * The running match of each table. A played match keeps the tables it was played on in the old
 * format, so only a running one holds its court; that may be in any level of a bracket.
 */
export function getActiveMatches(old: LegacyTournamentExport): Map<string, CurrentMatch> {
  const current = new Map<string, CurrentMatch>();
  const note = (stageId: string, groupId: string, rounds: LegacyRound[]) => {
    for (const round of rounds)
      for (const match of round.matches)
        if (getMatchState(match) === 'running')
          for (const table of match.tables ?? [])
          current.set(table._id, { currentStageId: stageId, currentGroupId: groupId, currentMatchId: match._id });
  };
  for (const group of old.qualifying) note(`${old._id}_s1`, group._id, group.rounds);
  for (const bracket of old.eliminations) note(`${old._id}_s2`, bracket._id, getEliminationLevels(bracket));
  return current;
}

export function convertCourts(old: LegacyTournamentExport): ExportedCourt[] {
  const current = getActiveMatches(old);
  return list(old.options?.tables, 'tables').map((table, position) => {
    const leading = /^\d+/.exec(table.name);
    return hashed({
      _id: table._id,
      name: table.name,
      number: leading ? Number.parseInt(leading[0], 10) : position + 1,
      active: !table.deactivated,
      ...current.get(table._id),
    });
  });
}
