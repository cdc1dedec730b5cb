import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { Router } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { of, Subject } from 'rxjs';

import { MotamaService } from '../../shell/analytics';
import { AppConfigService } from '../../shell/config';
import type { TournamentMeta } from '../../store/event-log';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { CHANGELOG_SEEN_KEY } from '../changelog/changelog';
import { ChangelogModalComponent } from '../changelog/changelog-modal.component';
import { LIST_SESSION, LIST_SYNC_STATE, LIST_TOURNAMENT_DB, LIST_TOURNAMENT_SERVICE } from '../list-ports';
import { WELCOME_DIALOG_CHECKED_KEY } from '../welcome/welcome-dialog';
import { WelcomeDialogComponent } from '../welcome/welcome-dialog.component';
import { PlayerDbMigrationModalComponent } from './player-db-migration-modal.component';
import { TournamentListComponent } from './tournament-list.component';

const VERSION = '3.0.9+9';
const ROW = { _id: 'pel:cup', name: 'Cup' } as TournamentMeta;

/** The page's logic with its ports stood in; the template is left out (the browser tests draw it). */
function setUp({ deleteFails = false, dismissed = false, dialogAnswer = undefined as unknown, legacyDatabases = [] as string[] } = {}) {
  const open = vi.fn((_component: unknown, _config?: unknown) => ({ afterClosed: () => of(dialogAnswer) }));
  const triggerFullTournamentSync$ = new Subject<string>();
  const synced: string[] = [];
  triggerFullTournamentSync$.subscribe((id) => synced.push(id));
  const deleteAllTransactions = vi.fn(async () => {
    if (deleteFails) throw new Error('disk full');
  });
  const loaded = signal(false);
  const userSettings = signal<Record<string, unknown>>({ enabledPlayerDatabases: [], theme: 'system', availablePlayerDatabases: legacyDatabases });
  const clearLegacyPlayerDBSettings = vi.fn(async () => undefined);
  const router = { navigate: vi.fn(async () => true) };
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: Router, useValue: router },
      { provide: MatDialog, useValue: { open } },
      { provide: MotamaService, useValue: { trackEvent: vi.fn() } },
      {
        provide: AppConfigService,
        useValue: { getAppVersion: () => VERSION, getBuildTime: () => '2026-12-01T10:00:00Z', getSport: () => 'petanque' },
      },
      { provide: LIST_TOURNAMENT_DB, useValue: { metaUpdated$: new Subject(), databaseSwitched$: of('db'), listTournamentMeta: async () => [], deleteAllTransactions } },
      { provide: LIST_TOURNAMENT_SERVICE, useValue: { newTournament: vi.fn(), navigate: { toSettings: vi.fn() } } },
      { provide: LIST_SESSION, useValue: { user$: of({ _id: 'u' }), user: signal({ _id: 'u' }) } },
      {
        provide: LIST_SYNC_STATE,
        useValue: {
          initialSyncRunning: signal(false),
          fullSyncProgress: signal(0),
          fullSyncProgressMax: signal(0),
          triggerFullSync$: new Subject<void>(),
          triggerFullTournamentSync$,
        },
      },
      {
        provide: USER_SETTINGS_SERVICE,
        useValue: {
          userSettingsLoaded: loaded,
          user: signal({ _id: 'u' }),
          userSettings,
          welcomeDialogDismissed: signal(dismissed),
          clearLegacyPlayerDBSettings,
        },
      },
    ],
  });
  TestBed.overrideComponent(TournamentListComponent, { set: { template: '', imports: [] } });
  const fixture = TestBed.createComponent(TournamentListComponent);
  fixture.detectChanges();
  return { fixture, component: fixture.componentInstance, open, synced, deleteAllTransactions, loaded, userSettings, clearLegacyPlayerDBSettings, router };
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});
afterEach(() => TestBed.resetTestingModule());

