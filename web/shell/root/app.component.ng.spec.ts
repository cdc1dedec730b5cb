import { Component, Injectable, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter, Router } from '@angular/router';
import { provideTranslateLoader, provideTranslateService, TranslateLoader, TranslateService, type TranslationObject } from '@ngx-translate/core';
import { BehaviorSubject, Subject, take } from 'rxjs';

import { MotamaService } from '../analytics';
import { AppConfigService, BUILD_INFO, type PelAppConfig } from '../config';
import { PwaService } from '../updates';
import { AppComponent } from './app.component';
import { LOG_STORAGE, USER_SETTINGS, type ShellUserSettings } from './root-services';

@Component({ template: '' })
class BlankPage {}

const EDITION = {
  appName: 'Boulemark',
  sport: 'petanque',
  supportedLanguages: [
    { code: 'en', name: 'English' },
    { code: 'de', name: 'Deutsch' },
  ],
  backendUrl: { development: 'http://127.0.0.1:1', production: 'http://127.0.0.1:2' },
  couchDb: { development: 'http://127.0.0.1:3', production: 'http://127.0.0.1:4' },
  liveResultsUrl: 'http://127.0.0.1:5',
  featureFlags: { forcedLogin: true, syncEnabled: false },
  theme: {
    favicon: '/shared-assets/9/icons/favicon.ico',
    colors: { primary: '#4657BB', secondary: '#e16f3d', accentOnDark: '#8dbd6b' },
    images: {},
  },
} as unknown as PelAppConfig;

/** Texts that arrive when the test lets them. */
const heldTexts = new Subject<TranslationObject>();
@Injectable()
class HeldTextsLoader extends TranslateLoader {
  getTranslation() {
    return heldTexts.pipe(take(1));
  }
}

function setUp(options: { textsHeld?: boolean } = {}) {
  const settings = new BehaviorSubject<ShellUserSettings>({ theme: 'dark' });
  const logStorage = { configure: vi.fn(), addLog: vi.fn(), flush: vi.fn(async () => undefined), keepPendingForNextStart: vi.fn() };
  const analytics = { initMain: vi.fn(), destroy: vi.fn() };
  const pwa = { removeSplashScreen: vi.fn(), updateDownloading: signal(false), updateAvailable: signal(false) };
  TestBed.configureTestingModule({
    providers: [
      provideRouter([{ path: '', component: BlankPage }]),
      options.textsHeld ? provideTranslateService({ loader: provideTranslateLoader(HeldTextsLoader) }) : provideTranslateService(),
      { provide: AppConfigService, useValue: new AppConfigService(EDITION, BUILD_INFO, true) },
      { provide: USER_SETTINGS, useValue: { userSettings$: settings, userSettings: () => settings.value } },
      { provide: LOG_STORAGE, useValue: logStorage },
      { provide: MotamaService, useValue: analytics },
      { provide: PwaService, useValue: pwa },
    ],
  });
  const fixture = TestBed.createComponent(AppComponent);
  return { fixture, settings, logStorage, analytics, pwa, translate: TestBed.inject(TranslateService) };
}

const token = (name: string) => document.documentElement.style.getPropertyValue(`--${name}`);
const loggedMessages = (logStorage: { addLog: ReturnType<typeof vi.fn> }) =>
  logStorage.addLog.mock.calls.map(([, message]) => message as string);

beforeEach(() => localStorage.setItem('pel-language', 'de'));
afterEach(() => {
  TestBed.resetTestingModule();
  localStorage.clear();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
  vi.restoreAllMocks();
});

describe('AppComponent', () => {
  it('starts in the stored language with the edition colours and follows the settings', () => {
    const { settings, translate } = setUp();
    expect(translate.getCurrentLang()).toBe('de');
    expect(translate.getFallbackLang()).toBe('en');
    expect(token('accent-primary-rgb')).toBe('70, 87, 187');
    expect(document.documentElement.classList.contains('pel-dark')).toBe(true);

    settings.next({ theme: 'light', language: 'en' });
    expect(document.documentElement.classList.contains('pel-dark')).toBe(false);
    expect(translate.getCurrentLang()).toBe('en');
    expect(localStorage.getItem('pel-language')).toBe('en');
  });

  it('starts analytics and the log database, then logs the start banner', () => {
    const { fixture, analytics, logStorage } = setUp();
    fixture.detectChanges();
    expect(analytics.initMain).toHaveBeenCalledWith('html', 'de', 'table_soccer', '3.0.0');
    // Tests run the framework in development mode.
    expect(logStorage.configure).toHaveBeenCalledWith({ maxLogEntries: 300, batchIntervalMs: 1_000, maxLocalStorageEntries: 1_000 });
    const [banner, initialized] = loggedMessages(logStorage);
    expect(banner!.split('\n')).toEqual([
      '',
      '='.repeat(25),
      'Boulemark Started!',
      '='.repeat(25),
      `Version: 3.0.0+${BUILD_INFO.buildNumber}`,
      `Build Time: ${BUILD_INFO.buildTime}`,
      'Dev Mode: true',
      'Sport: table_soccer',
      'Platform: html',
      'Backend URL: http://127.0.0.1:1',
      'CouchDB URL: http://127.0.0.1:3',
      'Live Page: http://127.0.0.1:5',
      'Feature Flags:',
      '  forcedLogin: true',
      '  syncEnabled: false',
    ]);
    expect(initialized).toContain('Database logging initialized');
  });

  it('begins removing the start screen when the first navigation ends, and only then', async () => {
    const { fixture, pwa } = setUp();
    fixture.detectChanges();
    await TestBed.inject(Router).navigateByUrl('/');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(pwa.removeSplashScreen).toHaveBeenCalledTimes(1);
    await TestBed.inject(Router).navigateByUrl('/?again');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(pwa.removeSplashScreen).toHaveBeenCalledTimes(1);
  });

  it('keeps the start screen over a first page whose texts are still loading, until they are in', async () => {
    const { fixture, pwa } = setUp({ textsHeld: true });
    fixture.detectChanges();
    await TestBed.inject(Router).navigateByUrl('/');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(pwa.removeSplashScreen).not.toHaveBeenCalled();
    heldTexts.next({});
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(pwa.removeSplashScreen).toHaveBeenCalledTimes(1);
  });

  it('removes the start screen 2 s after the first page when its texts never come', async () => {
    const { fixture, pwa } = setUp({ textsHeld: true });
    fixture.detectChanges();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
    try {
      await TestBed.inject(Router).navigateByUrl('/');
      vi.advanceTimersByTime(1_900);
      expect(pwa.removeSplashScreen).not.toHaveBeenCalled();
      vi.advanceTimersByTime(200);
      expect(pwa.removeSplashScreen).toHaveBeenCalledTimes(1);
    } finally {
      vi.useRealTimers();
    }
  });

  it('stops analytics and flushes the logs at teardown; a failed flush goes to the console', async () => {
    const { fixture, analytics, logStorage } = setUp();
    const failure = new Error('database closed');
    logStorage.flush.mockRejectedValue(failure);
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    fixture.destroy();
    await Promise.resolve();
    expect(analytics.destroy).toHaveBeenCalled();
    expect(logStorage.flush).toHaveBeenCalled();
    expect(consoleError).toHaveBeenCalledWith('Failed to flush logs on app destroy:', failure);
  });
});
