import { Component, DestroyRef, DOCUMENT, inject, type OnInit } from '@angular/core';
import { NavigationCancel, NavigationEnd, NavigationError, Router, RouterOutlet } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';
import { filter, race, ReplaySubject, switchMap, take, timer, type Observable, type Subscription } from 'rxjs';

import { MotamaService } from '../analytics';
import { AppConfigService, buildEnvironment, SportService } from '../config';
import { applyInitialLanguage, followSettingsLanguage } from '../i18n/language';
import { browserLanguages } from '../i18n/locale';
import { DatabaseLogTransport, Logger } from '../logging';
import { markStart } from '../startup/start-marks';
import { ThemeService } from '../theme';
import { PwaService, UpdateBannerComponent } from '../updates';
import { BACKGROUND_SERVICES, LOG_STORAGE, USER_SETTINGS } from './root-services';
import { startBanner } from './start-banner';

const LOG_BATCH_INTERVAL_MS = 1_000;
/** How long the start screen stays at most, once the first page is there, for the interface's texts. */
const TEXTS_WAIT_MS = 2_000;
const MAX_LOCAL_STORAGE_LOGS = 1_000;

/** The one component the start-up creates: the update banner above the routed pages. */
@Component({
  selector: 'app-root',
  imports: [UpdateBannerComponent, RouterOutlet],
  template: '<app-update-banner /><router-outlet />',
})
export class AppComponent implements OnInit {
  private readonly log = Logger.get('AppComponent');
  private readonly theme = inject(ThemeService);
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);
  private readonly analytics = inject(MotamaService);
  private readonly settings = inject(USER_SETTINGS);
  private readonly logStorage = inject(LOG_STORAGE);
  private readonly pwa = inject(PwaService);
  private readonly router = inject(Router);
  private readonly sport = SportService.value();
  private readonly subscriptions: Subscription[] = [];

  constructor() {
    inject(BACKGROUND_SERVICES, { optional: true });
    const supported = this.appConfig.getSupportedLanguages();
    // Followed before the language is chosen: texts at hand already arrive at once.
    const texts = this.textsLoaded();
    applyInitialLanguage(this.translate, supported, globalThis.localStorage, browserLanguages());
    this.theme.setPrimaryColors(this.appConfig.getTheme().colors);
    this.removeSplashScreenOnceShown(texts);
    this.subscriptions.push(
      this.settings.userSettings$.subscribe((settings) => this.theme.applyThemeFromSettings(settings.theme ?? 'system')),
      followSettingsLanguage(this.translate, supported, globalThis.localStorage, this.settings.userSettings$),
    );
    this.flushLogsWhenHidden();
    inject(DestroyRef).onDestroy(() => this.destroy());
  }

  /**
   * The lines queued since the last timed write are not lost with the page: a hidden page (also one
   * that is being closed or reloaded) writes them, and a page that goes away keeps what has not been
   * written yet for the next start.
   */
  private flushLogsWhenHidden(): void {
    const document = inject(DOCUMENT);
    const onVisibility = () => {
      if (document.visibilityState !== 'hidden') return;
      this.logStorage.flush().catch((error: unknown) => console.error('Failed to flush logs as the page was hidden:', error));
    };
    const onPageHide = () => this.logStorage.keepPendingForNextStart();
    document.addEventListener('visibilitychange', onVisibility);
    document.defaultView?.addEventListener('pagehide', onPageHide);
    inject(DestroyRef).onDestroy(() => {
      document.removeEventListener('visibilitychange', onVisibility);
      document.defaultView?.removeEventListener('pagehide', onPageHide);
    });
  }

  ngOnInit(): void {
    const language = this.translate.getCurrentLang() ?? 'en';
    this.analytics.initMain(this.appConfig.getPlatform(), language, this.sport, this.appConfig.getSimpleAppVersion());
    this.theme.applyThemeFromSettings(this.settings.userSettings().theme ?? 'system');
    this.configureLogging();
  }

  /** From here on log lines also go to the log database. */
  private configureLogging(): void {
    const { production } = buildEnvironment();
    const maxLogEntries = production ? 5_000 : 300;
    Logger.setLogLevel(production ? 'info' : 'debug');
    this.logStorage.configure({
      maxLogEntries,
      batchIntervalMs: LOG_BATCH_INTERVAL_MS,
      maxLocalStorageEntries: MAX_LOCAL_STORAGE_LOGS,
    });
    Logger.attachTransport(new DatabaseLogTransport(this.logStorage).transport);
    this.log.info(
      startBanner(this.appConfig, {
        sport: this.sport,
        backendUrl: this.appConfig.getBackendUrl(),
        couchDbUrl: this.couchDbUrl(),
      }),
    );
    this.log.info('Database logging initialized', { production, maxLogEntries });
  }

  /** An edition without a document server still starts; the banner then shows none. */
  private couchDbUrl(): string {
    try {
      return this.appConfig.getCouchDb();
    } catch {
      return 'none';
    }
  }

  /**
   * The start screen fades once the first navigation has ended (also one that a guard cancelled or
   * redirected, so the screen never stays) and the interface's texts are in: the first page may be
   * drawn before them, and its labels would stand empty. Texts that never come keep it no longer
   * than a moment. The fade begins as the first page draws beneath it, not a frame later.
   */
  private removeSplashScreenOnceShown(texts: Observable<void>): void {
    this.router.events
      .pipe(
        filter((event) => event instanceof NavigationEnd || event instanceof NavigationError || event instanceof NavigationCancel),
        take(1),
        switchMap(() => {
          markStart('first-navigation');
          return race(texts, timer(TEXTS_WAIT_MS)).pipe(take(1));
        }),
      )
      .subscribe(() => this.pwa.removeSplashScreen());
  }

  /** Answers once the first language's texts are in, also to a later subscriber. */
  private textsLoaded(): Observable<void> {
    const texts = new ReplaySubject<void>(1);
    this.translate.onLangChange.pipe(take(1)).subscribe(() => {
      markStart('translations');
      texts.next();
    });
    return texts;
  }

  private destroy(): void {
    this.subscriptions.forEach((subscription) => subscription.unsubscribe());
    this.analytics.destroy();
    this.logStorage.flush().catch((error: unknown) => console.error('Failed to flush logs on app destroy:', error));
  }
}
