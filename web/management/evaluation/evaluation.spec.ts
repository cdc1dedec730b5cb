import { describe, expect, it } from 'vitest';

import { defaultStageOptions, isColumnOffered, type MatchConfiguration, type Side, type StageOptions } from '../../modes/core';
import { BYE_DUMMY, evaluateByes, evaluateMatches, isCloseMatch, type EvaluatedMatch } from './match-evaluation';
import { getMatchState, isEncounterConfirmed, isWinnerOf, loserSide, winnerSide } from './match-sides';
import {
  encounterSetStatus,
  impossibleScore,
  isCompleteEncounter,
  isCompleteResult,
  padEncounters,
  pointsFromEncounters,
  sameSets,
} from './result-validation';
import type { EnteredEncounter } from './result-values';
import type { StatsMap } from './standings-stats';

function options(overrides: Partial<StageOptions> = {}, configuration: Partial<MatchConfiguration> = {}): StageOptions {
  const base = defaultStageOptions();
  return { ...base, matchConfigurations: [{ ...base.matchConfigurations[0]!, ...configuration }], ...overrides };
}

function evaluate(matches: EvaluatedMatch[], opts: StageOptions, round = 1): StatsMap {
  const stats: StatsMap = new Map();
  evaluateMatches(stats, round, matches, opts);
  return stats;
}

const played = (entries: Side[], ...encounters: EnteredEncounter[]): EvaluatedMatch => ({ entries, encounters });

describe('evaluateMatches', () => {
  it('credits a single-set win with every figure', () => {
    const stats = evaluate([played(['a', 'b'], [[13, 7]])], options());
    expect(stats.get('a')).toMatchObject({
      matches: 1, points: 2, pointsPerMatch: 2, matchesWon: 1, matchesDiff: 1, setsWon: 1, setsDiff: 1,
      encounterWon: 1, encounterDiff: 1, goals: 13, goalsIn: 7, goalsDiff: 6, opponents: { b: 1 },
      lives: 0, firstRound: 1, lastRound: 1,
    });
    expect(stats.get('b')).toMatchObject({
      matches: 1, points: 0, matchesLost: 1, matchesDiff: -1, setsLost: 1, encounterLost: 1, goals: 7, goalsIn: 13,
      opponents: { a: -1 }, lives: -1,
    });
  });

  it.each<[string, EnteredEncounter, object, object]>([
    ['quick entry counts a won set 1:0', [[13, 7]], { goals: 1, goalsIn: 0, setsWon: 1, matchesWon: 1 }, { goals: 0, goalsIn: 1 }],
    ['quick entry counts an even set 1:1 and draws', [[5, 5]], { goals: 1, goalsIn: 1, setsWon: 0, encounterDraw: 1, matchesDraw: 1 }, { goals: 1, matchesDraw: 1 }],
  ])('%s', (_case, sets, left, right) => {
    const stats = evaluate([played(['a', 'b'], sets)], options({}, { quickEntry: true }));
    expect(stats.get('a')).toMatchObject(left);
    expect(stats.get('b')).toMatchObject(right);
  });

  const close = { useCloseMatchRating: true, closeMatchDifference: 1, closeMatchPointsWin: 2, closeMatchPointsLoose: 1, pointsForWin: 3 };
  it.each<[string, Partial<StageOptions>, EnteredEncounter[], [number, number]]>([
    ['a close win scores the close points', close, [[[13, 12]]], [2, 1]],
    ['a clear win scores pointsForWin and nothing', close, [[[13, 11]]], [3, 0]],
    ['closeness is over the goals of all encounters', close, [[[13, 12]], [[5, 13]], [[13, 11]]], [3, 0]],
    ['a draw gives pointsForDraw even with close rating', { ...close, pointsForDraw: 1 }, [[[13, 13]]], [1, 1]],
    ['without close rating a 13:12 win is a plain win', { pointsForWin: 3 }, [[[13, 12]]], [3, 0]],
  ])('%s', (_case, overrides, encounters, [pointsA, pointsB]) => {
    const opts = options(overrides, { draw: true });
    opts.matchConfigurations = encounters.map(() => opts.matchConfigurations[0]!);
    opts.hasMatchConfiguration = true;
    const stats = evaluate([played(['a', 'b'], ...encounters)], opts);
    expect([stats.get('a')!.points, stats.get('b')!.points]).toEqual([pointsA, pointsB]);
  });

  it('leaves head-to-head alone on a draw', () => {
    const stats = evaluate([played(['a', 'b'], [[7, 7]])], options({}, { draw: true }));
    expect(stats.get('a')!.opponents).toEqual({});
  });

  it('credits a team side to each member and to its team key', () => {
    const stats = evaluate([played([['b', 'a'], ['c', 'd']], [[13, 4]])], options());
    for (const key of ['a', 'b', 'a_b']) {
      expect(stats.get(key)).toMatchObject({ matchesWon: 1, points: 2, goals: 13 });
      expect(stats.get(key)!.opponents).toEqual({ c: 1, d: 1, c_d: 1 });
    }
    for (const key of ['c', 'd', 'c_d']) expect(stats.get(key)).toMatchObject({ matchesLost: 1, goalsIn: 13 });
  });

  it('counts missing values of an incomplete result as 0 and never yields NaN', () => {
    const incomplete = [[13, null], [undefined, 4], ['', 'x']] as unknown as EnteredEncounter;
    const stats = evaluate([played(['a', 'b'], incomplete)], options({}, { numSets: 2 }));
    const figures = Object.values(stats.get('a')!).filter((v): v is number => typeof v === 'number');
    expect(figures.every(Number.isFinite)).toBe(true);
    expect(stats.get('a')).toMatchObject({ goals: 13, goalsIn: 4, setsWon: 1, setsLost: 1, matchesDraw: 1 });
  });

  it('ignores encounters beyond the configured ones', () => {
    const stats = evaluate([played(['a', 'b'], [[13, 7]], [[0, 13]], [[0, 13]])], options());
    expect(stats.get('a')).toMatchObject({ matchesWon: 1, encounterWon: 1, encounterLost: 0, goals: 13 });
  });

  it('keeps the first round and moves the last round', () => {
    const stats: StatsMap = new Map();
    evaluateMatches(stats, 2, [played(['a', 'b'], [[13, 7]])], options());
    evaluateMatches(stats, 5, [played(['a', 'c'], [[7, 13]])], options());
    expect(stats.get('a')).toMatchObject({ firstRound: 2, lastRound: 5, matches: 2, pointsPerMatch: 1 });
  });
});

