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

/** L: the row shows L + 1 numbers, all of them whole beside the end buttons. */
export function visibleLimit(pickerWidth: number, max: number): number {
  const fitting = Math.floor((pickerWidth - END_BUTTONS_WIDTH) / NUMBER_WIDTH);
  return Math.min(Math.max(fitting - 1, 0), max);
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

/** The least scroll from `offset` that shows the number whole. */
export function revealingScrollOffset(
  number: number, { max, reverse, offset, visibleWidth, maxScroll }: { max: number; reverse: boolean; offset: number; visibleWidth: number; maxScroll: number },
): number {
  const left = NUMBER_WIDTH * slotOf(number, max, reverse);
  const target = left < offset ? left : Math.max(offset, left + NUMBER_WIDTH - visibleWidth);
  return clamp(target, 0, maxScroll);
}
