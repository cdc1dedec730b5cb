import { TestBed } from '@angular/core/testing';
import { SwUpdate, type VersionEvent } from '@angular/service-worker';
import { Subject } from 'rxjs';

import type { DesktopUpdate } from '../desktop';
import { DESKTOP_CHECK_INTERVAL_MS, DESKTOP_UPDATES, PAGE_SERVED_BY_WORKER, PwaService, STARTUP_CHECK_TIMEOUT_MS } from './pwa.service';

function deferred<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function offeredUpdate(download: () => Promise<void> = async () => undefined): DesktopUpdate {
  return { version: '3.1.0', download: vi.fn(download), install: vi.fn(async () => undefined) };
}

function desktopService(findDesktopUpdate: () => Promise<DesktopUpdate | undefined>) {
  const find = vi.fn(findDesktopUpdate);
  TestBed.configureTestingModule({
    providers: [{ provide: DESKTOP_UPDATES, useValue: { isDesktop: () => true, findDesktopUpdate: find } }],
  });
  return { service: TestBed.inject(PwaService), find };
}

function fakeServiceWorker(isEnabled: boolean) {
  return { isEnabled, versionUpdates: new Subject<VersionEvent>(), checkForUpdate: vi.fn(async () => false) };
}

function browserService(sw: ReturnType<typeof fakeServiceWorker>, { servedByWorker = true } = {}) {
  const find = vi.fn();
  TestBed.configureTestingModule({
    providers: [
      { provide: DESKTOP_UPDATES, useValue: { isDesktop: () => false, findDesktopUpdate: find } },
      { provide: SwUpdate, useValue: sw },
      { provide: PAGE_SERVED_BY_WORKER, useValue: () => servedByWorker },
    ],
  });
  return { service: TestBed.inject(PwaService), find };
}

const flush = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  TestBed.resetTestingModule();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('PwaService in the desktop build', () => {
  it('checks at once and every 30 minutes, staying idle while nothing is offered', async () => {
    const { service, find } = desktopService(async () => undefined);
    await flush();
    expect(find).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(DESKTOP_CHECK_INTERVAL_MS * 2);
    expect(find).toHaveBeenCalledTimes(3);
    expect(service.updateStatus()).toBe('idle');
    expect(service.updateAvailable()).toBe(false);
  });

  it('downloads an offered update, holds it and installs it on activation; later checks do nothing', async () => {
    const download = deferred();
    const update = offeredUpdate(() => download.promise);
    const { service, find } = desktopService(async () => update);
    await flush();
    expect(service.updateStatus()).toBe('downloading');
    expect(service.updateDownloading()).toBe(true);
    download.resolve();
    await flush();
    expect(service.updateStatus()).toBe('ready');
    expect(service.updateAvailable()).toBe(true);

    service.dismissBanner();
    expect(service.updateStatus()).toBe('idle');
    await vi.advanceTimersByTimeAsync(DESKTOP_CHECK_INTERVAL_MS);
    expect(find).toHaveBeenCalledTimes(1);
    expect(service.updateStatus()).toBe('idle');

    service.activateUpdate();
    expect(update.install).toHaveBeenCalledTimes(1);
  });

  it('returns to idle when the download fails and tries again at the next check', async () => {
    const failing = offeredUpdate(async () => {
      throw new Error('connection reset');
    });
    const working = offeredUpdate();
    const offers = [failing, working];
    const { service } = desktopService(async () => offers.shift());
    await flush();
    expect(failing.download).toHaveBeenCalled();
    expect(service.updateStatus()).toBe('idle');
    await vi.advanceTimersByTimeAsync(DESKTOP_CHECK_INTERVAL_MS);
    expect(service.updateStatus()).toBe('ready');
    service.activateUpdate();
    expect(working.install).toHaveBeenCalled();
    expect(failing.install).not.toHaveBeenCalled();
  });

  it('skips a check while a download is still running', async () => {
    const download = deferred();
    const { service, find } = desktopService(async () => offeredUpdate(() => download.promise));
    await flush();
    await service.checkDesktopUpdate();
    expect(find).toHaveBeenCalledTimes(1);
  });
});

