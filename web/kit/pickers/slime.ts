/** The highlight's horizontal box. */
export interface SlimeBox {
  left: number;
  width: number;
}

export type SlimeEasing = 'ease-in' | 'linear' | 'ease-out';

export interface SlimeStep {
  left?: number;
  width?: number;
  duration: number;
  easing: SlimeEasing;
}

/** Quartic curves for the stretch and the snap. */
export const SLIME_EASING: Record<SlimeEasing, string> = {
  'ease-in': 'cubic-bezier(0.895, 0.03, 0.685, 0.22)',
  linear: 'linear',
  'ease-out': 'cubic-bezier(0.165, 0.84, 0.44, 1)',
};

/**
 * The highlight stretches towards the new box, pulls its tail after it and settles: the leading
 * edge runs ahead by 60 % of the way first.
 */
export function slimeSteps(from: SlimeBox, to: SlimeBox): SlimeStep[] {
  const { left: x0, width: w0 } = from;
  const { left: x1, width: w1 } = to;
  if (x1 >= x0) {
    const r = x0 + (x1 + w1 - (x0 + w0)) * 0.6;
    const a = x1 - r + w1;
    return [
      { width: a, duration: 100, easing: 'ease-in' },
      { left: x1 - a + w1, duration: 50, easing: 'linear' },
      { left: x1, width: w1, duration: 150, easing: 'ease-out' },
    ];
  }
  const r = x1 + (x0 + w0 - (x1 + w1)) * 0.6;
  const a = x0 - r + w0;
  return [
    { left: r, width: a, duration: 100, easing: 'ease-in' },
    { left: x1, duration: 50, easing: 'linear' },
    { width: w1, duration: 150, easing: 'ease-out' },
  ];
}