describe('evaluateByes', () => {
  function bye(opts: StageOptions): StatsMap {
    const stats: StatsMap = new Map();
    evaluateByes(stats, 3, [{ entries: ['a'], encounters: [] }], opts);
    return stats;
  }

  it('only moves lastRound when byes are not rated', () => {
    expect(bye(options())).toEqual(new Map([['a', expect.objectContaining({ lastRound: 3, matches: 0, firstRound: -1 })]]));
  });

  it.each<[string, Partial<MatchConfiguration>, number, object]>([
    ['one set of 13', { numPoints: 13, numSets: 1 }, 1, { matches: 1, matchesWon: 1, goals: 13, goalsIn: 7, firstRound: 3 }],
    ['best of two sets of 13', { numPoints: 13, numSets: 2 }, 1, { setsWon: 2, setsLost: 1, goals: 33, goalsIn: 27, matchesWon: 1 }],
    ['one set of 7', { numPoints: 7, numSets: 1 }, 1, { goals: 7, goalsIn: 4 }],
    ['two encounters make a draw', { numPoints: 13 }, 2, { matchesDraw: 1, encounterWon: 1, encounterLost: 1 }],
    ['three encounters are won 2:1', { numPoints: 13 }, 3, { matchesWon: 1, encounterWon: 2, encounterLost: 1 }],
  ])('a rated bye with %s', (_case, configuration, encounters, figures) => {
    const opts = options({ byeRating: true }, configuration);
    opts.matchConfigurations = Array.from({ length: encounters }, () => opts.matchConfigurations[0]!);
    opts.hasMatchConfiguration = true;
    const stats = bye(opts);
    expect(stats.get('a')).toMatchObject({ lastRound: 3, ...figures });
    expect(stats.has(BYE_DUMMY)).toBe(true);
  });

  it('gives the bye to the right side when the left is empty', () => {
    const stats: StatsMap = new Map();
    evaluateByes(stats, 1, [{ entries: [null, 'b'] }], options({ byeRating: true }));
    expect(stats.get('b')).toMatchObject({ matchesWon: 1 });
  });
});

