import { describe, expect, it } from 'vitest';

import { defaultStageOptions, type MatchConfiguration, type StageOptions } from './stage-options';
import { getAvailableColumns, getSelectedColumns, isColumnOffered, listAllColumns, type StandingsColumnId } from './standings-columns';

/** Options with these encounters, all played unless `hasMatchConfiguration` says otherwise. */
function optionsWith(configurations: Partial<MatchConfiguration>[], { hasMatchConfiguration = configurations.length > 1 } = {}): StageOptions {
  const base = defaultStageOptions();
  return { ...base, hasMatchConfiguration, matchConfigurations: configurations.map((c) => ({ ...base.matchConfigurations[0]!, ...c })) };
}

describe('standings columns', () => {
  const plain = optionsWith([{}]);
  it.each<[StandingsColumnId, string, StageOptions, boolean]>([
    ['lives', 'last_one_standing', plain, true],
    ['lives', 'swiss', plain, false],
    ['correctedPointsPerMatch', 'monster_dyp', plain, true],
    ['correctedPointsPerMatch', 'whist', plain, false],
    ['goals', 'swiss', optionsWith([{ quickEntry: true }]), false],
    ['goalsDiff', 'swiss', optionsWith([{ quickEntry: true }, { quickEntry: false }]), true],
    ['setsWon', 'swiss', plain, false],
    ['setsWon', 'swiss', optionsWith([{}, { numSets: 2 }]), true],
    ['goals', 'swiss', optionsWith([{ quickEntry: true }, { quickEntry: false }], { hasMatchConfiguration: false }), false],
    ['setsWon', 'swiss', optionsWith([{}, { numSets: 2 }], { hasMatchConfiguration: false }), false],
    ['encounterDiff', 'swiss', plain, false],
    ['encounterDraw', 'swiss', plain, true],
    ['encounterWon', 'swiss', { ...plain, hasMatchConfiguration: true }, true],
    ['name', 'poules', plain, true],
  ])('%s in %s is offered: %s', (id, mode, options, offered) => {
    expect(isColumnOffered(id, mode, options)).toBe(offered);
  });

  it('offers every column but name as hidden-sort, visible', () => {
    const columns = getAvailableColumns('swiss', plain);
    expect(columns.some((c) => c._id === 'name')).toBe(false);
    expect(columns[0]).toEqual({ _id: 'rank', renderer: 'place', reversed: true, sort: false, visible: true });
  });

  it('selects the configured columns that are offered and marks the first as main', () => {
    const selected = getSelectedColumns('swiss', plain, [
      { _id: 'lives', visible: true, sort: true },
      { _id: 'points', visible: true, sort: true },
      { _id: 'bh1', visible: false, sort: false },
    ]);
    expect(selected).toEqual([
      { renderer: 'int', reversed: false, _id: 'points', visible: true, sort: true, main: true },
      { renderer: 'int', reversed: false, _id: 'bh1', visible: false, sort: false },
    ]);
    expect(Object.keys(selected[0]!)).toEqual(['renderer', 'reversed', '_id', 'visible', 'sort', 'main']);
    expect(getSelectedColumns('swiss', plain, [])).toEqual([]);
  });

  it('lists every offered column in catalogue order with its configuration', () => {
    const all = listAllColumns('swiss', plain, [{ _id: 'points', visible: true, sort: true }]);
    expect(all.map((c) => c._id).slice(0, 4)).toEqual(['rank', 'result', 'prelimResult', 'lastRound']);
    expect(all.find((c) => c._id === 'points')).toMatchObject({ visible: true, sort: true });
    expect(all.find((c) => c._id === 'bh1')).toMatchObject({ visible: false, sort: false });
  });
});
