import { initialScrollOffset, highlightLeft, revealingScrollOffset, scoreNumbers, visibleLimit } from './score-row';
import { slimeSteps } from './slime';

describe('slime movement', () => {
  it('stretches right, pulls the tail and settles', () => {
    // r = 1 + (97 + 30 - 31) * 0.6 = 58.6, a = 97 - 58.6 + 30 = 68.4
    const steps = slimeSteps({ left: 1, width: 30 }, { left: 97, width: 30 });
    expect(steps.map((step) => step.duration)).toEqual([100, 50, 150]);
    expect(steps[0]!.width).toBeCloseTo(68.4);
    expect(steps[1]!.left).toBeCloseTo(58.6);
    expect(steps[2]).toMatchObject({ left: 97, width: 30, easing: 'ease-out' });
  });

  it('stretches left with the leading edge first', () => {
    // r = 1 + (127 - 31) * 0.6 = 58.6, a = 97 - 58.6 + 30 = 68.4
    const steps = slimeSteps({ left: 97, width: 30 }, { left: 1, width: 30 });
    expect(steps[0]!.left).toBeCloseTo(58.6);
    expect(steps[0]!.width).toBeCloseTo(68.4);
    expect(steps[1]).toMatchObject({ left: 1 });
    expect(steps[2]).toMatchObject({ width: 30, easing: 'ease-out' });
  });
});

describe('score row', () => {
  it('offers 50 scores above the highest regular one, descending when reversed', () => {
    expect(scoreNumbers(13, false)).toHaveLength(64);
    expect(scoreNumbers(13, false).at(-1)).toBe(63);
    expect(scoreNumbers(13, true).slice(0, 2)).toEqual([63, 62]);
  });

  it.each([
    [200, 13, 3],
    [360, 13, 8],
    [391, 13, 8],
    [72, 13, 0],
    [10, 13, 0],
    [1000, 13, 13],
  ])('a %s px picker with max %s shows L = %s', (width, max, limit) => {
    expect(visibleLimit(width, max)).toBe(limit);
  });

  it('places the highlight by the number, mirrored when descending', () => {
    expect(highlightLeft(13, 13, false)).toBe(417);
    expect(highlightLeft(63, 13, true)).toBe(1);
  });

  it.each([
    [7, false, 96],
    [2, false, 0],
    [63, false, 1000], // 1888, clamped to the row
    [13, true, 1000], // 1600, clamped to the row
    [60, true, 96],
  ])('first scrolls to %s (reversed %s) at %s', (number, reverse, offset) => {
    expect(initialScrollOffset(number, 13, 4, reverse, 1000)).toBe(offset);
  });

  it.each([
    ['in view', 5, false, 96, 96],
    ['right of the view', 10, false, 96, 192],
    ['left of the view', 1, false, 96, 32],
    ['right of the view, reversed', 55, true, 0, 128],
  ])('scrolls as little as shows a number %s', (_case, number, reverse, offset, expected) => {
    expect(revealingScrollOffset(number, { max: 13, reverse, offset, visibleWidth: 160, maxScroll: 2000 })).toBe(expected);
  });
});
