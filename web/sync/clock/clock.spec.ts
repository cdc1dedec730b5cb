// @vitest-environment jsdom
// The JIT compiler before any Angular library that needs it.
import '@angular/compiler';

import { createServer, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

import { newDataDir, startServiceProcess, type ServiceProcess } from '../../../services/testing/service-process';
import { MemoryStorage } from '../testing/memory-storage';
import { editionFor, startApplication } from '../testing/sync-test-bed';
import { AppStateService, MACHINE_ID_KEY } from './app-state.service';
import { OnlineStateService } from './online-state.service';
import { SampleArray } from './sample-array';
import { TimeSyncService } from './time-sync.service';

describe('SampleArray', () => {
  it.each([
    ['an outlier is left out', [100, 102, 98, 500, 101], 101, [100, 102, 101], 101],
    ['evenly spread samples keep the middle three', [10, 20, 30, 40, 50], 30, [20, 30, 40], 30],
    ['an even count takes the mean of the middle two', [1, 2, 4, 10], 3, [2, 4], 3],
  ])('%s', (_case, samples, median, kept, average) => {
    const array = new SampleArray(samples);
    expect([array.median(), array.filterOutliers(), array.averageMedian()]).toEqual([median, kept, average]);
  });

  it('gives 0 and no samples for an empty run', () => {
    expect([new SampleArray().median(), new SampleArray().filterOutliers()]).toEqual([0, []]);
  });
});

describe('clock, machine id and online state', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  });
  afterAll(() => services.stop(), 30_000);

  const start = (local = new MemoryStorage(), backendUrl = services.backendUrl) =>
    startApplication({ config: editionFor({ ...services, backendUrl }), local });

  it.each([
    ['keeps a stored machine id', 'stored-id-1234', 'stored-id-1234'],
    ['replaces an empty stored text', '', expect.stringMatching(/^[A-Za-z0-9_-]{21}$/)],
  ])('%s', (_case, stored, expected) => {
    const local = new MemoryStorage();
    local.setItem(MACHINE_ID_KEY, stored);
    const appState = start(local).inject(AppStateService);
    appState.markApplicationReady();
    expect([appState.machineId(), appState.applicationReady()]).toEqual([expected, true]);
    expect(local.getItem(MACHINE_ID_KEY)).toBe(appState.machineId());
  });

  it("measures the offset to the services' clock", async () => {
    const clock = start().inject(TimeSyncService);
    await clock.syncTime(3, 10);
    // Same machine: the offset is the measurement noise only.
    expect(Math.abs(clock.delta)).toBeLessThan(50);
    expect(Math.abs(clock.now() - Date.now())).toBeLessThan(50);
  });

  it('keeps the last offset when the time service cannot be reached', async () => {
    const clock = start(new MemoryStorage(), 'http://127.0.0.1:9/v1').inject(TimeSyncService);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await clock.syncTime(2, 10);
    expect(clock.delta).toBe(0);
    expect(errors).toHaveBeenCalledWith('Error during time synchronization:', expect.anything());
    errors.mockRestore();
  });

  it('ends a run whose time request gets no answer within the limit, so the next run can measure', async () => {
    const held: ServerResponse[] = [];
    const silent = createServer((_request, response) => void held.push(response));
    await new Promise<void>((resolve) => silent.listen(0, '127.0.0.1', resolve));
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    try {
      const clock = start(new MemoryStorage(), `http://127.0.0.1:${(silent.address() as AddressInfo).port}/v1`).inject(TimeSyncService);
      clock.requestLimitMs = 200;
      await clock.syncTime(2, 10);
      expect(errors).toHaveBeenCalledWith('Error during time synchronization:', expect.objectContaining({ name: 'TimeoutError' }));
      await clock.syncTime(2, 10);
      expect([held.length, clock.delta]).toEqual([2, 0]);
    } finally {
      errors.mockRestore();
      held.forEach((response) => response.destroy());
      silent.close();
    }
  });

  it('runs one periodic measurement while online and stops when offline', async () => {
    const app = start();
    const clock = app.inject(TimeSyncService);
    const online = app.inject(OnlineStateService);
    online.setOnline();
    await vi.waitFor(() => expect(clock.isRunning).toBe(true));
    clock.startSync();
    online.setOffline();
    await vi.waitFor(() => expect(clock.isRunning).toBe(false));
  });
});
