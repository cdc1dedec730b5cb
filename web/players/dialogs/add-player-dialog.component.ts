import { ChangeDetectionStrategy, Component, effect, ErrorHandler, inject, signal, untracked, viewChild } from '@angular/core';
import { FormsModule } from '@angular/forms';
import { MatCheckbox } from '@angular/material/checkbox';
import { MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { NO_DATABASE_COMMAND_ID, PlayerDBSource } from '../../kit/search/player-db-source';
import type { SearchItem } from '../../kit/search/search-item';
import { SearchModel } from '../../kit/search/search-model';
import { withPinnedItems } from '../../kit/search/search-source';
import { SimplePlayer } from '../../kit/search/simple-player';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { EditPlayerFormComponent } from '../form/edit-player-form.component';
import { ExternalPlayerDetailsComponent } from '../form/external-player-details.component';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE } from '../player-db-tokens';
import type { DBPlayer } from '../records/db-player';
import { LocalDBPlayer } from '../records/local-db-player';
import { SearchFieldComponent, type SearchFieldSelection } from '../widgets/search-field.component';

export type AddPlayerViewState = 'search' | 'search-details' | 'edit';

const SEARCH_FOCUS_DELAY_MS = 300;
const DIALOG_WIDTH = '824px';
const SEARCH_HEIGHT = '600px';

/** Adds a player: found in the player databases and taken over, or typed in. */
@Component({
  selector: 'app-add-player-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, EditPlayerFormComponent,
    ExternalPlayerDetailsComponent, FormsModule, MatCheckbox, SearchFieldComponent, TranslatePipe,
  ],
  styleUrl: './player-dialogs.scss',
  templateUrl: './add-player-dialog.component.html',
})
export class AddLocalPlayerDialogComponent {
  protected readonly dialogRef = inject<MatDialogRef<AddLocalPlayerDialogComponent, void>>(MatDialogRef);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  private readonly log = Logger.get('AddLocalPlayerDialogComponent');
  private readonly local = inject(LOCAL_PLAYER_DB);
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  private readonly players = inject(PlayerDBSource);
  private readonly errors = inject(ErrorHandler);

  protected readonly viewState = signal<AddPlayerViewState>('search');
  protected readonly localPlayer = signal<LocalDBPlayer | undefined>(undefined);
  protected readonly selectedExternalPlayer = signal<DBPlayer | undefined>(undefined);
  protected addAnotherPlayer = false;
  protected readonly searchModel = new SearchModel();
  private readonly form = viewChild<EditPlayerFormComponent>('form');
  private readonly searchField = viewChild<SearchFieldComponent>('search');
  private readonly primary = viewChild<ButtonComponent>('primary');

  constructor() {
    this.searchModel.loading.set(true);
    this.searchModel.placeholder.set('PLAYER_DB-FORM_LABEL-SEARCH_PLAYERS');
    effect(() => {
      if (!this.players.loaded()) return;
      const source = this.players.source();
      untracked(() => {
        const noDatabase = this.players.noDatabaseCommand();
        this.searchModel.setSources([withPinnedItems(source, { suffix: [{ item: noDatabase, visibility: 'query-only' }] })]);
        this.searchModel.loading.set(false);
      });
    });
    effect(() => {
      if (!this.settings()?.useExternalDatabase) untracked(() => void this.nextWithoutDB());
    });
    effect(() => {
      const view = this.viewState();
      untracked(() => {
        // The search needs room for its results below the field; the other views take their own height.
        this.dialogRef.updateSize(DIALOG_WIDTH, view === 'search' ? SEARCH_HEIGHT : '');
        if (view === 'search') setTimeout(() => this.searchField()?.focus(), SEARCH_FOCUS_DELAY_MS);
        else setTimeout(() => this.primary()?.focus());
      });
    });
  }

  protected async onPlayerSelected({ query, item }: SearchFieldSelection): Promise<void> {
    if (!item) return;
    try {
      await this.choose(query, item);
    } catch (error) {
      this.errors.handleError(error);
    }
  }

  async next(): Promise<void> {
    const record = this.selectedExternalPlayer();
    switch (this.viewState()) {
      case 'search':
        if (record) this.viewState.set('search-details');
        return;
      case 'search-details':
        if (!record) return;
        this.localPlayer.set(LocalDBPlayer.fromDBPlayer(await this.local.generatePlayerId(), record));
        this.viewState.set('edit');
        return;
      case 'edit':
        this.form()?.save();
    }
  }

  protected async onPlayerSaved(player: LocalDBPlayer): Promise<void> {
    try {
      await this.local.addPlayer(player);
    } catch (error) {
      this.log.error('Error adding player', error);
      return;
    }
    if (this.addAnotherPlayer) await this.restart();
    else this.dialogRef.close();
  }

  private async choose(query: string, item: SearchItem): Promise<void> {
    if (item.renderer === 'command') {
      if (item.id !== NO_DATABASE_COMMAND_ID) return;
      this.edit(LocalDBPlayer.fromSimplePlayer(await this.local.generatePlayerId(), SimplePlayer.fromString(query)));
      return;
    }
    const player = item.data as SimplePlayer;
    if (!player.source) throw new Error('No source for external player');
    if (player.source === 'local') {
      const stored = this.local.getPlayer(player._id);
      if (!stored) throw new Error('Local player not found');
      return this.edit(stored);
    }
    const linked = this.local.getPlayerByRef({ _id: player._id, source: player.source });
    if (linked) return this.edit(linked);
    const record = this.loader.getExternalPlayer(player._id, player.source);
    if (!record) throw new Error('External player not found');
    this.selectedExternalPlayer.set(record);
    await this.next();
  }

  private edit(player: LocalDBPlayer): void {
    this.localPlayer.set(player);
    this.viewState.set('edit');
  }

  private async nextWithoutDB(): Promise<void> {
    this.edit(LocalDBPlayer.withoutRef(await this.local.generatePlayerId()));
  }

  private async restart(): Promise<void> {
    this.localPlayer.set(undefined);
    this.selectedExternalPlayer.set(undefined);
    this.form()?.reset();
    this.searchModel.reset();
    if (this.settings()?.useExternalDatabase) this.viewState.set('search');
    else await this.nextWithoutDB();
  }
}
