import { TestBed } from '@angular/core/testing';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import type { MatchConfiguration } from '../../modes/core';
import type { MatchState } from '../../store/records/entities';
import { checkOtherSide, quickChoiceOf, quickSetOf, setPoints, type Points, type SetPair } from './completion-rules';
import { ResultEntryModel, type SaveDecision } from './result-entry-model';
import { SetQuickEntryComponent } from './set-quick-entry.component';
import { TypedNumber } from './typed-number';

function config(overrides: Partial<MatchConfiguration> = {}): MatchConfiguration {
  return { name: 'Match', numSets: 1, numPoints: 13, draw: false, twoAhead: false, quickEntry: false, ...overrides };
}

/** Options that play every one of the encounters given. */
const playing = (configurations: MatchConfiguration[]) => ({ hasMatchConfiguration: true, matchConfigurations: configurations });

describe('completing the other side of a set', () => {
  it.each<[string, Partial<MatchConfiguration>, Points, number, Points]>([
    ['a lower pick gives the other side the target', {}, null, 7, 13],
    ['one below the target is a draw where draws are allowed', { draw: true }, null, 12, 12],
    ['one below the target without draws loses to the target', {}, null, 12, 13],
    ['the target itself leaves the other side open', {}, null, 13, null],
    ['two ahead: one below the target still loses to the target', { numPoints: 11, twoAhead: true }, null, 10, 11],
    ['two ahead: a low pick still loses to the target', { numPoints: 11, twoAhead: true }, null, 4, 11],
    ['two ahead: a pick beyond the target wins by two', { numPoints: 11, twoAhead: true }, null, 14, 12],
    ['two ahead: the target itself leaves the other side open', { numPoints: 11, twoAhead: true }, null, 11, null],
    ['beyond the target without two ahead leaves the other side open', { numPoints: 11 }, null, 15, null],
    ['an entered value is never changed', { numPoints: 11, twoAhead: true }, 3, 10, 3],
    ['an entered 0 is kept too', {}, 0, 5, 0],
    ['quick entry plays to 1: 0 loses to 1', { quickEntry: true }, null, 0, 1],
    ['quick entry with draws: 0 is a draw', { quickEntry: true, draw: true }, null, 0, 0],
  ])('%s', (_case, overrides, other, picked, expected) => {
    expect(checkOtherSide(other, picked, config(overrides))).toBe(expected);
  });

  it('fills the side that was not picked, on either side', () => {
    expect(setPoints([null, null], 0, 7, config())).toEqual([7, 13]);
    expect(setPoints([null, null], 1, 7, config())).toEqual([13, 7]);
    expect(setPoints([13, 4], 1, 9, config())).toEqual([13, 9]);
  });
});

describe('the sets of an encounter while a result is entered', () => {
  const bestOfThree = config({ numSets: 2 });

  it('adds a third set after one set each and drops it once the second set decides', () => {
    const model = new ResultEntryModel(playing([bestOfThree]), []);
    expect(model.encounters[0]).toHaveLength(2);
    model.setPoints(0, 0, [13, 5]);
    model.setPoints(0, 1, [5, 13]);
    expect(model.encounters[0]).toEqual([[13, 5], [5, 13], [null, null]]);
    model.setPoints(0, 1, [13, 5]);
    expect(model.encounters[0]).toEqual([[13, 5], [13, 5]]);
  });

  it('adds no set after a tied set: a tie counts for nobody', () => {
    const model = new ResultEntryModel(playing([bestOfThree]), []);
    model.setPoints(0, 0, [13, 5]);
    model.setPoints(0, 1, [9, 9]);
    expect(model.encounters[0]).toEqual([[13, 5], [9, 9]]);
    expect(model.result()).toEqual([1, 0]);
  });

  it('keeps the number of sets where draws are allowed', () => {
    const model = new ResultEntryModel(playing([config({ numSets: 2, draw: true })]), []);
    model.setPoints(0, 0, [13, 5]);
    model.setPoints(0, 1, [5, 13]);
    expect(model.encounters[0]).toHaveLength(2);
  });

  it('refuses a set of an encounter without a configuration and stores nothing', () => {
    const model = new ResultEntryModel(playing([config()]), []);
    expect(() => model.setPoints(1, 0, [13, 1])).toThrow('No config found for encounter 1');
    expect(model.encounters).toEqual([[[null, null]]]);
  });

  it.each<[string, MatchConfiguration[], SetPair[][], [number | undefined, number | undefined]]>([
    ['one empty set shows no values', [config()], [], [undefined, undefined]],
    ['several empty sets show 0 : 0', [bestOfThree], [], [0, 0]],
    ['one set shows its points', [config()], [[[13, 7]]], [13, 7]],
    ['several sets show the sets won', [bestOfThree], [[[13, 7], [3, 13], [13, 1]]], [2, 1]],
    ['two encounters, one won by each side', [config(), config()], [[[13, 7]], [[2, 13]]], [1, 1]],
  ])('header: %s', (_case, configurations, stored, expected) => {
    expect(new ResultEntryModel(playing(configurations), stored as never).result()).toEqual(expected);
  });
});

