import { defaultStageOptions, TOURNAMENT_MODES, TournamentModeBase, type TournamentModeConfig } from './core';
import { createTournamentMode, getStageKind, getTournamentModeConfig, isEliminationMode } from './registry';

const ET4 = ['single', 'team_name', 'byp', 'dyp'];

/** The flags each mode sets; every other flag is false. */
const FLAGS: Record<string, [string[], string]> = {
  direct_playoffs: [ET4, 'fixedRoundLength elimination seedOnGroupStart autoManagedRounds'],
  double_elimination: [ET4, 'fixedRoundLength elimination seedOnGroupStart autoManagedRounds'],
  elimination: [ET4, 'fixedRoundLength elimination extraThirdPlaceMatch seedOnGroupStart autoManagedRounds'],
  lord_have_mercy: [
    ET4,
    'fixedRoundLength elimination extraThirdPlaceMatch seedOnGroupStart autoManagedRounds transientTeams',
  ],
  round_robin: [ET4, 'drawAllowed groupsSupported'],
  rounds: [
    ET4,
    'drawAllowed removeLastRoundAllowed groupsSupported supportsByeRating supportsRandomizeEntries requiresSeedingOrder reverseRoundOrder',
  ],
  last_one_standing: [
    [...ET4, 'monster_dyp'],
    'removeLastRoundAllowed supportsLateCheckIn reverseRoundOrder supportsPreDraw supportsRandomizeEntries autoManagedRounds',
  ],
  monster_dyp: [
    ['monster_dyp'],
    'drawAllowed removeLastRoundAllowed supportsLateCheckIn supportsDynamicEntryCount reverseRoundOrder supportsRandomizeEntries supportsPreDraw userDefinedPreDraw',
  ],
  poules: [ET4, 'fixedRoundLength groupsSupported requiresSeedingOrder seedOnGroupStart autoManagedRounds pouleBracket'],
  snake_draw: [ET4, 'drawAllowed supportsByeRating supportsRandomizeEntries'],
  swiss: [
    ET4,
    'drawAllowed removeLastRoundAllowed supportsPreDraw userDefinedPreDraw supportsByeRating supportsLateCheckIn supportsRandomizeEntries supportsPairingStyle reverseRoundOrder',
  ],
  whist: [['monster_dyp'], 'drawAllowed supportsRandomizeEntries'],
};

function flagsOf(config: TournamentModeConfig): string[] {
  return Object.entries(config)
    .filter(([, value]) => value === true)
    .map(([flag]) => flag)
    .sort();
}

describe('mode registry', () => {
  it.each(TOURNAMENT_MODES)('%s carries its entry types and flags', (name) => {
    const [entryTypes, flags] = FLAGS[name] as [string[], string];
    const config = getTournamentModeConfig(name);
    expect(config.supportedEntryTypes).toEqual(entryTypes);
    expect(flagsOf(config)).toEqual(flags.split(' ').sort());
  });

  it('lists the snake draw buckets', () => {
    expect(getTournamentModeConfig('snake_draw').bucketCategories).toEqual([
      { categoryId: 'snake_draw_bucket', buckets: [{ bucketId: 'sdb_1' }, { bucketId: 'sdb_2' }] },
    ]);
  });

  it('makes a strategy named after its mode with the mode configuration', () => {
    for (const name of TOURNAMENT_MODES) {
      const mode = createTournamentMode(name);
      expect(mode).toBeInstanceOf(TournamentModeBase);
      expect(mode._id).toBe(name);
      expect(mode.getConfig()).toBe(getTournamentModeConfig(name));
    }
  });

  it('refuses names that are no mode', () => {
    expect(() => getTournamentModeConfig('knockout')).toThrow('Unknown mode knockout');
    expect(() => getTournamentModeConfig(undefined)).toThrow('Unknown mode undefined');
    expect(() => createTournamentMode('knockout')).toThrow('Unknown mode knockout');
    expect(() => getStageKind('toString')).toThrow('Unknown mode toString');
  });

  it.each([
    ['direct_playoffs', 'elimination'],
    ['poules', 'poules'],
    ['swiss', 'qualifying'],
    ['snake_draw', 'qualifying'],
  ])('%s is a stage of kind %s', (name, kind) => {
    expect(getStageKind(name)).toBe(kind);
  });

  it('tells knock-out modes apart', () => {
    expect(['elimination', 'double_elimination', 'direct_playoffs', 'lord_have_mercy'].every(isEliminationMode)).toBe(true);
    expect(isEliminationMode('swiss')).toBe(false);
    expect(isEliminationMode(undefined)).toBe(false);
  });

  it.each<[string, string, number, boolean]>([
    ['swiss', 'monster_dyp', 3, false],
    ['swiss', 'monster_dyp', 4, true],
    ['swiss', 'single', 2, false],
    ['swiss', 'single', 3, true],
    ['poules', 'single', 3, true],
    ['poules', 'single', 4, true],
    ['poules', 'single', 5, false],
    ['poules', 'single', 6, true],
  ])('%s with entry type %s accepts %i entries: %s', (name, entryType, count, valid) => {
    const ids = Array.from({ length: count }, (_, i) => `e${i}`);
    expect(createTournamentMode(name).isCheckInValid(entryType as 'single', ids)).toBe(valid);
  });

  it.each([
    ['round_robin', 'round robin'],
    ['rounds', 'round robin'],
    ['snake_draw', 'snake draw'],
    ['whist', 'whist'],
    ['last_one_standing', 'last one standing'],
    ['monster_dyp', 'monster dyp'],
    ['swiss', 'swiss system'],
  ])('%s cannot start from a seed', (name, label) => {
    expect(() => createTournamentMode(name).initializeFromSeed([['a', 'b']], defaultStageOptions())).toThrow(
      'Initialize from seed not supported for ' + label,
    );
  });

  it('leaves paused entries out only where the entry count is dynamic', () => {
    const rows = [{ entryId: 'a' }, { entryId: 'b', paused: true }];
    expect(createTournamentMode('monster_dyp').filterStandings(rows)).toEqual([{ entryId: 'a' }]);
    expect(createTournamentMode('rounds').filterStandings(rows)).toEqual(rows);
  });
});
