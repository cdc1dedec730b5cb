export type DurationFormat = 'letter' | 'clock';

export interface DurationPart {
  value: number;
  unit: 'd' | 'h' | 'm' | 's';
  title: string;
}

const UNITS: [DurationPart['unit'], string][] = [
  ['d', 'Days'],
  ['h', 'Hours'],
  ['m', 'Minutes'],
  ['s', 'Seconds'],
];

/**
 * Elapsed time in parts, rounded up to 5 s, from the first part above zero (seconds always count).
 * A start ahead of this machine's clock counts as just started.
 */
export function durationParts(elapsedMs: number): DurationPart[] {
  const s = 5 * Math.ceil(Math.max(0, elapsedMs) / 1000 / 5);
  const values = [Math.floor(s / 86_400), Math.floor(s / 3_600) % 24, Math.floor(s / 60) % 60, s % 60];
  const first = values.findIndex((value, index) => value > 0 || index === 3);
  return values.slice(first).map((value, index) => ({ value, unit: UNITS[first + index]![0], title: UNITS[first + index]![1] }));
}

/** `clock`: 00:25, 01:05, 01:02:05; a single part gets a 0 in front. */
export function clockText(parts: readonly DurationPart[]): string {
  const values = parts.map((part) => part.value);
  if (values.length === 1) values.unshift(0);
  return values.map((value) => String(value).padStart(2, '0')).join(':');
}

/** `letter`: at most the first two parts, such as 1m 5s. */
export function letterParts(parts: readonly DurationPart[]): DurationPart[] {
  return parts.slice(0, 2);
}
