import type { MatchSide, MatchState } from '../../store/records/entities';
import { hasCompleteSides, isCompleteSide, isResultEditable, showsCourtOfState } from './match-functions';

describe('match functions', () => {
  it.each<[MatchState, boolean]>([
    ['open', true],
    ['played', true],
    ['running', true],
    ['bye', false],
    ['incomplete', false],
  ])('a %s match is editable: %s', (state, editable) => {
    expect(isResultEditable(state)).toBe(editable);
  });

  it.each<[MatchSide | undefined, boolean]>([
    ['e1', true],
    [null, false],
    [undefined, false],
    [['p1', 'p2'], true],
    [['p1', null], false],
    [[], false],
  ])('side %o is complete: %s', (side, complete) => {
    expect(isCompleteSide(side)).toBe(complete);
  });

  it.each<[MatchSide[], boolean]>([
    [['a', 'b'], true],
    [['a'], false],
    [['a', null], false],
    [[['p1', 'p2'], ['p3', 'p4']], true],
    [[['p1', 'p2'], ['p3', null]], false],
  ])('sides %o are complete: %s', (entries, complete) => {
    expect(hasCompleteSides({ entries })).toBe(complete);
  });

  it.each<[MatchState, boolean, boolean]>([
    ['running', false, true],
    ['planned', true, true],
    ['planned', false, false],
    ['played', true, false],
    ['paused', true, false],
  ])('a %s match with unannounced %s shows its court: %s', (state, unannounced, shows) => {
    expect(showsCourtOfState(state, unannounced)).toBe(shows);
  });
});