describe('isCloseMatch', () => {
  it.each([
    [13, 12, undefined, true],
    [13, 11, undefined, false],
    [11, 13, 2, true],
  ])('%i:%i within %s', (a, b, difference, close) => {
    expect(isCloseMatch(a, b, difference)).toBe(close);
  });
});

describe('encounterSetStatus', () => {
  it.each<[string, EnteredEncounter, Partial<MatchConfiguration>, number]>([
    ['one set of two', [[11, 5]], { numSets: 2 }, 1],
    ['decided in two', [[11, 5], [11, 7]], { numSets: 2 }, 0],
    ['a set after the decision', [[11, 5], [11, 7], [11, 3]], { numSets: 2 }, -1],
    ['one set each', [[11, 5], [5, 11]], { numSets: 2 }, 1],
    ['a negative value', [[11, -5]], { numSets: 2 }, 0],
    ['an unreadable value', [['x', 5]], { numSets: 2 }, 0],
    ['a tied set counts for nobody: no third set after a win and a tie', [[11, 5], [5, 5]], { numSets: 2 }, 0],
    ['a tied set counts for nobody: a win after it does not decide', [[5, 5], [5, 11]], { numSets: 1 }, 0],
    ['texts are read as integers', [['11', '5'], ['11', '7']], { numSets: 2 }, 0],
    ['draws: exactly n sets', [[5, 5], [3, 5]], { numSets: 2, draw: true }, 0],
    ['draws: fewer', [[5, 5]], { numSets: 2, draw: true }, 1],
    ['draws: more', [[5, 5], [1, 2], [3, 4]], { numSets: 2, draw: true }, -1],
  ])('%s', (_case, sets, configuration, status) => {
    expect(encounterSetStatus(sets, { numSets: 1, draw: false, ...configuration })).toBe(status);
  });
});

describe('isCompleteEncounter and isCompleteResult', () => {
  const bestOf3 = { numSets: 2, draw: false };
  it.each<[string, EnteredEncounter, boolean, { numSets: number; draw: boolean }, boolean]>([
    ['a set after the decision keeps it complete', [[11, 5], [11, 7], [5, 11]], false, bestOf3, true],
    ['an even set without draws', [[11, 5], [11, 11]], false, bestOf3, false],
    ['a missing value', [[11, 5], [11, null]], false, bestOf3, false],
    ['a negative value', [[11, 5], [11, -1]], false, bestOf3, false],
    ['undecided', [[11, 5], [5, 11]], false, bestOf3, false],
    ['draws allowed: exactly n sets', [[5, 5], [5, 5]], false, { numSets: 2, draw: true }, true],
    ['draws allowed but the mode forbids them', [[5, 5]], true, { numSets: 1, draw: true }, false],
  ])('%s', (_case, sets, noDraw, configuration, complete) => {
    expect(isCompleteEncounter(sets, noDraw, configuration)).toBe(complete);
  });

  it('needs one complete encounter per configuration', () => {
    const opts = options();
    expect(isCompleteResult([[[13, 7]]], false, opts)).toBe(true);
    expect(isCompleteResult([], false, opts)).toBe(false);
    expect(isCompleteResult([[[13, 7]], [[13, 7]]], false, opts)).toBe(false);
  });
});