describe('PwaService in a browser', () => {
  const version = (hash: string) => ({ hash });

  it('follows the version events of the service worker; the last event wins', () => {
    const sw = fakeServiceWorker(true);
    const { service } = browserService(sw);
    sw.versionUpdates.next({ type: 'VERSION_DETECTED', version: version('b') });
    expect(service.updateStatus()).toBe('downloading');
    sw.versionUpdates.next({ type: 'VERSION_INSTALLATION_FAILED', version: version('b'), error: 'quota' });
    expect(service.updateStatus()).toBe('failed');
    expect(service.updateAvailable()).toBe(true);
    sw.versionUpdates.next({ type: 'VERSION_READY', currentVersion: version('a'), latestVersion: version('b') });
    expect(service.updateStatus()).toBe('ready');
    sw.versionUpdates.next({ type: 'NO_NEW_VERSION_DETECTED', version: version('b') });
    expect(service.updateStatus()).toBe('ready');
  });

  it('asks the service worker every 3 minutes and keeps offline failures silent', async () => {
    const sw = fakeServiceWorker(true);
    sw.checkForUpdate.mockRejectedValue(new Error('No internet connection'));
    const { service } = browserService(sw);
    await vi.advanceTimersByTimeAsync(179_999);
    expect(sw.checkForUpdate).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(sw.checkForUpdate).toHaveBeenCalledTimes(1);
    expect(service.updateStatus()).toBe('idle');
  });

  it('makes no periodic checks while the service worker is off', async () => {
    const sw = fakeServiceWorker(false);
    const { service } = browserService(sw);
    await vi.advanceTimersByTimeAsync(600_000);
    await service.startUpCheckAndUpdate();
    expect(sw.checkForUpdate).not.toHaveBeenCalled();
  });

  it('shows the start-up check on the start screen and reloads into a new version', async () => {
    document.body.innerHTML = '<div id="startscreen"><div id="splash-message"></div></div>';
    const message = () => document.getElementById('splash-message')!.textContent;
    const sw = fakeServiceWorker(true);
    const found = deferred<boolean>();
    sw.checkForUpdate.mockReturnValue(found.promise);
    const { service } = browserService(sw);
    const reload = vi.spyOn(service as unknown as { reloadPage(): void }, 'reloadPage').mockImplementation(() => undefined);

    const check = service.startUpCheckAndUpdate();
    expect(message()).toBe('Checking for updates...');
    sw.versionUpdates.next({ type: 'VERSION_DETECTED', version: version('b') });
    expect(message()).toBe('Downloading update...');
    sw.versionUpdates.next({ type: 'VERSION_READY', currentVersion: version('a'), latestVersion: version('b') });
    expect(message()).toBe('Update complete. Reloading...');
    found.resolve(true);
    await check;
    expect(reload).toHaveBeenCalledTimes(1);
    // The start screen no longer follows the events once the check is over.
    sw.versionUpdates.next({ type: 'VERSION_DETECTED', version: version('c') });
    expect(message()).toBe('Update complete. Reloading...');
  });

  it('goes on with the start when the service worker never answers, and ignores a late answer', async () => {
    const sw = fakeServiceWorker(true);
    const late = deferred<boolean>();
    sw.checkForUpdate.mockReturnValue(late.promise);
    const { service } = browserService(sw);
    const reload = vi.spyOn(service as unknown as { reloadPage(): void }, 'reloadPage').mockImplementation(() => undefined);
    let started = false;
    void service.startUpCheckAndUpdate().then(() => (started = true));
    await vi.advanceTimersByTimeAsync(STARTUP_CHECK_TIMEOUT_MS - 1);
    expect(started).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(started).toBe(true);
    late.resolve(true);
    await flush();
    expect(reload).not.toHaveBeenCalled();
  });

  it('does not wait for a worker that does not serve the page yet (first visit, blocked worker)', async () => {
    const sw = fakeServiceWorker(true);
    sw.checkForUpdate.mockReturnValue(new Promise<boolean>(() => undefined));
    const { service } = browserService(sw, { servedByWorker: false });
    await expect(service.startUpCheckAndUpdate()).resolves.toBeUndefined();
    expect(sw.checkForUpdate).not.toHaveBeenCalled();
  });

  it('does not fail the start when the start-up check fails', async () => {
    const sw = fakeServiceWorker(true);
    sw.checkForUpdate.mockRejectedValue(new Error('Service worker disabled'));
    const { service } = browserService(sw);
    await expect(service.startUpCheckAndUpdate()).resolves.toBeUndefined();
    sw.checkForUpdate.mockRejectedValue(new Error('boom'));
    await expect(service.startUpCheckAndUpdate()).resolves.toBeUndefined();
  });
});

describe('the start screen', () => {
  it('fades out, letting clicks through to the page, and is removed 200 ms later', async () => {
    document.body.innerHTML = '<div id="startscreen"></div>';
    const { service } = browserService(fakeServiceWorker(false));
    service.removeSplashScreen();
    const screen = document.getElementById('startscreen')!;
    expect(screen.style.opacity).toBe('0');
    expect(screen.style.transition).toBe('opacity 0.2s ease-out');
    expect(screen.style.pointerEvents).toBe('none');
    await vi.advanceTimersByTimeAsync(199);
    expect(document.getElementById('startscreen')).not.toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(document.getElementById('startscreen')).toBeNull();
  });
});
