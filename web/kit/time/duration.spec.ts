import { clockText, durationParts, letterParts } from './duration';

describe('durations', () => {
  it.each<[number, string, string]>([
    [0, '00:00', '0s'],
    [4_000, '00:05', '5s'],
    [25_000, '00:25', '25s'],
    [65_000, '01:05', '1m 5s'],
    [3_725_000, '01:02:05', '1h 2m'],
    [3_598_000, '01:00:00', '1h 0m'],
    [90_000_000, '01:01:00:00', '1d 1h'],
    // A start ahead of this machine's clock: just started.
    [-12_000, '00:00', '0s'],
  ])('%i ms', (ms, clock, letters) => {
    const parts = durationParts(ms);
    expect(clockText(parts)).toBe(clock);
    expect(letterParts(parts).map((p) => `${p.value}${p.unit}`).join(' ')).toBe(letters);
  });
});
