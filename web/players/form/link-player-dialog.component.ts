import { ChangeDetectionStrategy, Component, effect, inject, untracked } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { PlayerDBSource } from '../../kit/search/player-db-source';
import type { SearchItem } from '../../kit/search/search-item';
import { SearchModel } from '../../kit/search/search-model';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { federationOnly } from './federation-records';
import type { PlayerRef } from '../records/local-db-player';
import { SearchFieldComponent, type SearchFieldSelection } from '../widgets/search-field.component';

/** Finds the federation record to link a local player with. */
@Component({
  selector: 'app-link-player-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  styleUrl: '../dialogs/player-dialogs.scss',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, SearchFieldComponent],
  template: `
    <pel-dialog>
      <pel-dialog-header title="PLAYER_DB-ADD_DIALOG_TITLE" (close)="dialogRef.close()" />
      <pel-dialog-content>
        <div class="search-view">
          <app-search-field data-test="link-search" [model]="model" (selected)="onSelected($event)" />
        </div>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" (click)="dialogRef.close()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
})
export class LinkPlayerDialogComponent {
  protected readonly dialogRef = inject<MatDialogRef<LinkPlayerDialogComponent, PlayerRef | undefined>>(MatDialogRef);
  private readonly players = inject(PlayerDBSource);
  protected readonly model = new SearchModel();

  constructor() {
    this.model.loading.set(true);
    effect(() => {
      if (!this.players.loaded()) return;
      const players = this.players.players();
      untracked(() => {
        this.model.setSources([federationOnly(players)]);
        this.model.loading.set(false);
      });
    });
  }

  protected onSelected({ item }: SearchFieldSelection): void {
    const player = (item as SearchItem<SimplePlayer> | undefined)?.data;
    if (player?.source) this.dialogRef.close({ source: player.source, _id: player._id });
  }
}