describe('TournamentListComponent', () => {
  it('deleting marks the transactions deleted and asks the server sync of that tournament', async () => {
    const { component, deleteAllTransactions, synced, open } = setUp();
    await component.onDelete(ROW);
    expect(deleteAllTransactions).toHaveBeenCalledWith('pel:cup');
    expect(synced).toEqual(['pel:cup']);
    expect(open).not.toHaveBeenCalled();
  });

  it('a failed delete opens the error dialog with the readable error; its main button reloads the page', async () => {
    const reload = vi.fn();
    vi.stubGlobal('location', { reload });
    try {
      const { component, open, synced } = setUp({ deleteFails: true, dialogAnswer: true });
      await component.onDelete(ROW);
      expect(synced).toEqual([]);
      const config = open.mock.calls[0]![1] as { data: Record<string, unknown> };
      expect(config.data).toMatchObject({
        headline: 'TOURNAMENT-DIALOG_HEADLINE-TOURNAMENT_DELETE_ERROR',
        messageParams: { error: 'disk full' },
        mainButtonLabel: 'TOURNAMENT-DIALOG_BTN-TOURNAMENT_DELETE_ERROR',
        cancelButtonLabel: 'COMMON-BTN-CLOSE',
      });
      expect(reload).toHaveBeenCalledTimes(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });

  it('an unknown export format is refused', async () => {
    const { component } = setUp();
    await expect(component.exportTournamentAsFormat({ format: 'Csv' as never, meta: ROW })).rejects.toThrow('Unknown export format: Csv');
  });

  it('the version dot shows until the changelog was opened while this version runs, also after a reload', async () => {
    const first = setUp();
    expect(first.component.newVersion()).toBe(true);
    await first.component.openChangelog();
    expect(first.component.newVersion()).toBe(false);
    expect(first.open.mock.calls[0]![0]).toBe(ChangelogModalComponent);
    expect(localStorage.getItem(CHANGELOG_SEEN_KEY)).toBe(VERSION);
    TestBed.resetTestingModule();
    expect(setUp().component.newVersion()).toBe(false);
  });

  it('the welcome dialog waits for the settings, then opens once a session', () => {
    const { fixture, open, loaded } = setUp();
    expect(open).not.toHaveBeenCalled();
    loaded.set(true);
    fixture.detectChanges();
    expect(open.mock.calls[0]![0]).toBe(WelcomeDialogComponent);
    expect(sessionStorage.getItem(WELCOME_DIALOG_CHECKED_KEY)).toBe('true');
    TestBed.resetTestingModule();
    const again = setUp();
    again.loaded.set(true);
    again.fixture.detectChanges();
    expect(again.open).not.toHaveBeenCalled();
  });

  it('a signed-out state never opens the welcome dialog or the notice', () => {
    const { fixture, open, loaded, userSettings } = setUp({ legacyDatabases: ['playerdb-petanque-wlmca'] });
    userSettings.set({ enabledPlayerDatabases: [], theme: 'system', anonymous: true });
    loaded.set(true);
    fixture.detectChanges();
    expect(open).not.toHaveBeenCalled();
  });

  it('the former database choice arriving after the first check still brings the notice', () => {
    const { fixture, open, loaded, userSettings } = setUp({ dismissed: true });
    loaded.set(true);
    fixture.detectChanges();
    expect(open).not.toHaveBeenCalled();
    userSettings.update((settings) => ({ ...settings, availablePlayerDatabases: ['playerdb-petanque-wlmca'] }));
    fixture.detectChanges();
    expect(open.mock.calls.map(([component]) => component)).toEqual([PlayerDbMigrationModalComponent]);
  });

  it('a user who dismissed the welcome dialog for good does not see it', () => {
    const { fixture, open, loaded } = setUp({ dismissed: true });
    loaded.set(true);
    fixture.detectChanges();
    expect(open).not.toHaveBeenCalled();
  });

  it.each([
    { answer: true, cleared: 1, navigated: [[['/account/organizations']]], welcome: true },
    { answer: false, cleared: 1, navigated: [], welcome: true },
    { answer: undefined, cleared: 0, navigated: [], welcome: false },
  ])('a user of the former database choice is told first; closing with $answer clears the old choice $cleared times', async ({ answer, cleared, navigated, welcome }) => {
    const { fixture, open, loaded, clearLegacyPlayerDBSettings, router } = setUp({ legacyDatabases: ['playerdb-petanque-wlmca'], dialogAnswer: answer });
    loaded.set(true);
    fixture.detectChanges();
    expect(open.mock.calls[0]![0]).toBe(PlayerDbMigrationModalComponent);
    expect(clearLegacyPlayerDBSettings).toHaveBeenCalledTimes(cleared);
    expect(router.navigate.mock.calls).toEqual(navigated);
    expect(open.mock.calls.some(([component]) => component === WelcomeDialogComponent)).toBe(welcome);
  });
});
