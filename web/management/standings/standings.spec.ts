import { describe, expect, it } from 'vitest';

import { defaultStageOptions, getSelectedColumns, type MatchConfiguration, type StageOptions, type StandingsColumn } from '../../modes/core';
import { evaluateMatches, type EvaluatedMatch } from '../evaluation/match-evaluation';
import { createStats, type StandingsStats, type StatsMap } from '../evaluation/standings-stats';
import { applyCorrectedPoints, applyLives } from './standings-aggregates';
import { applyBuchholz, applySonnebornBerger } from './tie-breaks';
import { fromStats, type StandingsRow } from './standings-row';
import { sortStandings } from './standings-sort';

function optionsWith(configurations: Partial<MatchConfiguration>[], extra: Partial<StageOptions> = {}): StageOptions {
  const base = defaultStageOptions();
  return {
    ...base,
    ...extra,
    matchConfigurations: configurations.map((c) => ({ ...base.matchConfigurations[0]!, ...c })),
  };
}

function row(entryId: string, figures: Partial<StandingsStats & StandingsRow> = {}): StandingsRow {
  const identity = {
    _id: `g_${entryId}`, entryId, tournamentId: 't', stageId: 's', disciplineId: 'd', groupId: 'g',
    startIndex: 0, order: 0, deactivated: false, paused: false,
  };
  return { ...fromStats(identity, undefined, createStats()), ...figures };
}

/**
 * Two rounds of four entries, worked by hand: a beats b and c, b beats d, c draws d.
 * Points (2 per win, 1 per draw): a 4, b 2, c 1, d 1.
 */
function handFixture(): { stats: StatsMap; matches: EvaluatedMatch[] } {
  const options = optionsWith([{ draw: true }]);
  const stats: StatsMap = new Map(['a', 'b', 'c', 'd'].map((id) => [id, createStats()]));
  const round1 = [
    { entries: ['a', 'b'], encounters: [[[13, 5]]] },
    { entries: ['c', 'd'], encounters: [[[7, 7]]] },
  ] as EvaluatedMatch[];
  const round2 = [
    { entries: ['a', 'c'], encounters: [[[13, 10]]] },
    { entries: ['b', 'd'], encounters: [[[13, 2]]] },
  ] as EvaluatedMatch[];
  evaluateMatches(stats, 1, round1, options);
  evaluateMatches(stats, 2, round2, options);
  return { stats, matches: [...round1, ...round2] };
}

describe('Buchholz, averages and Sonneborn-Berger', () => {
  it('matches the figures worked by hand', () => {
    const { stats, matches } = handFixture();
    applyBuchholz(stats, matches);
    applySonnebornBerger(stats, matches, 1);
    const figures = Object.fromEntries(
      [...stats].map(([key, s]) => [key, [s.points, s.bh1, s.bh2, s.averageBh1, s.averageBh2, s.sb]]),
    );
    expect(figures).toEqual({
      a: [4, 3, 10, 0.75, 1.25, 3],
      b: [2, 5, 6, 1.25, 0.75, 1],
      c: [1, 5, 6, 1.25, 0.75, 0.5],
      d: [1, 3, 10, 0.75, 1.25, 0.5],
    });
  });

  it('counts an opponent met twice twice', () => {
    const options = optionsWith([{}]);
    const stats: StatsMap = new Map();
    const matches = [
      { entries: ['a', 'b'], encounters: [[[13, 5]]] },
      { entries: ['b', 'a'], encounters: [[[13, 5]]] },
      { entries: ['b', 'c'], encounters: [[[13, 5]]] },
    ] as EvaluatedMatch[];
    evaluateMatches(stats, 1, matches, options);
    applyBuchholz(stats, matches);
    // b has 4 points over 3 matches: a's Buchholz holds them twice, over two opponents.
    expect(stats.get('a')).toMatchObject({ bh1: 8, averageBh1: 1.33 });
  });

  it('credits team members with the summed points of the opposing members', () => {
    const options = optionsWith([{}]);
    const stats: StatsMap = new Map();
    const matches = [{ entries: [['a', 'b'], ['c', 'd']], encounters: [[[13, 5]]] }] as EvaluatedMatch[];
    evaluateMatches(stats, 1, matches, options);
    applyBuchholz(stats, matches);
    expect(stats.get('c')).toMatchObject({ bh1: 4, averageBh1: 2 });
    expect(stats.get('c_d')).toMatchObject({ bh1: 2, averageBh1: 2 });
    expect(stats.get('a')).toMatchObject({ bh1: 0, averageBh1: 0 });
  });

  it('leaves entries without played matches at zero', () => {
    const stats: StatsMap = new Map([['idle', createStats()]]);
    applyBuchholz(stats, []);
    applySonnebornBerger(stats, [], 1);
    expect(stats.get('idle')).toMatchObject({ bh1: 0, bh2: 0, averageBh1: 0, averageBh2: 0, sb: 0 });
  });
});

