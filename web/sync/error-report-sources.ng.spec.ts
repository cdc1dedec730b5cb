import { provideHttpClient } from '@angular/common/http';
import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject } from 'rxjs';

import { AppConfigService } from '../shell/config';
import { TOURNAMENT_ENGINE } from '../shell/engine';
import { ErrorReportService } from '../shell/errors';
import { LOG_STORAGE } from '../shell/root/root-services';
import { RouterStateService } from '../shell/routing';
import { AppStateService } from './clock/app-state.service';
import { provideErrorReportSources } from './error-report-sources';
import { SyncState } from './full-sync/sync-state';
import { AuthenticationService } from './identity/authentication.service';
import { USER_SETTINGS_SERVICE } from './user-documents/provide-user-documents';

const USER = { _id: 'u1', username: 'ana', email: 'ana@club.invalid', groups: [], admin: false, gnvb: false, yrd: false, playerDatabases: [] };
const TRANSACTIONS = [{ number: 0 }, { number: 1 }];

describe('the problem report’s sources', () => {
  it('give the signed-in user, the machine, sync, the settings and the open tournament’s dump', async () => {
    TestBed.configureTestingModule({
      providers: [
        provideHttpClient(),
        provideTranslateService(),
        provideErrorReportSources(),
        {
          provide: AppConfigService,
          useValue: {
            getAppName: () => 'Boulemark', getAppVersion: () => '3.0.0+9', getBuildNumber: () => 9, getBuildTime: () => '2026-10-28T09:16:42Z',
            getSport: () => 'petanque', getFeatureFlags: () => ({}), isDevMode: () => false, getBackendUrl: () => 'http://127.0.0.1:9/v1',
          },
        },
        { provide: RouterStateService, useValue: { state: signal({ url: ['t-1'], params: {}, queryParams: {} }) } },
        { provide: LOG_STORAGE, useValue: { exportLogsAsText: async () => '' } },
        { provide: MatDialog, useValue: {} },
        { provide: AuthenticationService, useValue: { user: signal(USER) } },
        { provide: AppStateService, useValue: { machineId: signal('machine-1') } },
        { provide: USER_SETTINGS_SERVICE, useValue: { userSettingsLoaded: signal(true), userSettings: signal({ theme: 'dark' }) } },
        {
          provide: TOURNAMENT_ENGINE,
          useValue: {
            tournaments: { currentTournamentId$: new BehaviorSubject('t-1') },
            db: { getTransactions: async () => TRANSACTIONS, getTournamentMeta: async () => ({ _id: 't-1', name: 'Club Cup' }) },
          },
        },
      ],
    });
    const sync = TestBed.inject(SyncState);
    sync.isSyncing.set(true);
    sync.lastFullSync.set(Date.UTC(2026, 11, 16, 9));
    const report = TestBed.inject(ErrorReportService);

    expect(report.isLoggedIn()).toBe(true);
    expect(report.currentTournamentId()).toBe('t-1');
    const { environment, tournamentDump } = await report.collect(true);
    expect(environment).toMatchObject({
      machineId: 'machine-1',
      user: { _id: 'u1', email: 'ana@club.invalid' },
      sync: { isSyncing: true, lastFullSync: '2026-12-16T09:00:00.000Z' },
      userSettings: { loaded: true, settings: { theme: 'dark' } },
      tournamentId: 't-1',
      hasTournamentDump: true,
    });
    expect(tournamentDump).toEqual({ name: 'Club Cup', meta: { _id: 't-1', name: 'Club Cup' }, transactions: TRANSACTIONS });
  });
});
