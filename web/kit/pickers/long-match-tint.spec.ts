import { longMatchOpacity, startMillis, tintUpdateInterval } from './long-match-tint';

const minutes = (n: number) => n * 60_000;

describe('long-match tint', () => {
  it.each<[unknown, number | undefined]>([
    [new Date(5000), 5000],
    [1234, 1234],
    ['2026-01-02T10:00:00Z', Date.UTC(2026, 0, 2, 10)],
    [0, undefined],
    [-5, undefined],
    ['not a date', undefined],
    [new Date('nope'), undefined],
    [null, undefined],
    [{}, undefined],
  ])('reads the start %o as %o', (start, ms) => {
    expect(startMillis(start)).toBe(ms);
  });

  it.each([
    [24, 0],
    [25, 0],
    [27.5, 0.2],
    [26, 0.08],
    [30, 0.4],
    [90, 0.4],
  ])('an average of 20 and a threshold of 5 minutes give at %s minutes the opacity %s', (elapsed, opacity) => {
    expect(longMatchOpacity(minutes(elapsed), { averageMatchDuration: minutes(20), thresholdMinutes: 5, transitionDuration: 300 })).toBe(opacity);
  });

  it('rounds the opacity to three decimals', () => {
    expect(longMatchOpacity(1001, { averageMatchDuration: 1000, thresholdMinutes: 0, transitionDuration: 7 })).toBe(0);
    expect(longMatchOpacity(1000 + 333, { averageMatchDuration: 1000, thresholdMinutes: 0, transitionDuration: 7 })).toBe(0.019);
  });

  it('updates the default ramp every 5 seconds', () => {
    expect(tintUpdateInterval(300)).toBe(5000);
  });
});
