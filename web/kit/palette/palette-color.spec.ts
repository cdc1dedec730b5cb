import { bucketColorAt, isPaletteColor, leastUsedTagColor, markColors, tagColors } from './palette-color';

describe('palette orders', () => {
  it('gives a new bucket the colour of its position, starting again after the ninth', () => {
    expect([0, 8, 9, 13].map(bucketColorAt)).toEqual(['yellow', 'grey', 'yellow', 'petrol']);
  });

  it.each([
    ['no tags yet', [], 'lila'],
    ['every colour used once', tagColors(), 'lila'],
    ['lila used twice, the others once', [...tagColors(), 'lila'], 'turquise'],
    ['only yellow unused', tagColors().filter((color) => color !== 'yellow'), 'yellow'],
    ['unknown colours ignored', ['pink', 'lila'], 'turquise'],
  ])('gives a new tag the least-used colour: %s', (_case, used, expected) => {
    expect(leastUsedTagColor(used)).toBe(expected);
  });

  it('hands out copies of the orders and knows its own names only', () => {
    markColors().reverse();
    expect(markColors()[0]).toBe('yellow');
    expect(['lila', 'purple', 'toString'].map(isPaletteColor)).toEqual([true, false, false]);
  });
});
