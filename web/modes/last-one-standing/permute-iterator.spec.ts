import { permuteIterator } from './permute-iterator';

describe('permuteIterator', () => {
  it('starts with the list itself and visits every permutation once', () => {
    const seen = Array.from(permuteIterator(['a', 'b', 'c', 'd']), (order) => order.join(''));
    expect(seen[0]).toBe('abcd');
    expect(seen.slice(0, 6)).toEqual(['abcd', 'bacd', 'cabd', 'acbd', 'bcad', 'cbad']);
    expect(new Set(seen).size).toBe(24);
    expect([...permuteIterator([])]).toHaveLength(1);
  });
});