describe('impossibleScore', () => {
  const game = (rules: Partial<MatchConfiguration> = {}) => ({
    hasMatchConfiguration: false,
    matchConfigurations: [{ name: 'M', draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false, ...rules }],
  });
  it.each<[string, EnteredEncounter, Partial<MatchConfiguration>, string | undefined]>([
    ['a finished game', [[13, 12]], {}, undefined],
    ['a game still being entered', [[7, null]], {}, undefined],
    ['a lower score at the end of time', [[9, 7]], {}, undefined],
    ['a tie below the target, still open', [[12, 12]], {}, undefined],
    ['beyond the target', [[14, 12]], {}, 'beyondTarget'],
    ['beyond the target on the right, the left not yet entered', [[null, 14]], {}, 'beyondTarget'],
    ['level at the target without draws', [[13, 13]], {}, 'tiedAtTarget'],
    ['level at the target with draws', [[13, 13]], { draw: true }, undefined],
    ['not a whole number', [[13, 7.5]], {}, 'value'],
    ['negative', [[13, -1]], {}, 'value'],
    ['won by two: on beyond the target with a lead of two', [[14, 12]], { twoAhead: true }, undefined],
    ['won by two: beyond the target with a larger lead', [[15, 12]], { twoAhead: true }, 'beyondTarget'],
    ['won by two: level at the target is still open', [[13, 13]], { twoAhead: true }, undefined],
    ['quick entry: a set is 1 : 0', [[1, 0]], { quickEntry: true, numPoints: 7 }, undefined],
    ['quick entry: 2 is no quick-entry value', [[2, 0]], { quickEntry: true, numPoints: 7 }, 'beyondTarget'],
    ['best of three: a fourth set', [[13, 5], [5, 13], [13, 5], [13, 5]], { numSets: 2 }, 'tooManySets'],
  ])('%s', (_case, sets, rules, kind) => {
    expect(impossibleScore([sets], game(rules))?.kind).toBe(kind);
  });

  it('names the encounter and set of the fault; encounters beyond the configuration are not read', () => {
    const two = { hasMatchConfiguration: true, matchConfigurations: [game().matchConfigurations[0]!, { ...game().matchConfigurations[0]!, numPoints: 7 }] };
    expect(impossibleScore([[[13, 2]], [[7, 3], [8, 6]]], two)).toEqual({ kind: 'tooManySets', encounter: 1, sets: 1 });
    expect(impossibleScore([[[13, 2]], [[8, 6]]], two)).toEqual({ kind: 'beyondTarget', encounter: 1, set: 0, target: 7 });
    expect(impossibleScore([[[13, 2]], [[7, 6]], [[99, 99]]], two)).toBeUndefined();
  });
});

describe('pointsFromEncounters', () => {
  it.each<[string, EnteredEncounter[] | undefined, [number | undefined, number | undefined]]>([
    ['no encounters', [], [undefined, undefined]],
    ['no result at all', undefined, [undefined, undefined]],
    ['one set: the raw score', [[[13, 7]]], [13, 7]],
    ['one set with a missing value', [[[13, null]]], [13, undefined]],
    ['one encounter: the sets won', [[[11, 5], [5, 11], [11, 9]]], [2, 1]],
    ['one encounter with empty sets', [[[11, 5], [null, null]]], [1, 0]],
    ['three encounters with a drawn third', [[[13, 1]], [[1, 13]], [[5, 5]]], [2, 2]],
    ['an encounter without present sets counts for nobody', [[[13, 1]], [[null, null]]], [1, 0]],
  ])('%s', (_case, encounters, points) => {
    expect(pointsFromEncounters(encounters)).toEqual(points);
  });
});

describe('padEncounters and sameSets', () => {
  it('pads every configured encounter to its set count and drops extra ones', () => {
    const opts = options({ hasMatchConfiguration: true }, { numSets: 2 });
    opts.matchConfigurations.push({ ...opts.matchConfigurations[0]!, numSets: 1 });
    expect(padEncounters([[[13, 7], [1, 2], [3, 4]], [], [[9, 9]]], opts)).toEqual([
      [[13, 7], [1, 2], [3, 4]],
      [[null, null]],
    ]);
    expect(padEncounters(undefined, opts)).toEqual([[[null, null], [null, null]], [[null, null]]]);
  });

  it.each<[EnteredEncounter, EnteredEncounter, boolean]>([
    [[[13, 7]], [[13, 7]], true],
    [[[13, 7]], [[13, 8]], false],
    [[[13, 7]], [[13, 7], [1, 2]], false],
  ])('sameSets %j %j', (a, b, same) => {
    expect(sameSets(a, b)).toBe(same);
  });
});