describe('what saving does with the entered result', () => {
  it.each<[string, MatchConfiguration[], SetPair[][], MatchState, boolean, SaveDecision]>([
    ['a won set finishes the match', [config()], [[[13, 7]]], 'running', false, 'complete'],
    ['a missing set is saved and reported incomplete', [config({ numSets: 2 })], [[[13, 7]]], 'running', false, 'incomplete'],
    ['a missing value is incomplete', [config()], [[[13, null]]], 'open', false, 'incomplete'],
    ['a tie without draws is incomplete', [config()], [[[12, 12]]], 'running', true, 'incomplete'],
    ['a tie where the set and the mode allow draws is complete', [config({ draw: true })], [[[12, 12]]], 'running', true, 'complete'],
    ['a tie for a played match is refused', [config()], [[[12, 12]]], 'played', false, 'refused'],
    ['beyond the target is not saved', [config()], [[[14, 12]]], 'running', false, { impossible: { kind: 'beyondTarget', target: 13, encounter: 0, set: 0 } }],
    ['level at the target without draws is not saved', [config()], [[[13, 13]]], 'running', false, { impossible: { kind: 'tiedAtTarget', target: 13, encounter: 0, set: 0 } }],
    ['sets missing for a played match are refused', [config({ numSets: 2 })], [[[13, 7]]], 'played', false, 'refused'],
    ['a complete correction of a played match is saved', [config()], [[[5, 13]]], 'played', false, 'complete'],
    ['quick entry: a winner is complete', [config({ quickEntry: true })], [[[0, 1]]], 'running', false, 'complete'],
    ['quick entry: a draw where allowed is complete', [config({ quickEntry: true, draw: true })], [[[1, 1]]], 'running', true, 'complete'],
    ['quick entry: nothing chosen is incomplete', [config({ quickEntry: true })], [[[null, null]]], 'running', false, 'incomplete'],
  ])('%s', (_case, configurations, stored, state, drawAllowed, decision) => {
    expect(new ResultEntryModel(playing(configurations), stored as never).decide(state, drawAllowed)).toEqual(decision);
  });
});

describe('quick entry', () => {
  it.each<[SetPair, ReturnType<typeof quickChoiceOf>]>([
    [[null, null], undefined],
    [[0, 0], undefined],
    [[1, 0], 'left'],
    [[0, 1], 'right'],
    [[1, 1], 'draw'],
  ])('the set %j shows %s', (set, choice) => {
    expect(quickChoiceOf(set)).toBe(choice);
  });

  it('turns a choice into its set', () => {
    expect([quickSetOf('left'), quickSetOf('right'), quickSetOf('draw')]).toEqual([[1, 0], [0, 1], [1, 1]]);
  });

  it('writes the middle choice in the language chosen after it opened', async () => {
    TestBed.configureTestingModule({ providers: [provideTranslateService()] });
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('en', { 'COMMON-DRAW': 'Draw' });
    translate.setTranslation('de', { 'COMMON-DRAW': 'Unentschieden' });
    await firstValueFrom(translate.use('en'));
    const fixture = TestBed.createComponent(SetQuickEntryComponent);
    fixture.componentRef.setInput('set', [null, null]);
    fixture.componentRef.setInput('config', config({ quickEntry: true, draw: true }));
    fixture.componentRef.setInput('entries', ['A', 'B']);
    const middle = () => fixture.componentInstance.items()[1]!.label;
    expect(middle()).toBe('Draw');
    await firstValueFrom(translate.use('de'));
    expect(middle()).toBe('Unentschieden');
  });
});

describe('numbers typed on a points picker', () => {
  it('reads quick digits on one side as one number, and starts again after a pause, on the other side or beyond the limit', () => {
    let now = 0;
    const typed = new TypedNumber(() => now);
    const value = (key: string, side: 0 | 1) => {
      now += 200;
      const result = typed.type(key, 63, side);
      return result && [result.value, result.started];
    };
    expect(value('1', 0)).toEqual([1, true]);
    expect(value('3', 0)).toEqual([13, false]);
    expect(value('7', 0)).toEqual([7, true]); // 137 is beyond what the picker offers
    expect(value('5', 1)).toEqual([5, true]);
    now += 1500;
    expect(value('2', 1)).toEqual([2, true]);
    expect(value('Enter', 1)).toBeUndefined();
  });
});
