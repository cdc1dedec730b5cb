import { CounterMap } from './counter-map';
import { PairMatrix } from './pair-matrix';

describe('CounterMap', () => {
  it('keeps insertion order and finds the earliest key of an extreme value', () => {
    const counts = new CounterMap(['a', 'b', 'c', 'd'], [3, 1, 3, 1]);
    expect(counts.lowKey()).toBe('b');
    expect(counts.highKey()).toBe('a');
    expect(counts.increment('d', 5)).toBe(6);
    expect(counts.decrement('a')).toBe(2);
    expect(counts.incrementOrAdd('e', 2)).toBe(2);
    expect(counts.decrementOrAdd('f')).toBe(-1);
    expect(counts.entries()).toEqual([['a', 2], ['b', 1], ['c', 3], ['d', 6], ['e', 2], ['f', -1]]);
    expect([counts.max(), counts.min()]).toEqual([6, -1]);
    expect(counts.delete('f')).toBe(true);
    expect(counts.exists('f')).toBe(false);
    counts.clear(['x']);
    expect(counts.values()).toEqual([0]);
  });
});

describe('PairMatrix', () => {
  it('keeps counts symmetric over its ids', () => {
    const matrix = new PairMatrix(['a', 'b', 'c']);
    matrix.increment('a', 'c');
    matrix.increment('c', 'a');
    matrix.set('b', 'b', 4);
    expect(matrix.get('a', 'c')).toBe(2);
    expect(Array.from(matrix.getRow('c'))).toEqual([2, 0, 0]);
    expect(Array.from(matrix.getRow('b'))).toEqual([0, 4, 0]);
    expect(Array.from(matrix.getRow('z'))).toEqual([]);
    expect(matrix.exists('a', 'b')).toBe(true);
    expect(matrix.exists('a', 'z')).toBe(false);
    expect(() => matrix.get('a', 'z')).toThrow('Entry z is not in the matrix');
    matrix.clear(['a']);
    expect(Array.from(matrix.getRow('a'))).toEqual([0]);
  });
});
