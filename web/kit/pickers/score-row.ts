/** Each number of the score picker takes 32 px. */
export const NUMBER_WIDTH = 32;
/** Scores this far above the regular highest one can still be picked. */
export const EXTRA_SCORES = 50;
const END_BUTTONS_WIDTH = 72;

/** The row's numbers in display order. */
export function scoreNumbers(max: number, reverse: boolean): number[] {
  const numbers = Array.from({ length: max + EXTRA_SCORES + 1 }, (_, i) => i);
  return reverse ? numbers.reverse() : numbers;
}

/** L: the row shows L + 1 numbers. */
export function visibleLimit(pickerWidth: number, max: number): number {
  const limit = Math.max(Math.floor((pickerWidth - END_BUTTONS_WIDTH) / NUMBER_WIDTH), 0);
  return Math.min(limit, max);
}

/** Position of a number in the row, counted in numbers. */
export function slotOf(number: number, max: number, reverse: boolean): number {
  return reverse ? max + EXTRA_SCORES - number : number;
}

export function highlightLeft(number: number, max: number, reverse: boolean): number {
  return NUMBER_WIDTH * slotOf(number, max, reverse) + 1;
}

const clamp = (value: number, low: number, high: number) => Math.min(Math.max(value, low), Math.max(high, low));

/** The first view shows the selected number (else `max`) at its right end. */
export function initialScrollOffset(number: number, max: number, limit: number, reverse: boolean, maxScroll: number): number {
  const target = reverse ? NUMBER_WIDTH * slotOf(number, max, true) : NUMBER_WIDTH * (number - limit);
  return clamp(target, 0, maxScroll);
}

/** An end button scrolls by half the visible numbers. */
export function steppedScrollOffset(offset: number, visibleWidth: number, direction: 1 | -1, maxScroll: number): number {
  const first = Math.round(offset / NUMBER_WIDTH);
  const step = Math.round(Math.round(visibleWidth / NUMBER_WIDTH) / 2);
  return clamp((first + direction * step) * NUMBER_WIDTH, 0, maxScroll);
}