describe('match sides', () => {
  it.each<[string, (number | null)[] | undefined, Side, Side]>([
    ['no points', undefined, undefined, undefined],
    ['left ahead', [13, 7], 'a', 'b'],
    ['right ahead', [2, 13], 'b', 'a'],
    ['equal points answer side 0', [5, 5], 'a', 'a'],
  ])('winner and loser: %s', (_case, points, winner, loser) => {
    const match = { entries: ['a', 'b'], points };
    expect(winnerSide(match)).toBe(winner);
    expect(loserSide(match)).toBe(loser);
  });

  it('finds the winner by member or team key', () => {
    const match = { entries: [['b', 'a'], 'c'], points: [13, 2] };
    expect(['a', 'b', 'a_b', 'c'].map((key) => isWinnerOf(match, key))).toEqual([true, true, true, false]);
  });

  it('confirms an encounter once every side has confirmed it', () => {
    const match = { entries: [['a', 'b'], 'c'], confirmations: [['b', 'c'], ['c']] };
    expect(isEncounterConfirmed(match, 0)).toBe(true);
    expect(isEncounterConfirmed(match, 1)).toBe(false);
    expect(isEncounterConfirmed({ entries: ['a', null], confirmations: [['a']] }, 0)).toBe(false);
  });

  it.each<[Side[], Parameters<typeof getMatchState>[1], string]>([
    [['a'], 'running', 'bye'],
    [[], undefined, 'bye'],
    [['a', 'b'], 'played', 'played'],
    [['a', null], 'planned', 'planned'],
    [['a', null], undefined, 'incomplete'],
    [[['p1', null], 'e2'], 'paused', 'incomplete'],
    [['a', 'b'], 'paused', 'open'],
  ])('getMatchState(%j, %s) = %s', (sides, current, state) => {
    expect(getMatchState(sides, current)).toBe(state);
  });
});

describe('a stage of three encounters and the multiple-encounters switch', () => {
  const base = options().matchConfigurations[0]!;
  const encounters: MatchConfiguration[] = [
    { ...base, name: 'Singles', numPoints: 13, numSets: 1 },
    { ...base, name: 'Doubles', numPoints: 11, numSets: 2 },
    { ...base, name: 'Triples', quickEntry: true },
  ];
  const stage = (hasMatchConfiguration: boolean) => options({ hasMatchConfiguration, matchConfigurations: encounters, byeRating: true });
  const first: EnteredEncounter[] = [[[13, 7]]];
  const all: EnteredEncounter[] = [[[13, 7]], [[5, 11], [4, 11]], [[0, 1]]];

  it.each<[string, boolean, EnteredEncounter[], boolean, object]>([
    ['off: the first encounter alone is a complete result', false, first, true, { matchesWon: 1, encounterWon: 1, encounterLost: 0, setsLost: 0, goals: 13, goalsIn: 7 }],
    ['off: encounters entered while it was on are not counted', false, all, false, { matchesWon: 1, encounterWon: 1, encounterLost: 0, setsLost: 0, goals: 13, goalsIn: 7 }],
    ['on: the first encounter alone is incomplete', true, first, false, { matchesWon: 1, encounterWon: 1, encounterLost: 0 }],
    ['on: every encounter counts', true, all, true, { matchesLost: 1, encounterWon: 1, encounterLost: 2, setsLost: 3, goals: 22, goalsIn: 30 }],
  ])('%s', (_case, switchedOn, result, complete, figures) => {
    expect(isCompleteResult(result, true, stage(switchedOn))).toBe(complete);
    expect(evaluate([played(['a', 'b'], ...result)], stage(switchedOn)).get('a')).toMatchObject(figures);
  });

  it.each<[string, boolean, number[], object, Record<string, boolean>]>([
    ['off', false, [1], { matchesWon: 1, encounterWon: 1, encounterLost: 0 }, { setsWon: false, goals: true, encounterWon: false }],
    ['on', true, [1, 2, 1], { matchesWon: 1, encounterWon: 2, encounterLost: 1 }, { setsWon: true, goals: true, encounterWon: true }],
  ])('switched %s: the result rows, a rated bye and the standings columns follow the played encounters', (_case, switchedOn, sets, bye, columns) => {
    expect(padEncounters(undefined, stage(switchedOn)).map((encounter) => encounter.length)).toEqual(sets);
    const stats: StatsMap = new Map();
    evaluateByes(stats, 1, [{ entries: ['a'] }], stage(switchedOn));
    expect(stats.get('a')).toMatchObject(bye);
    const offered = Object.fromEntries(Object.keys(columns).map((id) => [id, isColumnOffered(id as never, 'swiss', stage(switchedOn))]));
    expect(offered).toEqual(columns);
  });
});
