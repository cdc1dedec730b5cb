import { ChangeDetectionStrategy, Component, input, output, signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { SearchAutocompleteComponent } from '../../kit/search/search-autocomplete.component';
import type { SimplePlayer } from '../../kit/search/simple-player';
import type { DisciplineEntryType } from '../../store/records/entities';
import { BLOCKING_ISSUES, type ReviewPlayer, type ReviewRow } from '../import-engine/import-types';
import { ISSUE_TEXTS } from './import-texts';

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
        <pel-icon-button class="edit" icon="edit" size="small" (click)="searching.set(true)" />
        @if (player().link.state !== 'unlinked') {
          <pel-icon-button class="unlink" icon="link_off" size="small" (click)="playerUnlinked.emit()" />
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

/** The rows to import with their players, links and issues, each with its include box. */
@Component({
  selector: 'app-import-review-table',
  imports: [IconComponent, ImportPlayerLinkCellComponent, TranslatePipe],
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

  protected readonly issueText = ISSUE_TEXTS;

  protected isBlocking(issue: string): boolean {
    return (BLOCKING_ISSUES as readonly string[]).includes(issue);
  }

  protected displayName(player: ReviewPlayer): string {
    const link = player.link;
    return link.state === 'linked' ? `${link.player.firstName} ${link.player.lastName}`.trim() : player.raw;
  }

  protected databaseId(player: ReviewPlayer): string | undefined {
    const link = player.link;
    return link.state === 'linked' && link.player.source ? link.player._id : undefined;
  }
}
