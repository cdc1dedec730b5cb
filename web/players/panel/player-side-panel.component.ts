import { ChangeDetectionStrategy, Component, effect, inject, model, output, untracked } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { TextareaComponent } from '../../kit/forms/textarea.component';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { DELETE_PLAYER_RESULT, EditLocalPlayerDialogComponent, type EditPlayerDialogResult } from '../dialogs/edit-local-player-dialog.component';
import { ExternalPlayerDetailsComponent } from '../form/external-player-details.component';
import { LOCAL_PLAYER_DB, TAG_MANAGER } from '../player-db-tokens';
import type { PlayerChanges } from '../local-db/local-player-db.service';
import type { LocalDBPlayer } from '../records/local-db-player';
import type { Tag } from '../tags/tag';
import { TagInputComponent } from '../tags/tag-input.component';
import { refHeadline } from '../widgets/player-labels';
import { StarRatingComponent } from '../widgets/star-rating.component';

/** The selected player beside the table: rating, tags and comment change at once; Edit opens the dialog. */
@Component({
  selector: 'app-player-side-panel',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, ExternalPlayerDetailsComponent, IconButtonComponent, ReactiveFormsModule, StarRatingComponent, TagInputComponent, TextareaComponent, TranslatePipe],
  styleUrls: ['../widgets/player-tags.scss', './player-side-panel.component.scss'],
  templateUrl: './player-side-panel.component.html',
})
export class PlayerSidePanelComponent {
  readonly player = model.required<LocalDBPlayer>();
  readonly selectedTags = model<Tag[]>([]);
  readonly closeSidePanel = output<void>();

  private readonly log = Logger.get('PlayerSidePanelComponent');
  private readonly local = inject(LOCAL_PLAYER_DB);
  private readonly dialog = inject(MatDialog);
  protected readonly tagManager = inject(TAG_MANAGER);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  protected readonly comment = new FormControl('', { nonNullable: true });
  protected readonly refHeadline = refHeadline;
  protected rating: number | undefined = 0;

  constructor() {
    effect(() => {
      const player = this.player();
      untracked(() => {
        this.comment.setValue(player.comment ?? '', { emitEvent: false });
        this.rating = player.rating ?? 0;
        this.selectedTags.set([...player.tags]);
      });
    });
  }

  /** The panel's copy takes the new rating too, so that the edit dialog opens with it. */
  protected onRatingChange(rating: number | undefined): Promise<void> {
    return this.savePlayer(this.player()._id, { rating: rating ?? 0 });
  }

  protected saveTags(): Promise<void> {
    return this.savePlayer(this.player()._id, { tags: this.selectedTags() });
  }

  protected saveComment(): Promise<void> {
    return this.savePlayer(this.player()._id, { comment: this.comment.value });
  }

  protected edit(): void {
    const editedFrom = this.player();
    this.dialog
      .open(EditLocalPlayerDialogComponent, { data: editedFrom, width: '800px', panelClass: 'pel', backdropClass: 'pel' })
      .afterClosed()
      .subscribe((result: EditPlayerDialogResult) => void this.afterEdit(result, editedFrom));
  }

  private async afterEdit(result: EditPlayerDialogResult, editedFrom: LocalDBPlayer): Promise<void> {
    if (result === DELETE_PLAYER_RESULT) {
      try {
        await this.local.deletePlayer(this.player()._id);
        this.closeSidePanel.emit();
      } catch (error) {
        this.log.error('Error deleting player', error);
      }
    } else if (result) {
      await this.run(() => this.local.saveEdit(result, { editedFrom }));
    }
  }

  private savePlayer(id: string, changes: PlayerChanges): Promise<void> {
    return this.run(() => this.local.updatePlayer(id, changes));
  }

  private async run(save: () => Promise<LocalDBPlayer>): Promise<void> {
    try {
      this.player.set(await save());
    } catch (error) {
      // The save-error dialog has told the user already.
      this.log.error('Error updating player', error);
    }
  }
}
