import { ChangeDetectionStrategy, Component, computed, signal } from '@angular/core';

import { injectTournaments } from '../workspace-engine';
import {
  cellPreview, columnsOf, compareCells, isDim, matchesSearch, readColumnPreference, writeColumnPreference, type DbDocument,
} from './db-columns';

interface CollectionInfo {
  name: string;
  count: number;
}

interface LokiCollection {
  name: string;
  data: DbDocument[];
  count(): number;
}

/** A read-only browser of the open tournament's in-memory collections. */
@Component({
  selector: 'app-debug-tournament-db-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './debug-db-browser.component.html',
  styleUrl: './debug-db-browser.component.scss',
})
export class DebugDbBrowserComponent {
  private readonly db = injectTournaments()._getInternalLokiDb() as unknown as { collections: LokiCollection[] };

  readonly collections: CollectionInfo[] = this.db.collections.map((c) => ({ name: c.name, count: c.count() }));
  readonly selectedCollection = signal(this.collections[0]?.name ?? '');
  readonly searchText = signal('');
  readonly sortColumn = signal<string | undefined>(undefined);
  readonly sortDir = signal<'asc' | 'desc'>('asc');
  readonly selectedRow = signal<DbDocument | undefined>(undefined);
  readonly columnPickerOpen = signal(false);
  readonly rows = signal<DbDocument[]>([]);
  readonly allColumns = computed(() => columnsOf(this.rows()));
  private readonly preference = signal<string[] | undefined>(undefined);
  readonly visibleColumns = computed(() => {
    const all = this.allColumns();
    const chosen = this.preference();
    return chosen ? chosen.filter((column) => all.includes(column)) : all;
  });
  readonly shownRows = computed(() => {
    const columns = this.visibleColumns();
    const filtered = this.rows().filter((row) => matchesSearch(row, columns, this.searchText()));
    const column = this.sortColumn();
    return column ? [...filtered].sort((a, b) => compareCells(a[column], b[column], this.sortDir())) : filtered;
  });
  readonly detail = computed(() => {
    const row = this.selectedRow();
    return row ? JSON.stringify(row, null, 2) : '';
  });
  readonly cellPreview = cellPreview;
  readonly isDim = isDim;

  constructor() {
    if (this.selectedCollection()) this.selectCollection(this.selectedCollection());
  }

  selectCollection(name: string): void {
    this.selectedCollection.set(name);
    this.searchText.set('');
    this.sortColumn.set(undefined);
    this.sortDir.set('asc');
    this.selectedRow.set(undefined);
    this.columnPickerOpen.set(false);
    this.rows.set([...(this.db.collections.find((c) => c.name === name)?.data ?? [])]);
    this.preference.set(readColumnPreference(localStorage, name));
  }

  onSearchInput(event: Event): void {
    this.searchText.set((event.target as HTMLInputElement).value);
  }

  /** Ascending, descending, then unsorted. */
  toggleSort(column: string): void {
    if (this.sortColumn() !== column) {
      this.sortColumn.set(column);
      this.sortDir.set('asc');
    } else if (this.sortDir() === 'asc') {
      this.sortDir.set('desc');
    } else {
      this.sortColumn.set(undefined);
    }
  }

  selectRow(row: DbDocument): void {
    this.selectedRow.set(row);
  }

  closeDetail(): void {
    this.selectedRow.set(undefined);
  }

  toggleColumnPicker(): void {
    this.columnPickerOpen.update((open) => !open);
  }

  toggleColumn(column: string): void {
    const visible = new Set(this.visibleColumns());
    if (!visible.delete(column)) visible.add(column);
    const next = this.allColumns().filter((c) => visible.has(c));
    this.preference.set(next);
    writeColumnPreference(localStorage, this.selectedCollection(), next);
  }

  resetColumns(): void {
    this.preference.set(undefined);
    writeColumnPreference(localStorage, this.selectedCollection(), undefined);
  }
}
