import { getViewFromStage } from '../discipline/stage-view';
import { dropThirdPlaceRows, interleave, roundListLines } from './round-list.component';
import { matchStateEditable } from './match-state';

describe('round rows', () => {
  it('lists the first match of every poule, then the second of every poule', () => {
    expect(interleave([['p1a', 'p1b', 'p1c'], ['p2a', 'p2b']])).toEqual(['p1a', 'p2a', 'p1b', 'p2b', 'p1c']);
  });

  it.each([
    ['marks the last row newest', false, [false, true]],
    ['marks the first row newest when rounds are listed newest first', true, [true, false]],
  ])('lines: %s; a header before its matches, the last match ends the card', (_case, reverseRoundOrder, newest) => {
    const lines = roundListLines([['r1'], ['r2']], [['m1', 'm2'], []], { reverseRoundOrder });
    expect(lines).toEqual([
      { kind: 'round', key: 'round:r1', roundIds: ['r1'], isLast: newest[0], empty: false },
      { kind: 'match', key: 'match:m1', matchId: 'm1', lastRow: false },
      { kind: 'match', key: 'match:m2', matchId: 'm2', lastRow: true },
      { kind: 'round', key: 'round:r2', roundIds: ['r2'], isLast: newest[1], empty: true },
    ]);
  });

  it.each<[string, string[][], string[], string[][]]>([
    ['drops the third-place row when no tree plays it', [['semi'], ['third'], ['final']], [], [['semi'], ['final']]],
    ['keeps it when the tree plays it', [['semi'], ['third'], ['final']], ['third'], [['semi'], ['third'], ['final']]],
    ['decides per tree', [['s1', 's2'], ['t1', 't2'], ['f1', 'f2']], ['t2'], [['s1', 's2'], ['t2'], ['f1', 'f2']]],
    ['never drops the only row of a one-row bracket', [['final']], [], [['final']]],
  ])('%s', (_case, rows, playing, expected) => {
    expect(dropThirdPlaceRows(rows, (roundId) => playing.includes(roundId))).toEqual(expected);
  });

  it.each<[string, boolean]>([
    ['bye', false], ['incomplete', false], ['open', true], ['running', true], ['played', true], ['paused', true],
  ])('a %s match can be edited: %s', (state, editable) => {
    expect(matchStateEditable({ state: state as never })).toBe(editable);
  });
});

describe('the view of a stage', () => {
  it.each<[string, string, string | undefined, string]>([
    ['group creation always edits groups', 'group-creation', 'main', 'edit-groups'],
    ['groups are edited only during group creation', 'running', 'edit-groups', 'main'],
    ['a requested view is kept', 'running', 'create-elimination', 'create-elimination'],
    ['a running stage opens its main view', 'running', undefined, 'main'],
    ['a ready stage opens its main view', 'ready', undefined, 'main'],
    ['a planned stage edits its groups', 'planned', undefined, 'edit-groups'],
  ])('%s', (_case, state, requested, view) => {
    expect(getViewFromStage({ state: state as never }, requested)).toBe(view);
  });
});
