import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import JSZip from 'jszip';

import { AppConfigService } from '../config';
import { RouterStateService } from '../routing';
import { ERROR_REPORT_SOURCES, type ErrorReportSources } from './error-report-sources';
import { LOG_STORAGE } from '../root/root-services';
import { ERROR_REPORT_DIALOG_ID, ErrorReportService, REPORT_FILE_SAVER } from './error-report.service';
import { LastErrorService } from './last-error.service';

const BACKEND = 'http://127.0.0.1:9/v1';

function sources(overrides: Partial<ErrorReportSources> = {}): ErrorReportSources {
  return {
    user: () => ({ email: 'ana@club.invalid' }),
    serializeUser: () => JSON.stringify({ _id: 'u1', email: 'ana@club.invalid' }),
    machineId: () => 'machine-1',
    isSyncing: () => true,
    lastFullSync: () => null,
    userSettings: () => ({ loaded: true, settings: { theme: 'dark' } }),
    currentTournamentId: () => 't-1',
    exportDatabaseDump: async () => ({ name: 'Club cup', transactions: [{ number: 0 }, { number: 1 }] }),
    ...overrides,
  };
}

function setUp(reportSources: ErrorReportSources = sources(), { cancelSave = false } = {}) {
  const saved: { contents: Blob; name: string }[] = [];
  const dialogs: string[] = [];
  const dialog = {
    getDialogById: (id: string) => (dialogs.includes(id) ? {} : undefined),
    open: vi.fn((_component: unknown, config: { id: string }) => dialogs.push(config.id)),
  };
  const appConfig = {
    getAppName: () => 'Boulemark',
    getAppVersion: () => '3.0.0+9',
    getBuildNumber: () => 9,
    getBuildTime: () => '2026-10-28T09:16:42Z',
    getSport: () => 'petanque',
    getFeatureFlags: () => ({ forcedLogin: true }),
    isDevMode: () => false,
    getBackendUrl: () => BACKEND,
  };
  TestBed.configureTestingModule({
    providers: [
      provideHttpClient(),
      provideHttpClientTesting(),
      provideTranslateService(),
      { provide: AppConfigService, useValue: appConfig },
      { provide: RouterStateService, useValue: { state: signal({ url: ['t-1', 'd', 's', 'main'], params: {}, queryParams: {} }) } },
      { provide: ERROR_REPORT_SOURCES, useValue: reportSources },
      { provide: LOG_STORAGE, useValue: { exportLogsAsText: async () => 'line 1\nline 2' } },
      {
        provide: REPORT_FILE_SAVER,
        useValue: async (contents: Blob, name: string) => {
          if (cancelSave) return false;
          saved.push({ contents, name });
          return true;
        },
      },
      { provide: MatDialog, useValue: dialog },
    ],
  });
  return { service: TestBed.inject(ErrorReportService), http: TestBed.inject(HttpTestingController), saved, dialog };
}

