export const SMALLEST_FONT_SIZE = 6;

export type FitMode = 'fixed' | 'shrink' | 'fill';

export interface FitBox {
  width: number;
  height: number;
}

/**
 * The applied font size: `fixed` keeps `fontSize`; `shrink` the largest size up to it that fits;
 * `fill` the largest up to the box height. A box not laid out yet keeps the current size.
 */
export function fittedFontSize(
  { mode, fontSize, current, box }: { mode: FitMode; fontSize: number; current: number; box: FitBox },
  fits: (size: number) => boolean,
): number {
  if (mode === 'fixed') return fontSize;
  if (box.width === 0 || box.height === 0) return current;
  const start = mode === 'fill' ? Math.max(SMALLEST_FONT_SIZE, box.height) : fontSize;
  if (fits(start)) return start;
  let low = SMALLEST_FONT_SIZE;
  let high = start;
  while (high - low > 1) {
    const mid = Math.floor((low + high) / 2);
    if (fits(mid)) low = mid;
    else high = mid;
  }
  return low;
}
