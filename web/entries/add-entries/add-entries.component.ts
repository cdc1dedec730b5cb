import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, signal, untracked, viewChild } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { NavigationEnd, Router } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';
import { filter, firstValueFrom, map, startWith } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { AccordionComponent } from '../../kit/dialogs/accordion.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { SearchModel } from '../../kit/search/search-model';
import { SimplePlayer } from '../../kit/search/simple-player';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { DisciplineId } from '../../store/records/entities';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { EntryFeePaymentsDialogComponent, type EntryFeePaymentsDialogData } from '../../workspace/entry-dialogs/entry-fee-payments-dialog.component';
import { injectTournaments } from '../../workspace/workspace-engine';
import { EntryFlowController } from '../entry-flow/entry-flow-controller';
import { CheckInStrategy, PreRegistrationStrategy } from '../entry-flow/entry-flow-strategies';
import { CheckInEntryListComponent } from '../entry-lists/check-in-entry-list.component';
import type { RemovalRequest } from '../entry-lists/entry-list-item.component';
import { PreRegistrationEntryListComponent } from '../entry-lists/pre-registration-entry-list.component';
import { SelectedCheckinPlayersComponent } from '../player-cards/selected-checkin-players.component';
import { SearchFieldComponent, type SearchFieldSelection } from '../../players/widgets/search-field.component';
import { BulkAddPlayersDialogComponent, type BulkAddResult } from './bulk-add-players-dialog.component';
import { playerDatabaseLabel } from './player-database-labels';
import { randomEntries } from './random-players';

type ViewState = 'pre-registration' | 'check-in';

interface DatabaseRow {
  name: string;
  enabled: boolean;
}

