import { InvalidPoulesEntryCountError, type Seed, type Side } from '../core';
import { EliminationSeeding } from '../elimination';

export type FinalsKind = 'principale' | 'complementaire';

export const FINALS_KIND_LABEL_KEYS: Readonly<Record<FinalsKind, string>> = {
  principale: 'COMMON-POULES-PRINCIPALE',
  complementaire: 'COMMON-POULES-COMPLEMENTAIRE',
};

/** n entries fit poules of 3 and 4: true for 3, 4 and every n from 6 on. */
export function isValidPoulesEntryCount(n: number): boolean {
  const poules = Math.ceil(n / 4);
  return n >= 3 && 4 * poules - n <= poules;
}

/** [poule index, place index] read in turn for the finals, per number of poules. */
const FINALS_ORDER: Readonly<Record<number, readonly (readonly [number, number])[]>> = {
  2: [[0, 0], [1, 0], [0, 1], [1, 1]],
  3: [[0, 0], [1, 0], [2, 0], [2, 1], [1, 1], [0, 1]],
  4: [[0, 0], [3, 0], [1, 0], [2, 0], [1, 1], [2, 1], [0, 1], [3, 1]],
};

export class PoulesService {
  /** Four rows of p ranks, dealt forwards, backwards, forwards, backwards; the short poules come first. */
  static snakeDistribution<T>(ranked: readonly T[]): T[][] {
    const n = ranked.length;
    if (!isValidPoulesEntryCount(n)) throw new InvalidPoulesEntryCountError(n);
    const count = Math.ceil(n / 4);
    const poules: T[][] = Array.from({ length: count }, () => []);
    for (let row = 0; row < 4; row++) {
      for (let i = 0; i < count; i++) {
        const rank = row * count + i;
        if (rank >= n) continue;
        (poules[row % 2 === 0 ? i : count - 1 - i] as T[]).push(ranked[rank] as T);
      }
    }
    return poules;
  }

  static calculatePouleSizes(n: number): number[] {
    return PoulesService.snakeDistribution(Array.from({ length: n }, (_, i) => i)).map((poule) => poule.length);
  }

  static pouleName(index: number): string {
    return String.fromCharCode(65 + index);
  }

  static createPouleSeed(entries: readonly Side[]): Seed {
    if (entries.length < 3 || entries.length > 4) {
      throw new Error('Invalid poule size: expected 3 or 4 entries, got ' + entries.length);
    }
    return EliminationSeeding.createFromTable(entries);
  }

  /** The ranked list of the finals from the places of 2, 3 or 4 poules; nothing for other counts. */
  static createFinalsOrder(poulePlaces: readonly (readonly Side[])[], kind: FinalsKind): Side[] | undefined {
    const order = FINALS_ORDER[poulePlaces.length];
    if (!order) return undefined;
    const offset = kind === 'principale' ? 0 : 2;
    return order.map(([poule, place]) => poulePlaces[poule]?.[offset + place] ?? null);
  }
}
