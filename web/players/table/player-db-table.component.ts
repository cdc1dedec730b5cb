import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, output, Pipe, type PipeTransform, signal, untracked, viewChild } from '@angular/core';
import { MatSort, MatSortModule } from '@angular/material/sort';
import { MatTableModule } from '@angular/material/table';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, type Observable } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';
import { PLAYER_DB_LOADER_SERVICE } from '../player-db-tokens';
import type { LocalDBPlayer, PlayerRef } from '../records/local-db-player';
import { StarRatingComponent } from '../widgets/star-rating.component';
import { LocalPlayerDatasource } from './local-player-datasource';
import { LocalPlayerDbColumnService } from './local-player-db-column.service';

/** The club names of a player's federation records, joined by ", ". */
export function clubString(refs: readonly PlayerRef[], lookUp: (ref: PlayerRef) => { clubMemberships?: { club?: string }[] } | undefined): string {
  return refs
    .flatMap((ref) => (lookUp(ref)?.clubMemberships ?? []).map((membership) => membership.club).filter((club): club is string => !!club))
    .join(', ')
    .trim();
}

/** The Player cell: first and last name, else the first name found among nick, Chinese, first and last name. */
export function playerCellName(player: LocalDBPlayer): string {
  if (player.firstName && player.lastName) return `${player.firstName} ${player.lastName}`;
  return player.nickName || player.chineseName || player.firstName || player.lastName || '??';
}

/** Splits a text at its line breaks, for a cell that shows each line as a line. */
@Pipe({ name: 'addBr' })
export class AddBrPipe implements PipeTransform {
  transform(text: string | undefined): string[] {
    return (text ?? '').split(/\r?\n/);
  }
}

/** The club text of a player's linked federation records. */
@Component({
  selector: 'app-external-player-clubs',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '{{ clubs() }}',
})
export class ExternalPlayerClubsComponent {
  readonly playerRef = input.required<readonly PlayerRef[]>();
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  protected readonly clubs = computed(() => {
    this.loader.loadedExternalDatabases();
    return clubString(this.playerRef(), (ref) => this.loader.getExternalPlayer(ref._id, ref.source));
  });
}

/** Every local player as a row, narrowed by the search text, sorted by a clicked header. */
@Component({
  selector: 'app-player-db-table',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [AddBrPipe, ButtonComponent, ExternalPlayerClubsComponent, MatSortModule, MatTableModule, StarRatingComponent, TranslatePipe],
  styleUrls: ['../widgets/player-tags.scss', './player-db-table.component.scss'],
  templateUrl: './player-db-table.component.html',
})
export class PlayerDbTableComponent {
  readonly players = input.required<Observable<LocalDBPlayer[]>>();
  readonly searchQuery = input.required<Observable<string>>();
  readonly selectedPlayer = input<LocalDBPlayer | undefined>();
  readonly settings = input.required<LocalDatabaseSettings>();
  readonly playerClicked = output<LocalDBPlayer>();
  readonly addPlayerClicked = output<void>();

  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  protected readonly columns = inject(LocalPlayerDbColumnService).activatedTableColumns;
  private readonly sort = viewChild(MatSort);
  readonly dataSource = signal<LocalPlayerDatasource | undefined>(undefined);
  protected readonly count = signal<{ length: number; members: number } | undefined>(undefined);
  protected readonly playerName = playerCellName;

  constructor() {
    // A new sort control (the table appears again) makes a new source over the same streams.
    effect((onCleanup) => {
      const sort = this.sort();
      const players = this.players();
      const searchQuery = this.searchQuery();
      untracked(() => {
        const source = new LocalPlayerDatasource({
          players,
          searchQuery,
          sort,
          clubText: (player) => clubString(player.refs, (ref) => this.loader.getExternalPlayer(ref._id, ref.source)),
        });
        const subscription = combineLatest([source.length, source.numMembers]).subscribe(([length, members]) => this.count.set({ length, members }));
        this.dataSource.set(source);
        onCleanup(() => {
          subscription.unsubscribe();
          source.disconnect();
        });
      });
    });
    inject(DestroyRef).onDestroy(() => this.dataSource()?.disconnect());
  }
}
