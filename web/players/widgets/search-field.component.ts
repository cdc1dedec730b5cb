import { afterNextRender, ChangeDetectionStrategy, Component, effect, ElementRef, input, output, viewChild } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../../kit/buttons/icon.component';
import { ClickOutsideDirective } from '../../kit/dialogs/click-outside.directive';
import { SafariAutocompleteFixPipe } from '../../kit/forms/safari-autocomplete-fix.pipe';
import type { SearchItem } from '../../kit/search/search-item';
import { handleSearchKey } from '../../kit/search/search-keys';
import { SearchListComponent } from '../../kit/search/search-list.component';
import type { SearchModel } from '../../kit/search/search-model';
import type { SearchRow } from '../../kit/search/search-rows';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { DbPlayerDetailsComponent } from './db-player-details.component';

export interface SearchFieldSelection {
  query: string;
  /** None: Enter on a typed text while no row is highlighted, for the owner to resolve or ignore. */
  item?: SearchItem;
}

/**
 * The large keyboard search over a search model, with the details of the selected player beside the
 * results. At the check-in desk it takes the focus when it is drawn and keeps up with a barcode
 * scanner that types like a keyboard, so one name can follow the next.
 */
@Component({
  selector: 'app-search-field',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ClickOutsideDirective, DbPlayerDetailsComponent, IconComponent, SafariAutocompleteFixPipe, SearchListComponent, TranslatePipe],
  styleUrl: './search-field.component.scss',
  templateUrl: './search-field.component.html',
})
export class SearchFieldComponent {
  readonly model = input.required<SearchModel>();
  readonly showExistingPlayerWarning = input(false);
  /** Takes the focus once it is drawn. */
  readonly focusOnStart = input(false);
  readonly selected = output<SearchFieldSelection>();
  readonly back = output<void>();

  private readonly input = viewChild.required<ElementRef<HTMLInputElement>>('input');
  private readonly panel = viewChild.required<ElementRef<HTMLElement>>('panel');

  constructor() {
    afterNextRender(() => {
      if (this.focusOnStart()) this.focus();
    });
    // Each new error shakes the panel once.
    effect(() => {
      if (this.model().errorPulse() === 0) return;
      const panel = this.panel().nativeElement;
      panel.classList.remove('error-shake');
      void panel.offsetWidth;
      panel.classList.add('error-shake');
    });
  }

  protected details(): SearchItem<SimplePlayer> | undefined {
    return this.model().detailsItem() as SearchItem<SimplePlayer> | undefined;
  }

  focus(): void {
    this.input().nativeElement.focus();
    this.model().hasFocus.set(true);
  }

  protected onInput(event: Event): void {
    this.model().setQuery((event.target as HTMLInputElement).value);
  }

  protected onKey(event: KeyboardEvent): void {
    const model = this.model();
    const result = handleSearchKey(event, model);
    if (result.type === 'ignored') return;
    event.preventDefault();
    if (result.type === 'confirmed') this.selected.emit({ query: model.query(), item: result.item });
    else if (event.key === 'Enter') this.selected.emit({ query: model.query() });
    if (result.type === 'dismissed') this.back.emit();
    this.showQuery();
  }

  /**
   * The owner may empty the query on a confirmation; the input shows that at once, before the next
   * key, which a rendering pass would come too late for when keys arrive faster than frames.
   */
  private showQuery(): void {
    const element = this.input().nativeElement;
    const query = this.model().query();
    if (element.value !== query) element.value = query;
  }

  protected onRowClicked(row: SearchRow): void {
    if (row.kind !== 'item' || row.item.disabled) return;
    const model = this.model();
    model.selectRowWhere((candidate) => candidate.rowId === row.rowId);
    this.selected.emit({ query: model.query(), item: row.item });
    this.showQuery();
    this.focus();
  }
}
