import { fittedFontSize } from './text-fit';

/** A text whose height grows with its size: it fits up to `limit`. */
const fitsUpTo = (limit: number) => (size: number) => size <= limit;
const box = { width: 300, height: 80 };

describe('fittedFontSize', () => {
  it.each<[string, Parameters<typeof fittedFontSize>[0], number, number]>([
    ['fixed keeps the font size', { mode: 'fixed', fontSize: 24, current: 10, box }, 5, 24],
    ['shrink keeps a size that fits', { mode: 'shrink', fontSize: 24, current: 24, box }, 40, 24],
    ['shrink takes the largest size that fits', { mode: 'shrink', fontSize: 48, current: 48, box }, 31, 31],
    ['shrink never goes below 6, even when 6 does not fit', { mode: 'shrink', fontSize: 48, current: 48, box }, 3, 6],
    ['fill starts at the box height', { mode: 'fill', fontSize: 24, current: 24, box }, 200, 80],
    ['fill settles on the largest size that fits', { mode: 'fill', fontSize: 24, current: 24, box }, 57, 57],
    ['a box not laid out keeps the current size', { mode: 'shrink', fontSize: 24, current: 17, box: { width: 0, height: 80 } }, 5, 17],
  ])('%s', (_case, input, limit, size) => {
    expect(fittedFontSize(input, fitsUpTo(limit))).toBe(size);
  });
});
