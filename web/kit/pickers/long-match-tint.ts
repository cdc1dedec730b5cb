/** A match's start as milliseconds; undefined for anything that names no moment after the epoch. */
export function startMillis(start: unknown): number | undefined {
  let ms: number | undefined;
  if (start instanceof Date) ms = start.getTime();
  else if (typeof start === 'number') ms = start;
  else if (typeof start === 'string') ms = Date.parse(start);
  return ms !== undefined && Number.isFinite(ms) && ms > 0 ? ms : undefined;
}

export interface LongMatchLimits {
  averageMatchDuration: number;
  thresholdMinutes: number;
  /** Seconds from the limit to the full tint. */
  transitionDuration: number;
}

export const MAX_TINT_OPACITY = 0.4;

/** The tint's opacity: none up to average plus threshold, then rising linearly to 0.4. */
export function longMatchOpacity(elapsedMs: number, limits: LongMatchLimits): number {
  const limit = limits.averageMatchDuration + limits.thresholdMinutes * 60_000;
  if (elapsedMs <= limit) return 0;
  const ramp = Math.min(1, (elapsedMs - limit) / (limits.transitionDuration * 1000));
  return Math.round(ramp * MAX_TINT_OPACITY * 1000) / 1000;
}

/** The ramp is updated in 60 steps. */
export function tintUpdateInterval(transitionDuration: number): number {
  return transitionDuration / 0.06;
}