/** Lets the collection and packing run until the upload request is out. */
async function untilRequest(http: HttpTestingController) {
  for (let i = 0; i < 50; i++) {
    const pending = http.match(`${BACKEND}/bug-reports`);
    if (pending.length > 0) return pending[0]!;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error('No upload request was made');
}

afterEach(() => TestBed.resetTestingModule());

describe('ErrorReportService', () => {
  it('collects the environment in its fixed order, with the user, the tournament and the last error', async () => {
    const { service } = setUp();
    TestBed.inject(LastErrorService).record(new Error('boom'), 'boom');
    const { environment, logsText, tournamentDump } = await service.collect(true);
    expect(Object.keys(environment).filter((key) => !['storageEstimate', 'indexedDb'].includes(key))).toEqual([
      'appName', 'appVersion', 'buildNumber', 'buildTime', 'sport', 'featureFlags', 'devMode', 'language', 'url',
      'fullUrl', 'userAgent', 'os', 'platform', 'screen', 'online', 'displayMode', 'machineId', 'user', 'sync',
      'userSettings', 'tournamentId', 'hasTournamentDump', 'lastError', 'timestamp', 'timezone',
    ]);
    expect(environment).toMatchObject({
      language: 'en',
      url: '/t-1/d/s/main',
      machineId: 'machine-1',
      user: { _id: 'u1', email: 'ana@club.invalid' },
      sync: { isSyncing: true, lastFullSync: null },
      tournamentId: 't-1',
      hasTournamentDump: true,
      lastError: { message: 'boom' },
    });
    expect(logsText).toBe('line 1\nline 2');
    expect(tournamentDump?.transactions).toHaveLength(2);
  });

  it('leaves the tournament out when it is not included', async () => {
    const { service } = setUp();
    const { environment, tournamentDump } = await service.collect(false);
    expect(environment.tournamentId).toBeUndefined();
    expect(environment.hasTournamentDump).toBe(false);
    expect(tournamentDump).toBeUndefined();
  });

  it('uploads a signed-in user’s report with the auth marker and every field', async () => {
    const { service, http } = setUp();
    const outcome = service.submit('The round stays empty ', true);
    const request = await untilRequest(http);
    expect(request.request.method).toBe('POST');
    expect(request.request.headers.get('auth')).toBe('true');
    const form = request.request.body as FormData;
    expect(form.get('description')).toBe('The round stays empty');
    expect(form.get('email')).toBe('ana@club.invalid');
    expect([form.get('language'), form.get('sport'), form.get('appVersion'), form.get('tournamentId')]).toEqual([
      'en', 'petanque', '3.0.0+9', 't-1',
    ]);
    expect(JSON.parse(form.get('environment') as string)).toMatchObject({ appName: 'Boulemark' });
    const file = form.get('file') as File;
    expect(file.name).toBe('report.zip');
    const zip = await JSZip.loadAsync(await file.arrayBuffer());
    expect(Object.keys(zip.files)).toContain('tournament-dump.json');
    request.flush({ reportId: 'r-7', ticketNumber: 'T-42' });
    await expect(outcome).resolves.toEqual({ kind: 'uploaded', result: { reportId: 'r-7', ticketNumber: 'T-42' } });
  });

  it('saves the file when the upload fails', async () => {
    const { service, http, saved } = setUp();
    const outcome = service.submit('The round stays empty', false);
    (await untilRequest(http)).flush('down', { status: 502, statusText: 'Bad Gateway' });
    await expect(outcome).resolves.toEqual({ kind: 'downloaded', uploadFailed: true });
    expect(saved).toHaveLength(1);
  });

  it('says the report was not saved when the user cancels the save dialog', async () => {
    const { service, http, saved } = setUp(sources(), { cancelSave: true });
    const outcome = service.submit('The round stays empty', false);
    (await untilRequest(http)).flush('down', { status: 502, statusText: 'Bad Gateway' });
    await expect(outcome).resolves.toEqual({ kind: 'not-saved', uploadFailed: true });
    expect(saved).toHaveLength(0);
  });

  it('saves a signed-out user’s report as a dated file without trying to upload', async () => {
    const { service, http, saved } = setUp(sources({ user: () => undefined }));
    await expect(service.submit('The round stays empty', false)).resolves.toEqual({ kind: 'downloaded' });
    http.expectNone(`${BACKEND}/bug-reports`);
    expect(saved[0]!.name).toMatch(/^\d{4}-\d{2}-\d{2}-boulemark-report\.zip$/);
    expect(service.isLoggedIn()).toBe(false);
  });

  // The first call loads the dialog's code with its form controls: slow while the other files run.
  it('opens one dialog however quickly it is asked twice', async () => {
    const { service, dialog } = setUp();
    await Promise.all([service.openReport(), service.openReport()]);
    expect(dialog.open).toHaveBeenCalledTimes(1);
    expect(dialog.open.mock.calls[0]![1]).toEqual({ id: ERROR_REPORT_DIALOG_ID, panelClass: 'pel', backdropClass: 'pel' });
  }, 20_000);
});
