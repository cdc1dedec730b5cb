/**
 * The permutations of a list in the order of Heap's algorithm (iterative form), the list itself first.
 * Every permutation is the same list rearranged in place; copy what must be kept.
 */
export function* permuteIterator<T>(list: T[]): Generator<T[]> {
  const counters = new Array<number>(list.length).fill(0);
  yield list;
  let i = 1;
  while (i < list.length) {
    const counter = counters[i] as number;
    if (counter < i) {
      const j = i % 2 === 0 ? 0 : counter;
      [list[j], list[i]] = [list[i] as T, list[j] as T];
      yield list;
      counters[i] = counter + 1;
      i = 1;
    } else {
      counters[i] = 0;
      i++;
    }
  }
}
