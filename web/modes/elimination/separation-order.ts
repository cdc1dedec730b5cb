import { nextPowerOfTwo } from '../core';

/** Per block width 2, 4, 8, ... below S: slots of the block already held by the group. */
export type ConflictCost = number[];

/** Keeps entries of the same preliminary group apart in a bracket, as long as possible. */
export class SeparationOrder {
  static nextPowerOfTwo(n: number): number {
    return nextPowerOfTwo(n);
  }

  /** For every first-column slot (top first) the seed index placed there; 0 is the best. */
  static createSlotLayout(size: number): number[] {
    let list = Array.from({ length: size }, (_, i) => i);
    for (let width = 1; width < size / 2; width *= 2) {
      const rest = [...list];
      list = [];
      while (rest.length > 0) {
        list.push(...rest.splice(0, width));
        list.push(...rest.splice(rest.length - width, width).reverse());
      }
    }
    const half = size / 2;
    return [...list.slice(0, half), ...list.slice(half).reverse()];
  }

  /** For every seed index its slot. */
  static createSlotOfSeed(size: number): number[] {
    const slotOfSeed: number[] = new Array<number>(size);
    SeparationOrder.createSlotLayout(size).forEach((seed, slot) => (slotOfSeed[seed] = slot));
    return slotOfSeed;
  }

  static conflictCost<G>(slotGroups: readonly (G | undefined)[], group: G, slot: number): ConflictCost {
    const cost: number[] = [];
    for (let width = 2; width < slotGroups.length; width *= 2) {
      const start = Math.floor(slot / width) * width;
      cost.push(slotGroups.slice(start, start + width).filter((held) => held === group).length);
    }
    return cost;
  }

  /** Lexicographic, the smallest block first: a first-round meeting weighs most. */
  static compareCost(a: ConflictCost, b: ConflictCost): number {
    for (let i = 0; i < Math.min(a.length, b.length); i++) {
      if (a[i] !== b[i]) return (a[i] as number) - (b[i] as number);
    }
    return a.length - b.length;
  }

  /** One ranked list from ranked groups: level by level, each entry where its group mates are farthest. */
  static createSeparationOrder<T>(groups: readonly (readonly T[])[]): T[] {
    const filled = groups.filter((group) => group.length > 0);
    const count = filled.reduce((sum, group) => sum + group.length, 0);
    if (count === 0) return [];
    const size = nextPowerOfTwo(Math.max(2, count));
    const slotOfSeed = SeparationOrder.createSlotOfSeed(size);
    const slotGroups: (number | undefined)[] = new Array<number | undefined>(size).fill(undefined);
    const latestPick = filled.map(() => -1);
    const order: T[] = [];
    const levels = Math.max(...filled.map((group) => group.length));
    for (let level = 0; level < levels; level++) {
      const candidates = filled.map((_, g) => g).filter((g) => level < (filled[g] as readonly T[]).length);
      while (candidates.length > 0) {
        const slot = slotOfSeed[order.length] as number;
        const chosen = SeparationOrder.chooseCandidate(candidates, slotGroups, slot, latestPick);
        latestPick[chosen] = order.length;
        slotGroups[slot] = chosen;
        order.push((filled[chosen] as readonly T[])[level] as T);
        candidates.splice(candidates.indexOf(chosen), 1);
      }
    }
    return order;
  }

  /** Lowest cost; on equal cost the group whose latest pick is the later seed. */
  private static chooseCandidate(
    candidates: readonly number[],
    slotGroups: readonly (number | undefined)[],
    slot: number,
    latestPick: readonly number[],
  ): number {
    let best = candidates[0] as number;
    let bestCost = SeparationOrder.conflictCost(slotGroups, best, slot);
    for (const candidate of candidates.slice(1)) {
      const cost = SeparationOrder.conflictCost(slotGroups, candidate, slot);
      const order = SeparationOrder.compareCost(cost, bestCost);
      if (order < 0 || (order === 0 && (latestPick[candidate] as number) > (latestPick[best] as number))) {
        best = candidate;
        bestCost = cost;
      }
    }
    return best;
  }
}
