import { CdkConnectedOverlay, CdkOverlayOrigin } from '@angular/cdk/overlay';
import { ChangeDetectionStrategy, Component, computed, effect, inject, signal, untracked } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';
import { BehaviorSubject, firstValueFrom, tap } from 'rxjs';

import { HiddenDevContainerComponent } from '../../kit/atoms/hidden-dev-container.component';
import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { ConfirmationDialogComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { SidebarComponent } from '../../kit/widgets/sidebar.component';
import { SidebarItemComponent } from '../../kit/widgets/sidebar-item.component';
import { MotamaService } from '../../shell/analytics';
import { AppConfigService } from '../../shell/config';
import { DateService } from '../../shell/i18n';
import { errorMessageOf, Logger } from '../../shell/logging';
import type { TournamentMeta } from '../../store/event-log';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import type { UserSettings } from '../../sync/user-documents/user-settings';
import { CHANGELOG_SEEN_KEY, isNewVersion } from '../changelog/changelog';
import type { ChangelogDialogData } from '../changelog/changelog-modal.component';
import { LIST_SYNC_STATE, LIST_TOOLS, LIST_TOURNAMENT_DB, LIST_TOURNAMENT_SERVICE } from '../list-ports';
import { GnvbOnlyDirective } from '../parts/gnvb-only.directive';
import { TournamentSyncProgressComponent } from '../parts/tournament-sync-progress.component';
import { TournamentDecisionsComponent } from '../tournament-decisions/tournament-decisions.component';
import type { ExportRequest } from '../tournament-table/tournament-table.component';
import { TournamentTableComponent } from '../tournament-table/tournament-table.component';
import { WelcomeDialogDecision } from '../welcome/welcome-dialog';
import { WelcomeDialogComponent } from '../welcome/welcome-dialog.component';
import { PlayerDbMigrationModalComponent } from './player-db-migration-modal.component';
import { tournamentList$ } from './tournament-list-stream';

const DIALOG_CLASSES = { panelClass: 'pel', backdropClass: 'pel' };

/** The start page: every local tournament as a row, with creating, opening and deleting. */
@Component({
  selector: 'app-tournament-list',
  imports: [
    CdkConnectedOverlay,
    CdkOverlayOrigin,
    TranslatePipe,
    SidebarComponent,
    SidebarItemComponent,
    HeaderComponent,
    HeaderActionsComponent,
    HiddenDevContainerComponent,
    IconButtonComponent,
    ButtonComponent,
    GnvbOnlyDirective,
    TournamentTableComponent,
    TournamentSyncProgressComponent,
    TournamentDecisionsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './tournament-list.component.html',
  styleUrl: './tournament-list.component.scss',
  host: { '(window:keydown)': 'onKeyDown($event)' },
})
export class TournamentListComponent {
  private readonly log = Logger.get('TournamentListComponent');
  private readonly db = inject(LIST_TOURNAMENT_DB);
  private readonly tournaments = inject(LIST_TOURNAMENT_SERVICE);
  private readonly sync = inject(LIST_SYNC_STATE);
  private readonly tools = inject(LIST_TOOLS, { optional: true }) ?? {};
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly router = inject(Router);
  private readonly dialog = inject(MatDialog);
  private readonly analytics = inject(MotamaService);
  private readonly config = inject(AppConfigService);
  private readonly storage = availableStorage('localStorage');
  private readonly welcome = new WelcomeDialogDecision(availableStorage('sessionStorage'));

  // Read when the store has the user's database (the signal of the user tells it only at the next
  // change detection, and tells "signed out" first). Each read leaves a user-timing mark for
  // profiles of the start and of the list.
  readonly tournaments$ = tournamentList$(this.db, this.db.databaseSwitched$).pipe(tap(() => performance.mark('list:read')));
  readonly searchQuery$ = new BehaviorSubject('');
  readonly initialSyncRunning = this.sync.initialSyncRunning;
  readonly syncProgressCurrent = this.sync.fullSyncProgress;
  readonly syncProgressMax = this.sync.fullSyncProgressMax;
  readonly version = this.config.getAppVersion();
  private readonly dates = inject(DateService);
  // Computed: the language's date locale may arrive after the list first draws.
  readonly versionDate = computed(() => this.dates.formatDate('PPp', new Date(this.config.getBuildTime())));
  readonly newVersion = signal(isNewVersion(this.storage, this.version));
  readonly debugDownloadModalOpen = signal(false);
  readonly hasTools = Object.keys(this.tools).length > 0;
  migrationChecked = false;

  constructor() {
    // Evaluated again whenever the settings change: a value that arrives later by replication still counts.
    effect(() => {
      const settings = this.settings.userSettings();
      const loaded = this.settings.userSettingsLoaded();
      untracked(() => this.startUpCheck(settings, loaded));
    });
  }

  get welcomeDialogChecked(): boolean {
    return this.welcome.welcomeDialogChecked;
  }

  openTournament(row: TournamentMeta): void {
    this.log.info(`openTournament(${row._id})`);
    void this.router.navigate(['/', row._id]);
  }

  async newTournament(): Promise<void> {
    this.log.info('newTournament()');
    await this.create({}, 'CreateNewTournamentAction');
  }

  async createGnvbChallenger(): Promise<void> {
    this.log.info('createGnvbChallenger()');
    await this.create({ wizzard: 'gnvb-challenger' }, 'CreateGnvbChallengerAction');
  }

  async onDelete(row: TournamentMeta): Promise<void> {
    this.log.info(`onDelete(${row._id})`);
    try {
      await this.db.deleteAllTransactions(row._id);
      this.sync.triggerFullTournamentSync$.next(row._id);
    } catch (error) {
      this.log.error('Error deleting tournament', error);
      await this.showDeleteError(error);
    }
  }

  async exportTournamentAsFormat({ format, meta }: ExportRequest): Promise<void> {
    this.log.info(`exportTournamentAsFormat(${format})`);
    switch (format) {
      case 'Export':
        await this.tools.exportTournament?.(meta);
        return;
      case 'SportXML':
        await this.tools.exportTournamentToSportXml?.(meta);
        return;
      case 'Dump':
        await this.tools.exportTournamentDump?.(meta);
        return;
      default:
        throw new Error(`Unknown export format: ${String(format)}`);
    }
  }

  fullSync(): void {
    this.log.info('fullSync()');
    this.sync.triggerFullSync$.next();
  }

  openImportTournamentDialog(): void {
    this.log.info('openImportTournamentDialog()');
    this.tools.openImportTournamentDialog?.();
  }

  async openChangelog(): Promise<void> {
    this.log.info('openChangelog()');
    this.newVersion.set(false);
    this.storage?.setItem(CHANGELOG_SEEN_KEY, this.version);
    // The changelog and its Markdown library load when it is first opened.
    const { ChangelogModalComponent } = await import('../changelog/changelog-modal.component');
    const data: ChangelogDialogData = { language: 'en', sport: this.config.getSport() };
    this.dialog.open(ChangelogModalComponent, { data, width: '820px', maxWidth: '95vw', ...DIALOG_CLASSES });
  }

  gotoPlayerDb(): void {
    this.log.info('gotoPlayerDb()');
    void this.router.navigate(['/player-db']);
  }

  onSettingsClick(): void {
    this.log.info('onSettingsClick()');
    void this.router.navigate(['/account']);
  }

  showWelcomeDialogIfNeeded(): void {
    if (!this.welcome.shouldOpen(this.settings.welcomeDialogDismissed())) return;
    this.dialog.open(WelcomeDialogComponent, { width: '628px', maxWidth: '95vw', ...DIALOG_CLASSES });
  }

  exportLogs(): unknown {
    return this.tools.exportLogs?.();
  }

  exportDatabaseDump(): unknown {
    return this.tools.exportDatabaseDump?.();
  }

  debugTransactions(): void {
    this.tools.debugTransactions?.();
  }

  protected onKeyDown(event: KeyboardEvent): void {
    if (event.altKey && event.shiftKey && event.code === 'KeyD') {
      event.preventDefault();
      this.debugTransactions();
    }
  }

  /**
   * Users of the former player-database choice are told once that it was reset; the welcome dialog
   * waits for that. Nobody is greeted before being signed in.
   */
  private startUpCheck(settings: UserSettings, loaded: boolean): void {
    if (this.migrationChecked || settings.anonymous || !loaded) return;
    if (!settings.availablePlayerDatabases?.length) return this.showWelcomeDialogIfNeeded();
    this.migrationChecked = true;
    this.openMigrationNotice();
  }

  private openMigrationNotice(): void {
    this.dialog
      .open(PlayerDbMigrationModalComponent, { width: '568px', maxWidth: '95vw', ...DIALOG_CLASSES })
      .afterClosed()
      .subscribe((goToSettings: boolean | undefined) => {
        // Closed from its header: the old list stays, and the notice comes back on the next visit.
        if (goToSettings === undefined) return;
        this.settings
          .clearLegacyPlayerDBSettings()
          .catch((error: unknown) => this.log.warn('Failed to clear legacy player database settings', error));
        if (goToSettings) void this.router.navigate(['/account/organizations']);
        this.showWelcomeDialogIfNeeded();
      });
  }

  private async create(options: { wizzard?: string }, action: string): Promise<void> {
    try {
      await this.tournaments.newTournament(options);
      await this.tournaments.navigate.toSettings();
      this.analytics.trackEvent('Action', action);
    } catch (error) {
      this.log.error('Error creating new tournament', error);
    }
  }

  private async showDeleteError(error: unknown): Promise<void> {
    const data: ConfirmationDialogData = {
      headline: 'TOURNAMENT-DIALOG_HEADLINE-TOURNAMENT_DELETE_ERROR',
      message: 'TOURNAMENT-DIALOG_MESSAGE-TOURNAMENT_DELETE_ERROR',
      messageParams: { error: errorMessageOf(error) },
      mainButtonLabel: 'TOURNAMENT-DIALOG_BTN-TOURNAMENT_DELETE_ERROR',
      cancelButtonLabel: 'COMMON-BTN-CLOSE',
    };
    const reload = await firstValueFrom(this.dialog.open(ConfirmationDialogComponent, { data, ...DIALOG_CLASSES }).afterClosed());
    if (reload === true) globalThis.location.reload();
  }
}

/** Local or session storage, or none where the platform refuses it. */
function availableStorage(kind: 'localStorage' | 'sessionStorage'): Storage | undefined {
  try {
    return globalThis[kind] ?? undefined;
  } catch {
    return undefined;
  }
}
