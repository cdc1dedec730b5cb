import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, output, signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { SearchAutocompleteComponent } from '../../kit/search/search-autocomplete.component';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import type { DBPlayer } from '../../players/records/db-player';
import type { LocalDBPlayer } from '../../players/records/local-db-player';
import { DbPlayerTagsComponent } from '../../players/widgets/db-player-tags.component';
import type { DisciplineEntryType } from '../../store/records/entities';
import type { ReviewPlayer, ReviewRow } from '../import-engine/import-types';
import { ISSUE_TEXTS } from './import-texts';

const ROWS_PER_FRAME = 100;

/** The database record of a linked player as the review shows it. */
type ReviewRecord = DBPlayer | LocalDBPlayer | SimplePlayer;

export interface PlayerLinkedEvent {
  rowKey: string;
  playerIndex: number;
  player: SimplePlayer;
}

/** A player's link to a database: its state, and a search to link it by hand. */
@Component({
  selector: 'app-import-player-link-cell',
  imports: [IconButtonComponent, IconComponent, SearchAutocompleteComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="link-cell">
      @if (searching()) {
        <app-search-autocomplete class="link-search" size="small" [value]="player().raw" (entryChanged)="choose($event)" />
        <pel-icon-button icon="close" size="small" (click)="searching.set(false)" />
      } @else {
        @if (player().link.state === 'id-not-found') {
          <pel-icon icon="error" />
          <span class="not-found">{{ 'CHECK_IN-IMPORT_DIALOG-LINK-ID_NOT_FOUND' | translate: { id: notFoundId() } }}</span>
        }
        <!-- Plain buttons: a review draws thousands of these cells. -->
        <button type="button" class="cell-button edit" (click)="searching.set(true)"><pel-icon icon="edit" /></button>
        @if (player().link.state !== 'unlinked') {
          <button type="button" class="cell-button unlink" (click)="playerUnlinked.emit()"><pel-icon icon="link_off" /></button>
        }
      }
    </div>
  `,
  styleUrl: './import-tables.scss',
})
export class ImportPlayerLinkCellComponent {
  readonly player = input.required<ReviewPlayer>();
  readonly playerLinked = output<SimplePlayer>();
  readonly playerUnlinked = output<void>();
  protected readonly searching = signal(false);

  protected notFoundId(): string {
    const link = this.player().link;
    return link.state === 'id-not-found' ? link.id : '';
  }

  protected choose(player: SimplePlayer): void {
    this.searching.set(false);
    if (player.type === 'player') this.playerLinked.emit(player);
    else this.playerUnlinked.emit();
  }
}

/** One row of the review: its players with their links, and its issues. */
@Component({
  selector: '[app-import-review-row]',
  imports: [CheckboxComponent, DbPlayerTagsComponent, IconComponent, ImportPlayerLinkCellComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './import-review-row.component.html',
  styleUrl: './import-tables.scss',
  host: { class: 'review-row', '[class.excluded]': '!row().include', '[attr.data-row]': 'row().key' },
})
export class ImportReviewRowComponent {
  readonly row = input.required<ReviewRow>();
  readonly entryType = input.required<DisciplineEntryType>();
  readonly includeToggled = output<string>();
  readonly playerLinked = output<PlayerLinkedEvent>();
  readonly playerUnlinked = output<{ rowKey: string; playerIndex: number }>();

  protected readonly issueText = ISSUE_TEXTS;

  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);

  /** Per player the database record its link points to: the loaded record, else the link's own player. */
  protected readonly records = computed(() => this.row().players.map((player) => this.recordOf(player)));

  protected displayName(player: ReviewPlayer): string {
    const link = player.link;
    return link.state === 'linked' ? `${link.player.firstName} ${link.player.lastName}`.trim() : player.raw;
  }

  /** A federation record shows its national id (its own id when it has none), a local player its member id. */
  protected databaseId(record: ReviewRecord | undefined): string | undefined {
    if (!record) return undefined;
    if (record.source === 'local') return (record as LocalDBPlayer).memberId || undefined;
    return (record as DBPlayer).nationalId || record._id;
  }

  private recordOf(player: ReviewPlayer): ReviewRecord | undefined {
    const link = player.link;
    if (link.state !== 'linked' || !link.player.source) return undefined;
    return this.loader.getPlayer(link.player.source, link.player._id) ?? link.player;
  }
}

/** The rows to import with their players, links and issues, each with its include box. */
@Component({
  selector: 'app-import-review-table',
  imports: [ImportReviewRowComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './import-review-table.component.html',
  styleUrl: './import-tables.scss',
})
export class ImportReviewTableComponent {
  readonly rows = input.required<readonly ReviewRow[]>();
  readonly entryType = input.required<DisciplineEntryType>();
  readonly includeToggled = output<string>();
  readonly playerLinked = output<PlayerLinkedEvent>();
  readonly playerUnlinked = output<{ rowKey: string; playerIndex: number }>();

  /** Long lists are drawn a chunk per frame, so the first rows show at once. */
  private readonly drawn = signal(ROWS_PER_FRAME);
  protected readonly shownRows = computed(() => this.rows().slice(0, this.drawn()));

  constructor() {
    let frame: number | undefined;
    effect(() => {
      const total = this.rows().length;
      const step = () => {
        this.drawn.update((n) => Math.min(total, n + ROWS_PER_FRAME));
        frame = this.drawn() < total ? requestAnimationFrame(step) : undefined;
      };
      if (frame === undefined && this.drawn() < total) frame = requestAnimationFrame(step);
    });
    inject(DestroyRef).onDestroy(() => frame !== undefined && cancelAnimationFrame(frame));
  }
}
