import { computed, DestroyRef, DOCUMENT, Injectable, InjectionToken, inject, signal } from '@angular/core';
import { SwUpdate, type VersionEvent } from '@angular/service-worker';
import { interval, type Subscription } from 'rxjs';

import { findDesktopUpdate, isDesktop, type DesktopUpdate } from '../desktop';
import { errorMessageOf, Logger } from '../logging';
import { withinTime } from '../timing/within-time';

export type UpdateStatus = 'idle' | 'downloading' | 'ready' | 'failed';

/** The part of the desktop bridge the update flow uses. */
export interface DesktopUpdates {
  isDesktop(): boolean;
  findDesktopUpdate(): Promise<DesktopUpdate | undefined>;
}

export const DESKTOP_UPDATES = new InjectionToken<DesktopUpdates>('DESKTOP_UPDATES', {
  providedIn: 'root',
  factory: () => ({ isDesktop, findDesktopUpdate }),
});

export const BROWSER_CHECK_INTERVAL_MS = 180_000;
export const DESKTOP_CHECK_INTERVAL_MS = 1_800_000;
const SPLASH_FADE_MS = 200;
/**
 * The start waits this long at most for the service worker's answer: a worker that hangs or is
 * blocked never answers. A version found later is offered by the banner instead.
 */
export const STARTUP_CHECK_TIMEOUT_MS = 2_000;

/**
 * Whether a service worker already serves this page. Only such a worker can hold an older version
 * than the one it would find; a page it does not serve yet was loaded from the network.
 */
export const PAGE_SERVED_BY_WORKER = new InjectionToken<() => boolean>('PAGE_SERVED_BY_WORKER', {
  providedIn: 'root',
  factory: () => {
    const view = inject(DOCUMENT).defaultView;
    return () => !!view?.navigator.serviceWorker?.controller;
  },
});

/**
 * Finds, downloads and activates new versions: through the host's updater in the desktop
 * build, through the service worker in a browser. Feeds the update banner and owns the
 * messages of the start screen.
 */
@Injectable({ providedIn: 'root' })
export class PwaService {
  private readonly log = Logger.get('PwaService');
  private readonly document = inject(DOCUMENT);
  private readonly swUpdate = inject(SwUpdate, { optional: true });
  private readonly desktopUpdates = inject(DESKTOP_UPDATES);
  private readonly servedByWorker = inject(PAGE_SERVED_BY_WORKER);
  private readonly status = signal<UpdateStatus>('idle');
  private readonly subscriptions: Subscription[] = [];
  private desktopUpdate: DesktopUpdate | undefined;
  /** A desktop download runs: held apart from the status, which the banner's "Later" sets back. */
  private desktopDownloading = false;
  /** The banner was put away during the download: the finished download is held without showing it. */
  private bannerDismissed = false;

  readonly desktop = this.desktopUpdates.isDesktop();
  readonly updateStatus = this.status.asReadonly();
  readonly updateAvailable = computed(() => this.status() === 'ready' || this.status() === 'failed');
  readonly updateDownloading = computed(() => this.status() === 'downloading');

  constructor() {
    if (this.desktop) this.startDesktopChecks();
    else this.followServiceWorker();
    inject(DestroyRef).onDestroy(() => this.subscriptions.forEach((subscription) => subscription.unsubscribe()));
  }

  /**
   * Before the first route: a browser that finds a new version reloads into it. The desktop build
   * and a page no worker serves yet (the first visit, a blocked worker) have nothing to wait for.
   */
  async startUpCheckAndUpdate(): Promise<void> {
    const sw = this.swUpdate;
    if (this.desktop || !sw?.isEnabled || !this.servedByWorker()) return;
    this.updateSplashScreen('Checking for updates...');
    const progress = sw.versionUpdates.subscribe((event) => {
      if (event.type === 'VERSION_DETECTED') this.updateSplashScreen('Downloading update...');
      if (event.type === 'VERSION_READY') this.updateSplashScreen('Update complete. Reloading...');
    });
    try {
      const found = await withinTime(sw.checkForUpdate(), STARTUP_CHECK_TIMEOUT_MS, () => 'timeout' as const);
      if (found === 'timeout') this.log.warn('The update check at start did not answer in time');
      else if (found) this.reloadPage();
    } catch (error) {
      if (!errorMessageOf(error).includes('disabled')) this.log.error('Failed to check for updates:', error);
    } finally {
      progress.unsubscribe();
    }
  }

