import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';
import { BehaviorSubject, map } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { MarkdownComponent, SnackBarComponent } from '../../kit/dialogs';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { TextFieldComponent } from '../../kit/forms/text-field.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { AddLocalPlayerDialogComponent } from '../dialogs/add-player-dialog.component';
import { PlayerSidePanelComponent } from '../panel/player-side-panel.component';
import { LOCAL_PLAYER_DB, UNKNOWN_PLAYER_SERVICE } from '../player-db-tokens';
import type { LocalDBPlayer } from '../records/local-db-player';
import { LocalPlayerDbColumnService } from '../table/local-player-db-column.service';
import { PlayerDbTableComponent } from '../table/player-db-table.component';
import { ReviewUnknownPlayersDialogComponent, type ReviewDialogData } from '../unknown-players/review-unknown-players-dialog.component';
import type { UnknownPlayersList } from '../unknown-players/unknown-player';
import { MenuTriggerOpenDirective } from '../widgets/menu-trigger-open.directive';

interface ColumnChoice {
  name: string;
  label: string;
  control: FormControl<boolean>;
}

const COLUMN_LABELS: Readonly<Record<string, string>> = {
  player: 'PLAYER_DB-COLUMN-PLAYER',
  rating: 'PLAYER_DB-COLUMN-RATING',
  member: 'PLAYER_DB-COLUMN-MEMBER',
  club: 'PLAYER_DB-COLUMN-CLUB',
  comment: 'PLAYER_DB-COLUMN-COMMENT',
  tags: 'PLAYER_DB-COLUMN-TAGS',
};

/** The list page: the introduction until the database is set up, then the player table with search, columns and side panel. */
@Component({
  selector: 'app-main',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, CheckboxComponent, HeaderActionsComponent, HeaderComponent, IconButtonComponent, IconComponent, MarkdownComponent,
    MatMenuModule, MenuTriggerOpenDirective, PlayerDbTableComponent, PlayerSidePanelComponent, ReactiveFormsModule, SnackBarComponent,
    TextFieldComponent, TranslatePipe,
  ],
  styleUrl: './player-db-main.component.scss',
  templateUrl: './player-db-main.component.html',
})
export class PLayerDBMainComponent {
  private readonly log = Logger.get('PLayerDBMainComponent');
  private readonly local = inject(LOCAL_PLAYER_DB);
  private readonly unknownPlayerService = inject(UNKNOWN_PLAYER_SERVICE);
  private readonly columnService = inject(LocalPlayerDbColumnService);
  private readonly dialog = inject(MatDialog);
  private readonly router = inject(Router);
  private readonly destroyRef = inject(DestroyRef);

  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  protected readonly players$ = this.local.playerById.pipe(map((players) => [...players.values()]));
  protected readonly search = new FormControl('', { nonNullable: true });
  protected readonly searchQuery$ = new BehaviorSubject('');
  protected readonly selectedPlayer = signal<LocalDBPlayer | undefined>(undefined);
  protected readonly numUnknownPlayers = signal(0);
  private unknownPlayers: UnknownPlayersList[] = [];
  protected readonly columnForm: ColumnChoice[] = this.columnService.availableTableColumns().map((name) => ({
    name,
    label: COLUMN_LABELS[name]!,
    control: new FormControl(this.columnService.activatedTableColumns().includes(name), { nonNullable: true }),
  }));

  constructor() {
    this.search.valueChanges.pipe(takeUntilDestroyed()).subscribe((text) => this.searchQuery$.next(text));
    this.columnForm[0]?.control.disable();
    for (const choice of this.columnForm) {
      choice.control.valueChanges.pipe(takeUntilDestroyed()).subscribe(() => void this.columnService.saveTableColumns(this.checkedColumns()));
    }
    void this.loadUnknownPlayers();
    this.unknownPlayerService.unknownPlayersUpdate$.pipe(takeUntilDestroyed(this.destroyRef)).subscribe(() => void this.loadUnknownPlayers());
  }

  protected onAddPlayerClick(): void {
    this.log.info('onAddPlayerClick()');
    // The dialog puts the focus itself: on its search field, or on Save when it opens on the form.
    this.dialog.open(AddLocalPlayerDialogComponent, { width: '824px', panelClass: 'pel', backdropClass: 'pel', autoFocus: false });
  }

  protected setupPlayerDatabase(): void {
    this.log.info('setupPlayerDatabase()');
    void this.router.navigate(['/player-db/settings']);
  }

  protected onPlayerClick(player: LocalDBPlayer): void {
    this.log.info(`onPlayerClick(${player._id})`);
    this.selectedPlayer.set(player);
  }

  protected onCloseSidePanel(): void {
    this.log.info('onCloseSidePanel()');
    this.selectedPlayer.set(undefined);
  }

  protected toggleColumn(choice: ColumnChoice, event: Event): void {
    event.stopPropagation();
    if (choice.control.disabled) return;
    choice.control.setValue(!choice.control.value);
  }

  protected reviewUnknownPlayers(): void {
    this.log.info('reviewUnknownPlayers()');
    const data: ReviewDialogData = { unknownPlayers: this.unknownPlayers };
    this.dialog.open(ReviewUnknownPlayersDialogComponent, { data, width: '824px', panelClass: 'pel', backdropClass: 'pel' });
  }

  protected ignoreUnknownPlayers(): void {
    this.numUnknownPlayers.set(0);
  }

  private checkedColumns(): string[] {
    return this.columnForm.filter((choice) => choice.control.value).map((choice) => choice.name);
  }

  private async loadUnknownPlayers(): Promise<void> {
    try {
      this.unknownPlayers = await this.unknownPlayerService.getUnknownPlayers();
      this.numUnknownPlayers.set(this.unknownPlayers.reduce((sum, list) => sum + list.players.length, 0));
    } catch (error) {
      this.log.error('Error getting unknown players', error);
    }
  }
}