/** The add-entries view: the keyboard entry flow on the left, the registered entries on the right. */
@Component({
  selector: 'app-add-entries',
  imports: [
    AccordionComponent, ButtonComponent, CheckboxComponent, CheckInEntryListComponent, PreRegistrationEntryListComponent,
    SearchFieldComponent, SelectedCheckinPlayersComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './add-entries.component.html',
  styleUrl: './add-entries.component.scss',
})
export class CheckInComponent {
  private readonly log = Logger.get('CheckInComponent');
  private readonly tournaments = injectTournaments();
  private readonly tid = this.tournaments.tournamentId();
  private readonly router = inject(Router);
  private readonly dialog = inject(MatDialog);
  private readonly translate = inject(TranslateService);
  private readonly snackBar = inject(SnackbarService);
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);

  protected readonly searchModel = new SearchModel();

  readonly viewState = toSignal(
    this.router.events.pipe(
      filter((event) => event instanceof NavigationEnd),
      startWith(null),
      map(() => this.lastSegment()),
    ),
    { initialValue: this.lastSegment() },
  );
  readonly flow = signal<EntryFlowController | undefined>(undefined);
  private readonly searchField = viewChild(SearchFieldComponent);
  readonly playerDbEnabled = computed(() => this.settings.enabledPlayerDBs().length > 0);
  readonly loadedPlayers = toSignal(this.loader.players$, { initialValue: [] as SimplePlayer[] });
  private readonly tournament = toSignal(this.tournaments.streams.tournament(this.tid));
  readonly entryFeeEnabled = computed(() => !!this.tournament()?.entryFee);
  readonly singleDisciplineMode = computed(() => !this.tournament()?.options?.disableSingleDisciplineCheckInMode);
  readonly automaticEntryFeeDialog = computed(() => this.tournament()?.options?.automaticallyOpenEntryFeeDialog === true);
  readonly enabledDbs = signal<DatabaseRow[]>(this.databaseRows());
  readonly sdcPossible = computed(() => this.flow()?.config().sdcPossible ?? false);
  readonly showSelectedPlayers = computed(() => {
    const config = this.flow()?.config();
    return !!config?.sdc && (config.globalEntryType === 'byp' || config.globalEntryType === 'single');
  });
  protected readonly databaseLabel = playerDatabaseLabel;
  private genericPlayerCounter = 0;

  constructor() {
    effect((onCleanup) => {
      const view = this.viewState();
      const flow = untracked(() => this.createFlow(view));
      this.flow.set(flow);
      onCleanup(() => flow?.destroy());
    });
    effect(() => {
      const flow = this.flow();
      const players = this.playerDbEnabled() ? this.loadedPlayers() : [];
      untracked(() => flow?.setPlayerDbs(players));
    });
    inject(DestroyRef).onDestroy(() => this.flow()?.destroy());
  }

  private lastSegment(): ViewState | undefined {
    const segment = this.router.url.split('?')[0]!.split('/').at(-1);
    return segment === 'pre-registration' || segment === 'check-in' ? segment : undefined;
  }

  private createFlow(view: ViewState | undefined): EntryFlowController | undefined {
    if (!view) return undefined;
    const strategy =
      view === 'pre-registration'
        ? new PreRegistrationStrategy(this.tournaments)
        : new CheckInStrategy(this.tournaments, (players) => this.afterCheckIn(players));
    return new EntryFlowController(this.searchModel, strategy, {
      tournament: this.tournaments,
      translate: (key, params) => this.translate.instant(key, params) as string,
      errToast: (key, params) => this.snackBar.errToast(this.translate.instant(key, params) as string),
    });
  }

  protected onSelected(selection: SearchFieldSelection): void {
    void this.flow()?.selectOption(selection);
  }

  protected onBack(): void {
    void this.flow()?.goBack();
  }

  afterCheckIn(players: SimplePlayer[]): void {
    if (this.entryFeeEnabled() && this.automaticEntryFeeDialog()) this.openEntryFeeDialog(players);
  }

  openEntryFeeDialog(players: SimplePlayer[]): void {
    const data: EntryFeePaymentsDialogData = { entryIds: players.map((p) => p._id) };
    this.dialog.open(EntryFeePaymentsDialogComponent, { data });
  }

  /** The removed entry's row goes, and the focus with it: typing goes on in the name field. */
  async removeEntry({ entryId, disciplineId }: RemovalRequest): Promise<void> {
    const { manager } = this.tournaments;
    const pre = this.viewState() === 'pre-registration';
    try {
      if (disciplineId) {
        await (pre ? manager.removePreRegistration(entryId, disciplineId) : manager.removeEntryFromDiscipline(entryId, disciplineId));
      } else {
        await (pre ? manager.removeAllPreRegistrationsForEntry(entryId) : manager.removeEntryFromTournament(entryId));
      }
    } finally {
      this.searchField()?.focus();
    }
  }

  protected setOption(option: 'sdc' | 'entryFee', value: boolean): void {
    const sdc = option === 'sdc' ? value : this.singleDisciplineMode();
    const entryFee = option === 'entryFee' ? value : this.automaticEntryFeeDialog();
    this.tournaments.manager
      .updateTournamentSettings({ disableSingleDisciplineCheckInMode: !sdc, automaticallyOpenEntryFeeDialog: entryFee })
      .catch((error: unknown) => this.log.error('Error saving the check-in options', error));
  }

  private databaseRows(): DatabaseRow[] {
    const enabled = this.settings.enabledPlayerDBs();
    return this.settings.availablePlayerDBs().map((name) => ({ name, enabled: enabled.includes(name) }));
  }

  protected toggleDatabase(name: string): void {
    const rows = this.enabledDbs().map((row) => (row.name === name ? { ...row, enabled: !row.enabled } : row));
    this.enabledDbs.set(rows);
    this.settings
      .setEnabledPlayerDBs(rows.filter((row) => row.enabled).map((row) => row.name))
      .catch((error: unknown) => this.log.error('Error saving the enabled player databases', error));
  }

  async addRandomPlayers(): Promise<void> {
    const ref = this.dialog.open<BulkAddPlayersDialogComponent, string, BulkAddResult[]>(BulkAddPlayersDialogComponent, {
      data: this.tid,
      minWidth: 600,
    });
    const result = await firstValueFrom(ref.afterClosed());
    for (const record of result ?? []) {
      const entries = randomEntries(record, {
        reader: this.tournaments.reader,
        players: this.loadedPlayers(),
        nextGeneric: () => ++this.genericPlayerCounter,
      });
      this.tournaments.manager
        .addEntriesToDiscipline(entries, record._id as DisciplineId)
        .catch((error: unknown) => this.log.error('Error adding random players', error));
    }
  }
}
