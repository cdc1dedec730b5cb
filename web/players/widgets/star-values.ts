const INSET = 10;

/** Star i of the shown value: full, half or empty. */
export function starKind(index: number, value: number): 'full' | 'half' | 'empty' {
  if (index <= Math.floor(value)) return 'full';
  return index - 0.5 <= value ? 'half' : 'empty';
}

/** The value under a pointer at `x` over a star box, 10 px inset on both sides, rounded up to a half or whole star. */
export function ratingAt(x: number, box: { left: number; width: number }, { maxStars, allowHalfStar }: { maxStars: number; allowHalfStar: boolean }): number {
  const raw = ((x - box.left - INSET) / (box.width - 2 * INSET)) * maxStars;
  const step = allowHalfStar ? 2 : 1;
  // A rounding error of the division must not push the value up a step.
  const rounded = Math.ceil(raw * step - 1e-9) / step;
  return Math.min(maxStars, Math.max(0, rounded));
}
