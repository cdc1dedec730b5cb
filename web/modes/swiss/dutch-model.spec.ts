import { buildDutchModel, dutchDev } from './dutch-model';

describe('buildDutchModel', () => {
  // Score groups a-c (4 half points), d-e (2), f-g (0); odd groups borrow the best of the next one.
  const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g'];
  const hp = new Map(ids.map((id, i) => [id, [4, 4, 4, 2, 2, 0, 0][i] as number]));
  const pos = new Map(ids.map((id, i) => [id, i]));
  const model = buildDutchModel([...ids].reverse(), hp, pos);

  it('cuts the pool into score groups that are even where they can be', () => {
    const blocks = ids.map((id) => model.entries.get(id));
    expect(blocks.map((e) => [e?.blockIndex, e?.rankInBlock, e?.blockSize])).toEqual([
      [0, 0, 4],
      [0, 1, 4],
      [0, 2, 4],
      [0, 3, 4],
      [1, 0, 2],
      [1, 1, 2],
      [2, 0, 1],
    ]);
    expect(model.poolSize).toBe(7);
  });

  it.each([
    ['a', 'c', 0],
    ['b', 'd', 0],
    ['a', 'b', 1],
    ['a', 'd', 1],
    ['e', 'f', 0],
    ['a', 'e', 7 + 4],
    ['g', 'f', 7 + 1],
  ])('dutchDev(%s, %s) = %i', (a, b, expected) => {
    expect(dutchDev(model, a, b)).toBe(expected);
    expect(dutchDev(model, b, a)).toBe(expected);
  });

  it('refuses an entry outside the pool', () => {
    expect(() => dutchDev(model, 'a', 'z')).toThrow(
      'dutchDev: entry is not part of the model pool',
    );
  });
});