describe('corrected points per match', () => {
  it('penalises late entries below the threshold by the regulars\' average', () => {
    const regulars = Array.from({ length: 20 }, (_, i) =>
      row(`r${i}`, { firstRound: 1, matches: 8, points: 16, pointsPerMatch: 2 }),
    );
    const late = row('late', { firstRound: 3, matches: 3, points: 9, pointsPerMatch: 3 });
    const lateEnough = row('six', { firstRound: 2, matches: 6, points: 9, pointsPerMatch: 1.5 });
    const paused = row('paused', { paused: true });
    applyCorrectedPoints([...regulars, late, lateEnough, paused]);
    expect(late).toMatchObject({ hasCorrectedValue: true, correctedPointsPerMatch: 1 });
    expect(lateEnough).toMatchObject({ hasCorrectedValue: false, correctedPointsPerMatch: 1.5 });
    expect(paused).toMatchObject({ hasCorrectedValue: true, correctedPointsPerMatch: 0 });
    expect(regulars[0]).toMatchObject({ hasCorrectedValue: false, correctedPointsPerMatch: 2 });
  });

  it('gives plain points per match when no row is regular', () => {
    const late = row('late', { firstRound: 2, matches: 3, points: 4 });
    applyCorrectedPoints([late]);
    expect(late).toMatchObject({ hasCorrectedValue: false, correctedPointsPerMatch: 1.33 });
  });
});

describe('lives', () => {
  it('counts lives from maxLostMatches with a late entry\'s offset', () => {
    const regular = row('a', { matchesLost: 2 });
    const late = row('b', { matchesLost: 1, maxLostMatchesOffset: -1 });
    applyLives([regular, late], 3);
    expect([regular.lives, late.lives]).toEqual([1, 1]);
  });
});

describe('sortStandings', () => {
  const points: StandingsColumn[] = [{ _id: 'points', renderer: 'int', reversed: false, visible: true, sort: true }];
  const config = { hideRemoved: true, hidePaused: false };
  const sorted = (rows: StandingsRow[], cfg = config, columns: StandingsColumn[] = points) =>
    sortStandings(rows, cfg, columns).map((r) => r.entryId);

  it.each<[string, StandingsRow[], string[]]>([
    ['more points first', [row('a', { points: 1 }), row('b', { points: 3 })], ['b', 'a']],
    ['head-to-head decides a tie before the draw order', [row('a', { points: 2, opponents: { b: -1 } }), row('b', { points: 2, opponents: { a: 1 }, startIndex: 1 })], ['b', 'a']],
    ['then the draw order', [row('a', { points: 2, startIndex: 2 }), row('b', { points: 2, startIndex: 1 })], ['b', 'a']],
    ['then the entry id as text', [row('b10', { points: 2 }), row('b9', { points: 2 })], ['b10', 'b9']],
    ['open places before decided ones, before head-to-head', [row('a', { finalResult: true, opponents: { b: 1 } }), row('b', { finalResult: false, opponents: { a: -1 } })], ['b', 'a']],
    ['a deactivated entry goes last', [row('a', { points: 9, deactivated: true }), row('b', { points: 1 })], ['b', 'a']],
  ])('%s', (_case, rows, order) => {
    expect(sorted(rows)).toEqual(order);
  });

  it('keeps a deactivated entry in place when removed entries are not hidden', () => {
    expect(sorted([row('a', { points: 9, deactivated: true }), row('b', { points: 1 })], { hideRemoved: false, hidePaused: false })).toEqual(['a', 'b']);
  });

  it('puts paused entries last only with hidePaused', () => {
    const rows = () => [row('a', { points: 9, paused: true }), row('b', { points: 1 })];
    expect(sorted(rows(), { hideRemoved: true, hidePaused: true })).toEqual(['b', 'a']);
    expect(sorted(rows())).toEqual(['a', 'b']);
  });

  it('sorts reversed columns ascending and keeps decided results', () => {
    const result: StandingsColumn[] = [{ _id: 'result', renderer: 'place', reversed: true, visible: false, sort: true }];
    const rows = [row('a', { result: 5, finalResult: true }), row('b', { result: 1, finalResult: true }), row('c')];
    const sortedRows = sortStandings(rows, config, result);
    expect(sortedRows.map((r) => [r.entryId, r.rank, r.order, r.result])).toEqual([
      ['c', 1, 0, 1],
      ['b', 2, 1, 1],
      ['a', 3, 2, 5],
    ]);
  });

  it('orders by the later rules when no column is selected', () => {
    expect(sorted([row('b', { points: 9 }), row('a', { points: 1 })], config, [])).toEqual(['a', 'b']);
  });

  it('never lets a column the mode does not offer decide', () => {
    const selected = getSelectedColumns('swiss', optionsWith([{}]), [{ _id: 'lives', visible: true, sort: true }]);
    expect(sorted([row('b', { lives: 3 }), row('a', { lives: 1 })], config, selected)).toEqual(['a', 'b']);
  });
});
