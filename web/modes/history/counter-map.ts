/** Numbers per key in insertion order. */
export class CounterMap<K = string> {
  private map = new Map<K, number>();

  constructor(keys: readonly K[] = [], values?: readonly number[]) {
    this.clear(keys, values);
  }

  clear(keys: readonly K[] = [], values?: readonly number[]): void {
    this.map = new Map(keys.map((key, i) => [key, values?.[i] ?? 0]));
  }

  delete(key: K): boolean {
    return this.map.delete(key);
  }

  exists(key: K): boolean {
    return this.map.has(key);
  }

  get(key: K): number | undefined {
    return this.map.get(key);
  }

  set(key: K, value: number): void {
    this.map.set(key, value);
  }

  increment(key: K, by = 1): number {
    return this.add(key, by);
  }

  decrement(key: K, by = 1): number {
    return this.add(key, -by);
  }

  incrementOrAdd(key: K, by = 1): number {
    return this.add(key, by);
  }

  decrementOrAdd(key: K, by = 1): number {
    return this.add(key, -by);
  }

  values(): number[] {
    return [...this.map.values()];
  }

  entries(): [K, number][] {
    return [...this.map.entries()];
  }

  max(): number {
    return Math.max(...this.map.values());
  }

  min(): number {
    return Math.min(...this.map.values());
  }

  /** The key with the largest value; the earliest inserted on ties. */
  highKey(): K | undefined {
    return this.extremeKey((value, best) => value > best);
  }

  /** The key with the smallest value; the earliest inserted on ties. */
  lowKey(): K | undefined {
    return this.extremeKey((value, best) => value < best);
  }

  getMap(): Map<K, number> {
    return this.map;
  }

  private add(key: K, by: number): number {
    const value = (this.map.get(key) ?? 0) + by;
    this.map.set(key, value);
    return value;
  }

  private extremeKey(better: (value: number, best: number) => boolean): K | undefined {
    let bestKey: K | undefined;
    let best = 0;
    for (const [key, value] of this.map) {
      if (bestKey === undefined || better(value, best)) {
        bestKey = key;
        best = value;
      }
    }
    return bestKey;
  }
}
