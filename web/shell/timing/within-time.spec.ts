import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { withinTime } from './within-time';

describe('withinTime', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  const after = <T>(ms: number, value: T) => new Promise<T>((resolve) => setTimeout(() => resolve(value), ms));

  it.each([
    // In time, the limit's timer is gone at once; late, only the work's own timer is left.
    { case: 'work settling in time gives its value', workMs: 50, expected: 'work', timersLeft: 0 },
    { case: 'work settling late gives what late gives', workMs: 500, expected: 'late', timersLeft: 1 },
  ])('$case, and clears the limit', async ({ workMs, expected, timersLeft }) => {
    const outcome = withinTime(after(workMs, 'work'), 100, () => 'late');
    await vi.advanceTimersByTimeAsync(Math.min(workMs, 100));
    await expect(outcome).resolves.toBe(expected);
    expect(vi.getTimerCount()).toBe(timersLeft);
  });

  it('rejects with what late throws, and with the work\'s own failure in time', async () => {
    const late = withinTime(after(500, 'work'), 100, () => {
      throw new Error('no answer within 100 ms');
    });
    const failed = withinTime(Promise.reject(new Error('refused')), 100, () => 'late');
    const checks = [expect(late).rejects.toThrow('no answer within 100 ms'), expect(failed).rejects.toThrow('refused')];
    await vi.advanceTimersByTimeAsync(100);
    await Promise.all(checks);
  });
});
