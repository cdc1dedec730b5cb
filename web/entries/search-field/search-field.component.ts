import { afterNextRender, ChangeDetectionStrategy, Component, effect, ElementRef, input, output, viewChild } from '@angular/core';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import type { SearchItem } from '../../kit/search/search-item';
import { handleSearchKey } from '../../kit/search/search-keys';
import { SearchListComponent } from '../../kit/search/search-list.component';
import type { SearchModel } from '../../kit/search/search-model';
import type { SearchRow } from '../../kit/search/search-rows';

export interface SearchFieldSelection {
  query: string;
  /** None: Enter on a typed text while no row is highlighted, for the owner to resolve. */
  item?: SearchItem;
}

/**
 * The large keyboard search field of the check-in desk. It takes the focus when the desk opens and keeps it,
 * so typing (or a barcode scanner that types like a keyboard) reaches it at once and one name can follow the next.
 */
@Component({
  selector: 'app-search-field',
  imports: [IconButtonComponent, SearchListComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './search-field.component.html',
  styleUrl: './search-field.component.scss',
})
export class SearchFieldComponent {
  readonly model = input.required<SearchModel>();
  readonly selected = output<SearchFieldSelection>();
  readonly back = output<void>();

  private readonly input = viewChild.required<ElementRef<HTMLInputElement>>('field');
  private readonly panel = viewChild<ElementRef<HTMLElement>>('panel');

  constructor() {
    afterNextRender(() => this.focus());
    // The shake of a refused choice restarts with every error.
    effect(() => {
      if (this.model().errorPulse() === 0) return;
      const element = this.panel()?.nativeElement ?? this.input().nativeElement;
      element.animate?.(
        [{ transform: 'translateX(0)' }, { transform: 'translateX(-8px)' }, { transform: 'translateX(8px)' }, { transform: 'translateX(0)' }],
        { duration: 240 },
      );
    });
  }

  focus(): void {
    this.input().nativeElement.focus();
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
   * The owner empties the query on a confirmation; the input shows that at once, before the next key, which a
   * rendering pass would come too late for when keys arrive faster than frames (a scanner, fast typing).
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
