import { fieldSchedule, GaloisField, primePower } from './field';
import { scheduleProblems } from './verify';

describe('finite field whist schedules', () => {
  it('does field arithmetic with x generating the units', () => {
    const field = new GaloisField(3, 2);
    const units = new Set(Array.from({ length: 8 }, (_, i) => field.generatorPower(i)));
    expect(units.size).toBe(8);
    expect(units.has(0)).toBe(false);
    for (let a = 0; a < 9; a++) {
      expect(field.add(a, field.negate(a))).toBe(0);
      for (let b = 1; b < 9; b++) {
        // Division is possible: some c gives b c = a.
        expect(Array.from({ length: 9 }, (_, c) => field.multiply(b, c))).toContain(a);
      }
    }
  });

  it.each([
    [3, 2],
    [5, 2],
    [7, 2],
    [3, 4],
  ])('builds a whist schedule over GF(%i^%i)', (p, e) => {
    const schedule = fieldSchedule(new GaloisField(p, e));
    expect(schedule.type).toBe('direct');
    expect(scheduleProblems(p ** e, schedule)).toEqual([]);
  });

  it.each([[81, [3, 4]], [49, [7, 2]], [13, [13, 1]], [2, [2, 1]], [45, undefined], [1, undefined]])('reads %i as a prime power', (n, expected) => {
    expect(primePower(n)).toEqual(expected);
  });

  it('refuses fields of other sizes', () => {
    expect(() => fieldSchedule(new GaloisField(3, 3))).toThrow('GF(27) has no whist schedule of this form: 27 is not 4k + 1');
    expect(() => new GaloisField(4, 2)).toThrow('4 is not a prime');
  });
});
