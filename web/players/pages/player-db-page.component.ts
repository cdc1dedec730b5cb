import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { RouterLink } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { LOCAL_PLAYER_DB } from '../player-db-tokens';
import { LocalDBPlayer } from '../records/local-db-player';
import { DELETE_PLAYER_RESULT, EditPlayerDialogComponent, type EditPlayerDialogData, type EditPlayerDialogResult } from './edit-player-dialog.component';

/** The local player database: search, the player table, add, edit and delete. */
@Component({
  selector: 'app-player-db',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [RouterLink, TranslatePipe],
  styleUrl: './player-db-page.component.scss',
  templateUrl: './player-db-page.component.html',
})
export class PlayerDbPageComponent {
  private readonly log = Logger.get('PlayerDbPageComponent');
  private readonly local = inject(LOCAL_PLAYER_DB);
  private readonly dialog = inject(MatDialog);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  private readonly playerById = toSignal(this.local.playerById, { requireSync: true });
  protected readonly query = signal('');
  protected readonly displayName = LocalDBPlayer.getDisplayName;

  protected readonly rows = computed(() => {
    const words = this.query().trim().toLowerCase().split(/\s+/).filter(Boolean);
    const players = [...this.playerById().values()];
    const shown = words.length === 0 ? players : players.filter((player) => matches(player, words));
    return shown.sort((a, b) => LocalDBPlayer.getDisplayName(a).localeCompare(LocalDBPlayer.getDisplayName(b)));
  });

  protected async addPlayer(): Promise<void> {
    const settings = this.settings();
    if (!settings) return;
    const player = LocalDBPlayer.withoutRef(await this.local.generatePlayerId());
    const result = await this.openEditor({ player, settings, isNew: true });
    if (result && result !== DELETE_PLAYER_RESULT) await this.run('Error saving player', () => this.local.addPlayer(result));
  }

  protected async editPlayer(player: LocalDBPlayer): Promise<void> {
    const settings = this.settings();
    if (!settings) return;
    const result = await this.openEditor({ player, settings, isNew: false });
    if (result === DELETE_PLAYER_RESULT) await this.run('Error deleting player', () => this.local.deletePlayer(player._id));
    // The whole record: fields the user cleared are absent from it and given as removals.
    else if (result) await this.run('Error updating player', () => this.local.updatePlayer(player._id, wholeRecord(player, result)));
  }

  private openEditor(data: EditPlayerDialogData): Promise<EditPlayerDialogResult> {
    return new Promise((resolve) =>
      this.dialog.open(EditPlayerDialogComponent, { data, width: '800px' }).afterClosed().subscribe((result) => resolve(result)),
    );
  }

  private async run(failure: string, action: () => Promise<unknown>): Promise<void> {
    try {
      await action();
    } catch (error) {
      // The save-error dialog has told the user already.
      this.log.error(failure, error);
    }
  }
}

function matches(player: LocalDBPlayer, words: string[]): boolean {
  const text = [player.firstName, player.lastName, player.nickName, player.comment, ...player.tags.map((tag) => tag.name)]
    .filter(Boolean)
    .join(' ')
    .toLowerCase();
  return words.every((word) => text.includes(word));
}

/** The edited record as changes: every field of the old record missing from the new one is removed. */
function wholeRecord(before: LocalDBPlayer, after: LocalDBPlayer): Partial<LocalDBPlayer> {
  const changes: Record<string, unknown> = { ...after };
  for (const field of Object.keys(before)) if (!(field in after) || (after as unknown as Record<string, unknown>)[field] === undefined) changes[field] = undefined;
  delete changes['_id'];
  return changes as Partial<LocalDBPlayer>;
}
