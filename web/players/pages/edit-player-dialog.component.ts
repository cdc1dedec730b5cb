import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { FormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialog, MatDialogActions, MatDialogContent, MatDialogRef, MatDialogTitle } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ConfirmationDialogComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { LocalDBPlayer } from '../records/local-db-player';
import { playerFormChanges, type PlayerFormValue } from '../records/player-form';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';
import type { Tag } from '../tags/tag';
import { TAG_MANAGER } from '../player-db-tokens';

export interface EditPlayerDialogData {
  player: LocalDBPlayer;
  settings: LocalDatabaseSettings;
  /** True for a player that is not stored yet. */
  isNew: boolean;
}

/** Closed with this when the user confirmed deleting the player. */
export const DELETE_PLAYER_RESULT = '<delete>';

export type EditPlayerDialogResult = LocalDBPlayer | typeof DELETE_PLAYER_RESULT | undefined;

const RATINGS = [0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5];

/** Adds and edits one local player; saving hands back the whole record, cleared fields removed. */
@Component({
  selector: 'app-edit-local-player-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [FormsModule, MatDialogActions, MatDialogContent, MatDialogTitle, TranslatePipe],
  styleUrl: './edit-player-dialog.component.scss',
  templateUrl: './edit-player-dialog.component.html',
})
export class EditPlayerDialogComponent {
  protected readonly data: EditPlayerDialogData = inject(MAT_DIALOG_DATA);
  private readonly dialogRef = inject<MatDialogRef<EditPlayerDialogComponent, EditPlayerDialogResult>>(MatDialogRef);
  private readonly dialog = inject(MatDialog);
  private readonly tagManager = inject(TAG_MANAGER);
  protected readonly ratings = RATINGS;
  protected readonly nameFromFederation =
    this.data.settings.useExternalDatabase && this.data.player.refs.length > 0;

  protected readonly form: PlayerFormValue = {
    firstName: this.data.player.firstName ?? '',
    lastName: this.data.player.lastName ?? '',
    nickName: this.data.player.nickName ?? '',
    rating: this.data.player.rating ?? 0,
    member: this.data.player.member === true,
    memberId: this.data.player.memberId ?? '',
    comment: this.data.player.comment ?? '',
    tags: [...this.data.player.tags],
  };
  protected readonly tags = signal<Tag[]>(this.form.tags);
  protected readonly names = signal(this.namesOf());
  protected readonly valid = computed(() => this.names());
  protected tagText = '';

  protected onNameChange(): void {
    this.names.set(this.namesOf());
  }

  protected addTag(): void {
    const name = this.tagText.trim();
    this.tagText = '';
    if (!name) return;
    if (this.tags().some((tag) => tag.name.toLowerCase() === name.toLowerCase())) return;
    const known = this.tagManager.allTags().find((tag) => tag.name.toLowerCase() === name.toLowerCase());
    // A tag typed in the form is registered only when the player is saved (the side panel registers at once).
    const tag = known ?? { _id: `pel:${crypto.randomUUID().replace(/-/g, '').slice(0, 13)}`, name, color: this.tagManager.getNextColor() };
    this.tags.update((tags) => [...tags, tag]);
  }

  protected removeTag(id: string): void {
    this.tags.update((tags) => tags.filter((tag) => tag._id !== id));
  }

  protected save(): void {
    if (!this.valid()) return;
    this.syncTagRegistry();
    const record: LocalDBPlayer = { ...this.data.player, ...playerFormChanges({ ...this.form, tags: this.tags() }) } as LocalDBPlayer;
    this.dialogRef.close(record);
  }

  protected cancel(): void {
    this.dialogRef.close(undefined);
  }

  protected confirmDelete(): void {
    const data: ConfirmationDialogData = {
      headline: 'PLAYER_DB-DELETE_PLAYER_DIALOG_HEADLINE',
      headlineParams: { name: LocalDBPlayer.getDisplayName(this.data.player) },
      message: 'PLAYER_DB-DELETE_PLAYER_DIALOG_MESSAGE',
      mainButtonLabel: 'PLAYER_DB-DELETE_PLAYER_DIALOG_MAIN_BUTTON_LABEL',
    };
    this.dialog
      .open(ConfirmationDialogComponent, { data })
      .afterClosed()
      .subscribe((confirmed) => {
        if (confirmed === true) this.dialogRef.close(DELETE_PLAYER_RESULT);
      });
  }

  private namesOf(): boolean {
    return LocalDBPlayer.hasName(this.form);
  }

  /** Tags the player lost are released, tags it gained are counted or registered. */
  private syncTagRegistry(): void {
    const before = new Set(this.data.player.tags.map((tag) => tag._id));
    const after = new Set(this.tags().map((tag) => tag._id));
    for (const id of before) if (!after.has(id)) this.tagManager.removeTag(id);
    for (const tag of this.tags()) {
      if (before.has(tag._id)) continue;
      if (this.tagManager.allTags().some((known) => known._id === tag._id)) this.tagManager.addTag(tag._id);
      else this.tagManager.importTag(tag);
    }
  }
}
