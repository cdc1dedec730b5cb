import { Injectable, InjectionToken, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { TranslateService } from '@ngx-translate/core';

import { AppConfigService } from '../config';
import { saveFile } from '../desktop';
import { Logger } from '../logging';
import { LOG_STORAGE } from '../root/root-services';
import { RouterStateService } from '../routing';
import { BugReportBackend } from './bug-report-backend';
import { pageFacts, storageEstimate, type ErrorReportEnvironment } from './error-report-environment';
import type { ErrorReportHandler } from './error-report-handler';
import type { CollectedReport, ErrorReportOutcome, LocalDelivery } from './error-report-outcome';
import { ERROR_REPORT_SOURCES } from './error-report-sources';
import { listIndexedDbs } from './indexed-db-listing';
import { LastErrorService } from './last-error.service';
import { OsDetector } from './os-detector';
import { assertReportSize, buildReportArchive, reportFileName } from './report-archive';

export const ERROR_REPORT_DIALOG_ID = 'error-report-dialog';

/** Where reports go when they cannot be uploaded; a setting of the deployment. */
export const SUPPORT_EMAIL = new InjectionToken<string>('SUPPORT_EMAIL', {
  providedIn: 'root',
  factory: () => 'support@pel.invalid',
});

/** Hands a finished report to the user as a file. */
export const REPORT_FILE_SAVER = new InjectionToken<(contents: Blob, name: string) => Promise<boolean>>('REPORT_FILE_SAVER', {
  providedIn: 'root',
  factory: () => saveFile,
});

/** Collects, packs and sends problem reports, and opens the dialog that asks for them. */
@Injectable({ providedIn: 'root' })
export class ErrorReportService implements ErrorReportHandler {
  private readonly log = Logger.get('ErrorReportService');
  private readonly dialog = inject(MatDialog);
  private readonly translate = inject(TranslateService);
  private readonly appConfig = inject(AppConfigService);
  private readonly routerState = inject(RouterStateService);
  private readonly sources = inject(ERROR_REPORT_SOURCES);
  private readonly lastErrors = inject(LastErrorService);
  private readonly backend = inject(BugReportBackend);
  private readonly logStorage = inject(LOG_STORAGE);
  private readonly saveFile = inject(REPORT_FILE_SAVER);

  /** At most one dialog: the test is repeated once the dialog's code has loaded. */
  async openReport(): Promise<void> {
    if (this.dialog.getDialogById(ERROR_REPORT_DIALOG_ID)) return;
    const { ErrorReportDialogComponent } = await import('./error-report-dialog.component');
    if (this.dialog.getDialogById(ERROR_REPORT_DIALOG_ID)) return;
    this.dialog.open(ErrorReportDialogComponent, { id: ERROR_REPORT_DIALOG_ID, panelClass: 'pel', backdropClass: 'pel' });
  }

  currentTournamentId(): string | undefined {
    return this.sources.currentTournamentId();
  }

  isLoggedIn(): boolean {
    return this.sources.user() !== undefined;
  }

  async collect(includeTournament: boolean): Promise<CollectedReport> {
    const user = this.sources.user();
    const tournamentId = includeTournament ? this.sources.currentTournamentId() : undefined;
    const [estimate, indexedDb] = await Promise.all([storageEstimate(), listIndexedDbs()]);
    const environment = this.environment(user, tournamentId, estimate, indexedDb);
    const [logsText, tournamentDump] = await Promise.all([
      this.logStorage.exportLogsAsText(),
      tournamentId ? this.sources.exportDatabaseDump(tournamentId) : undefined,
    ]);
    return { environment, logsText, tournamentDump };
  }

  async submit(description: string, includeTournament: boolean): Promise<ErrorReportOutcome> {
    this.log.info('submit()');
    const user = this.sources.user();
    const { environment, logsText, tournamentDump } = await this.collect(includeTournament);
    const archive = await buildReportArchive({ description, environment, logsText, tournamentDump });
    assertReportSize(archive);
    if (!user) return { kind: await this.deliverLocally(archive, environment.timestamp) };
    try {
      const result = await this.backend.upload(archive, {
        description: description.trim(),
        email: user.email,
        language: environment.language,
        sport: environment.sport,
        appVersion: environment.appVersion,
        tournamentId: environment.tournamentId,
        environment: JSON.stringify(environment),
      });
      this.log.info(`submit() done: report ${result.reportId}, ticket ${result.ticketNumber ?? '-'}`);
      return { kind: 'uploaded', result };
    } catch (error) {
      this.log.warn('submit() upload failed, saving locally: ' + (error instanceof Error ? error.message : String(error)));
      return { kind: await this.deliverLocally(archive, environment.timestamp), uploadFailed: true };
    }
  }

  /** The share sheet where the platform takes the file, else a saved file. */
  private async deliverLocally(archive: Blob, timestamp: string): Promise<LocalDelivery> {
    const name = reportFileName(timestamp, this.appConfig.getAppName());
    const file = new File([archive], name, { type: 'application/zip' });
    const nav = globalThis.navigator;
    if (nav?.canShare?.({ files: [file] })) {
      try {
        await nav.share({ files: [file], title: this.translate.instant('ERROR_REPORT-DIALOG_TITLE') as string });
        return 'shared';
      } catch {
        // Cancelled or refused: the file is saved instead.
      }
    }
    return (await this.saveFile(archive, name)) ? 'downloaded' : 'not-saved';
  }

  private environment(
    user: ReturnType<typeof this.sources.user>,
    tournamentId: string | undefined,
    estimate: ErrorReportEnvironment['storageEstimate'],
    indexedDb: ErrorReportEnvironment['indexedDb'],
  ): ErrorReportEnvironment {
    const page = pageFacts();
    const lastError = this.lastErrors.lastError();
    const lastFullSync = this.sources.lastFullSync();
    return {
      appName: this.appConfig.getAppName(),
      appVersion: this.appConfig.getAppVersion(),
      buildNumber: this.appConfig.getBuildNumber(),
      buildTime: this.appConfig.getBuildTime(),
      sport: this.appConfig.getSport(),
      featureFlags: this.appConfig.getFeatureFlags(),
      devMode: this.appConfig.isDevMode(),
      language: this.translate.getCurrentLang() || 'en',
      url: '/' + this.routerState.state().url.join('/'),
      fullUrl: page.fullUrl,
      userAgent: page.userAgent,
      os: OsDetector.detect(page.userAgent, page.platform),
      platform: page.platform,
      screen: page.screen,
      online: page.online,
      displayMode: page.displayMode,
      ...(estimate && { storageEstimate: estimate }),
      machineId: this.sources.machineId(),
      ...(user && { user: JSON.parse(this.sources.serializeUser(user)) as unknown }),
      sync: { isSyncing: this.sources.isSyncing(), lastFullSync: lastFullSync ? lastFullSync.toISOString() : null },
      userSettings: this.sources.userSettings(),
      ...(indexedDb && { indexedDb }),
      ...(tournamentId && { tournamentId }),
      hasTournamentDump: tournamentId !== undefined,
      ...(lastError && { lastError }),
      timestamp: new Date().toISOString(),
      timezone: page.timezone,
    };
  }
}