  /** Installs the held desktop update and restarts; in a browser the reload starts the new version. */
  activateUpdate(): void {
    if (this.desktopUpdate) void this.desktopUpdate.install();
    else this.reloadPage();
  }

  /**
   * A held desktop update stays held, so the banner stays away until the next start; a download
   * that runs goes on, and what it fetches is held without bringing the banner back.
   */
  dismissBanner(): void {
    if (this.desktopDownloading) this.bannerDismissed = true;
    this.status.set('idle');
  }

  removeSplashScreen(): void {
    const screen = this.document.getElementById('startscreen');
    if (!screen) return;
    screen.style.transition = 'opacity 0.2s ease-out';
    screen.style.opacity = '0';
    // The page beneath is drawn and usable while the screen fades.
    screen.style.pointerEvents = 'none';
    setTimeout(() => screen.remove(), SPLASH_FADE_MS);
  }

  updateSplashScreen(text: string): void {
    const message = this.document.getElementById('splash-message');
    if (message) message.textContent = text;
  }

  /** Does nothing while a download runs or once an update is held. */
  async checkDesktopUpdate(): Promise<void> {
    if (this.desktopUpdate || this.desktopDownloading) return;
    this.desktopDownloading = true;
    try {
      const update = await this.desktopUpdates.findDesktopUpdate();
      if (!update) return;
      this.log.info(`Downloading desktop version ${update.version}`);
      this.status.set('downloading');
      await update.download();
      this.desktopUpdate = update;
      this.status.set(this.bannerDismissed ? 'idle' : 'ready');
    } catch (error) {
      this.log.warn('Desktop update check failed:', error);
      this.status.set('idle');
    } finally {
      this.desktopDownloading = false;
      this.bannerDismissed = false;
    }
  }

  protected reloadPage(): void {
    this.document.defaultView?.location.reload();
  }

  private startDesktopChecks(): void {
    void this.checkDesktopUpdate();
    this.subscriptions.push(interval(DESKTOP_CHECK_INTERVAL_MS).subscribe(() => void this.checkDesktopUpdate()));
  }

  private followServiceWorker(): void {
    const sw = this.swUpdate;
    if (!sw) return;
    this.subscriptions.push(sw.versionUpdates.subscribe((event) => this.onVersionEvent(event)));
    if (sw.isEnabled) {
      this.subscriptions.push(interval(BROWSER_CHECK_INTERVAL_MS).subscribe(() => void this.checkServiceWorker(sw)));
    }
  }

  private onVersionEvent(event: VersionEvent): void {
    switch (event.type) {
      case 'VERSION_DETECTED':
        this.log.info(`Downloading new app version: ${event.version.hash}`);
        this.status.set('downloading');
        break;
      case 'VERSION_READY':
        this.log.info(`Current app version: ${event.currentVersion.hash}`);
        this.log.info(`New app version ready for use: ${event.latestVersion.hash}`);
        this.status.set('ready');
        break;
      case 'VERSION_INSTALLATION_FAILED':
        this.log.warn(`Failed to install app version '${event.version.hash}': ${event.error}`);
        this.status.set('failed');
        break;
    }
  }

  /** Offline and switched-off checks stay silent. */
  private async checkServiceWorker(sw: SwUpdate): Promise<void> {
    try {
      const found = await sw.checkForUpdate();
      this.log.info(found ? 'A new version is available.' : 'Already on the latest version.');
    } catch (error) {
      const message = errorMessageOf(error);
      if (message.includes('No internet connection') || message.includes('disabled')) return;
      this.log.warn('Failed to check for updates:', message);
    }
  }
}
