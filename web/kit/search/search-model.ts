import { computed, signal, untracked } from '@angular/core';
import type { SearchItem } from './search-item';
import { buildSearchRows, isSelectableRow, type SearchItemRow, type SearchRow } from './search-rows';
import type { SearchSource } from './search-source';

export interface SearchModelOptions {
  /** Whether the panel opens before anything was typed. */
  showPanelWhenEmptyQuery?: boolean;
}

/** The state of one search field: query, sources, result rows, the selection that wraps around, and the error. */
export class SearchModel {
  private readonly showPanelWhenEmptyQuery: boolean;
  private readonly querySignal = signal('');
  private readonly sourcesSignal = signal<readonly SearchSource[]>([]);
  private readonly selectedRowIdSignal = signal<string | undefined>(undefined);
  private readonly errorPulseSignal = signal(0);

  readonly query = this.querySignal.asReadonly();
  readonly sources = this.sourcesSignal.asReadonly();
  readonly selectedRowId = this.selectedRowIdSignal.asReadonly();
  readonly errorPulse = this.errorPulseSignal.asReadonly();

  readonly placeholder = signal('');
  /** "search" is a plain magnifier; any other icon turns the button into a back button. */
  readonly icon = signal('search');
  readonly header = signal<string | undefined>(undefined);
  readonly headerEnabled = signal(true);
  readonly loading = signal(false);
  readonly panelEnabled = signal(true);
  readonly hasFocus = signal(false);
  readonly error = signal<string | undefined>(undefined);

  readonly rows = computed(() => buildSearchRows(this.sourcesSignal(), this.querySignal()));

  readonly selectedItem = computed<SearchItem | undefined>(() => {
    const id = this.selectedRowIdSignal();
    const row = this.rows().find((candidate) => candidate.rowId === id);
    return row?.kind === 'item' ? row.item : undefined;
  });

  readonly detailsItem = computed(() => {
    const item = this.selectedItem();
    return item?.hasDetails ? item : undefined;
  });

  readonly panelOpen = computed(
    () => this.panelEnabled() && this.hasFocus() && (this.showPanelWhenEmptyQuery || this.querySignal().length > 0),
  );

  constructor({ showPanelWhenEmptyQuery = true }: SearchModelOptions = {}) {
    this.showPanelWhenEmptyQuery = showPanelWhenEmptyQuery;
  }

  setQuery(text: string): void {
    untracked(() => {
      if (text === this.querySignal()) return;
      this.querySignal.set(text);
      this.selectFirst();
    });
  }

  setSources(sources: readonly SearchSource[]): void {
    untracked(() => {
      const hadSelection = this.selectedRowIdSignal() !== undefined;
      const item = this.selectedItem();
      this.sourcesSignal.set(sources);
      if (!hadSelection) return this.selectFirst();
      // The selection follows its item into the new rows, from whichever source lists it now.
      const same = item && this.rows().find((row) => row.kind === 'item' && row.item.id === item.id);
      this.selectedRowIdSignal.set(same?.rowId);
    });
  }

  moveSelection(delta: number): void {
    untracked(() => {
      const selectable = this.selectableRows();
      const count = selectable.length;
      if (count === 0) return;
      const at = selectable.findIndex((row) => row.rowId === this.selectedRowIdSignal());
      const next = at < 0 ? (delta > 0 ? 0 : count - 1) : (((at + delta) % count) + count) % count;
      this.selectedRowIdSignal.set(selectable[next]!.rowId);
    });
  }

  selectRowWhere(predicate: (row: SearchItemRow) => boolean): void {
    untracked(() => {
      const row = this.selectableRows().find(predicate);
      if (row) this.selectedRowIdSignal.set(row.rowId);
    });
  }

  selectLastItemRow(): void {
    untracked(() => {
      const row = this.selectableRows().at(-1);
      if (row) this.selectedRowIdSignal.set(row.rowId);
    });
  }

  confirmSelection(): SearchItem | undefined {
    return untracked(() => this.selectedItem());
  }

  raiseError(message: string): void {
    untracked(() => {
      this.error.set(message);
      this.errorPulseSignal.update((pulse) => pulse + 1);
    });
  }

  clearError(): void {
    this.error.set(undefined);
  }

  reset(): void {
    untracked(() => {
      this.querySignal.set('');
      this.clearError();
      this.selectFirst();
    });
  }

  private selectableRows(): SearchItemRow[] {
    return this.rows().filter((row: SearchRow): row is SearchItemRow => isSelectableRow(row));
  }

  private selectFirst(): void {
    this.selectedRowIdSignal.set(this.selectableRows()[0]?.rowId);
  }
}
