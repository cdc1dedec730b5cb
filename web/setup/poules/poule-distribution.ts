import { isValidPoulesEntryCount, PoulesService } from '../../modes/poules';

/** Every advancing count that poules of 3 and 4 can hold, up to the number ranked. */
export function validCounts(ranked: number): number[] {
  return Array.from({ length: Math.max(0, ranked - 2) }, (_, i) => i + 3).filter(isValidPoulesEntryCount);
}

/** The largest valid count: everyone ranked, or 4 of exactly 5. */
export function defaultCount(ranked: number): number {
  return validCounts(ranked).at(-1) ?? 0;
}

/** The best `count` dealt by the snake draw; nothing when the count cannot be dealt. */
export function dealPoules<T>(ranked: readonly T[], count: number): T[][] {
  if (!isValidPoulesEntryCount(count) || count > ranked.length) return [];
  return PoulesService.snakeDistribution(ranked.slice(0, count));
}

/** "1 × 4, 2 × 3" for 10 entries; empty for a count that cannot be dealt. */
export function pouleStructure(count: number): string {
  if (!isValidPoulesEntryCount(count)) return '';
  const sizes = PoulesService.calculatePouleSizes(count);
  return [4, 3]
    .map((size) => [sizes.filter((s) => s === size).length, size] as const)
    .filter(([number]) => number > 0)
    .map(([number, size]) => `${number} \u00d7 ${size}`)
    .join(', ');
}

export const poulesValid = (poules: readonly (readonly unknown[])[]): boolean =>
  poules.length > 0 && poules.every((poule) => poule.length === 3 || poule.length === 4);

/** Moves an item within a poule or into another one at the drop position; returns fresh lists. */
export function movePouleItem<T>(poules: readonly T[][], from: { poule: number; index: number }, to: { poule: number; index: number }): T[][] {
  const next = poules.map((poule) => [...poule]);
  const source = next[from.poule]!;
  const target = next[to.poule]!;
  const [item] = source.splice(Math.min(Math.max(from.index, 0), source.length - 1), 1);
  if (item === undefined) return next;
  target.splice(Math.min(Math.max(to.index, 0), target.length), 0, item);
  return next;
}
