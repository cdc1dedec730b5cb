import { NumberChoices } from './number-choices';

describe('NumberChoices', () => {
  it('holds only the bound value until built, then the whole range once', () => {
    const choices = new NumberChoices();
    choices.follow(7);
    expect(choices.list).toEqual([7]);
    choices.follow(9);
    expect(choices.list).toEqual([9]);

    expect(choices.build(undefined, 1, 4, 9)).toBeUndefined();
    expect(choices.list).toEqual([1, 2, 3, 4]);
    const built = choices.list;
    choices.build([], 1, 4, 2);
    expect(choices.list).toBe(built);
    // A full list no longer follows the value.
    choices.follow(12);
    expect(choices.list).toEqual([1, 2, 3, 4]);
  });

  it.each([0, null, ''])('an empty list does not take %j', (value) => {
    const choices = new NumberChoices();
    choices.follow(value);
    expect(choices.list).toEqual([]);
  });

  it('explicit options replace a bound value they lack by their first', () => {
    const choices = new NumberChoices();
    choices.follow(4);
    expect(choices.build([3, 5], 1, 100, 4)).toBe(3);
    expect(choices.list).toEqual([3, 5]);
    expect(choices.build([3, 5], 1, 100, 5)).toBeUndefined();
    expect(choices.build([2, 6], 1, 100, 5)).toBe(2);
    expect(choices.list).toEqual([2, 6]);
  });
});
