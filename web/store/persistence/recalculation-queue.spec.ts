import { describe, expect, it, vi } from 'vitest';

import { RecalculationQueue } from './recalculation-queue';

function deferred(): { promise: Promise<void>; resolve: () => void } {
  let resolve!: () => void;
  const promise = new Promise<void>((r) => (resolve = r));
  return { promise, resolve };
}

describe('RecalculationQueue', () => {
  it('runs one job at a time and only the newest of those requested meanwhile', async () => {
    const queue = new RecalculationQueue(() => undefined);
    const first = deferred();
    const ran: string[] = [];
    queue.schedule(async () => {
      ran.push('first');
      await first.promise;
    });
    queue.schedule(async () => void ran.push('second'));
    queue.schedule(async () => void ran.push('third'));
    expect(ran).toEqual(['first']);

    let settled = false;
    const settling = queue.whenSettled().then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    first.resolve();
    await settling;
    expect(ran).toEqual(['first', 'third']);
  });

  it('reports a failing job and carries on with the pending one', async () => {
    const onError = vi.fn();
    const queue = new RecalculationQueue(onError);
    const ran: string[] = [];
    queue.schedule(async () => {
      throw new Error('Group not found');
    });
    queue.schedule(async () => void ran.push('next'));
    await queue.whenSettled();
    expect(onError).toHaveBeenCalledWith(new Error('Group not found'));
    expect(ran).toEqual(['next']);
  });

  it('is settled at once when idle', async () => {
    await expect(new RecalculationQueue(() => undefined).whenSettled()).resolves.toBeUndefined();
  });
});
