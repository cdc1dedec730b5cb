import { ChangeDetectionStrategy, Component, effect, ElementRef, input, output, viewChild } from '@angular/core';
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
  item: SearchItem;
}

/** The large keyboard search over a search model, with the details of the selected player beside the results. */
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
  readonly selected = output<SearchFieldSelection>();
  readonly back = output<void>();

  private readonly input = viewChild.required<ElementRef<HTMLInputElement>>('input');
  private readonly panel = viewChild.required<ElementRef<HTMLElement>>('panel');

  constructor() {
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
    if (result.type === 'dismissed') this.back.emit();
  }

  protected onRowClicked(row: SearchRow): void {
    if (row.kind !== 'item') return;
    const model = this.model();
    model.selectRowWhere((candidate) => candidate.rowId === row.rowId);
    this.selected.emit({ query: model.query(), item: row.item });
    this.focus();
  }
}
