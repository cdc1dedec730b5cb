import { calculateMaxNumEntries, extractValuesFromDiscipline, extractValuesFromForm, generateDisciplineName } from './challenger-disciplines';
import { challengerElimination, challengerPreliminary } from './gnvb-challenger-wizzard';
import { WizzardService } from './wizzard-registry';

describe('challenger wizard', () => {
  it.each([
    [1, 2, 12], [1, 8, 48], [1, 9, 50], [1, 10, 55], [2, 2, 8], [2, 8, 32], [2, 12, 32],
  ])('%i discipline(s) on %i tables take at most %i entries', (disciplines, tables, max) => {
    expect(calculateMaxNumEntries(disciplines, tables)).toBe(max);
  });

  it.each([
    ['open', '-', 'byp', 'Offenes Doppel', 'OD'],
    ['men', 'junior', 'single', 'Herren Junioren Einzel', 'HJE'],
    ['mixed', '-', 'single', 'Mixed', 'MIX'],
    ['mixed', 'senior', 'byp', 'Senioren Mixed', 'SM'],
  ] as const)('%s, %s, %s is named %s / %s', (gender, category, entryType, name, shortName) => {
    expect(generateDisciplineName(gender, category, entryType)).toEqual({ name, shortName });
  });

  it('mixed requires men and women and plays doubles, and reads back so', () => {
    const stored = extractValuesFromForm('senior', 'single', 'mixed');
    expect(stored).toEqual({ rules: 'normal', playerCategoryRestriction: ['senior'], requiredPlayerCategories: ['men', 'women'], entryType: 'byp' });
    expect(extractValuesFromDiscipline({ ...stored })).toEqual({ division: 'senior', gender: 'mixed', gameRules: 'normal', entryType: 'byp' });
  });

  it.each([
    [8, 'round_robin', undefined, undefined, undefined, false],
    [9, 'swiss', 4, 4, 5, true],
    [24, 'swiss', 5, 5, 6, true],
    [25, 'swiss', 6, 6, 6, true],
  ])('the preliminary of %i entries plays %s', (entries, mode, rounds, min, max, preDraw) => {
    expect(challengerPreliminary(entries)).toEqual({
      mode,
      skipGroupCreation: true,
      options: { numRoundsPlanned: rounds, minPlannedRounds: min, maxPlannedRounds: max, preDrawMatches: preDraw },
    });
  });

  const ranges = (entries: number, wins: number[]) =>
    challengerElimination(entries, wins).trees.map((tree) => [tree.name, tree.fromPlace, tree.toPlace, tree.koMode]);

  it.each([
    ['6 entries: one final of the first four', 6, [], [['Finale', 1, 4, 'direct_playoffs']]],
    ['20 entries: two halves', 20, [], [['A-Division', 1, 10, 'elimination'], ['B-Division', 11, 20, 'elimination']]],
    ['30 entries by wins', 30, [...Array(7).fill(4), ...Array(10).fill(3), ...Array(13).fill(1)], [['A-Division', 1, 7, 'elimination'], ['B-Division', 8, 17, 'elimination'], ['C-Division', 18, 30, 'elimination']]],
    ['30 entries, nobody with four wins', 30, Array(30).fill(2), [['A-Division', 1, 10, 'elimination'], ['B-Division', 11, 20, 'elimination'], ['C-Division', 21, 30, 'elimination']]],
  ])('%s', (_, entries, wins, expected) => {
    expect(ranges(entries, wins)).toEqual(expected);
  });

  it('locks everything but the third place, and the final entirely', () => {
    expect(challengerElimination(20, [])).toMatchObject({ mutable: false, mutableFields: ['thirdPlace'] });
    expect(challengerElimination(6, [])).toMatchObject({ mutable: false, mutableFields: [] });
  });

  it('finds the challenger and nothing for an unknown name', () => {
    const registry = new WizzardService();
    expect(registry.getSettingsUrl('gnvb-challenger')).toBe('wizard/gnvb-challenger/settings');
    expect(registry.getBeforePreliminaryHook('unknown')).toBeUndefined();
    expect(registry.getWizzard(undefined)).toBeUndefined();
  });
});
