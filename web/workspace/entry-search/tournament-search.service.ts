import { inject, Injectable } from '@angular/core';
import { MatDialog, type MatDialogRef } from '@angular/material/dialog';

import type { SearchEntryDialogComponent } from './search-entry-dialog.component';

/**
 * Opens and closes the entry search; the shortcut and the button both toggle it. The search and its
 * index library load with its first opening.
 */
@Injectable({ providedIn: 'root' })
export class TournamentSearchService {
  private readonly dialog = inject(MatDialog);
  dialogRef?: MatDialogRef<SearchEntryDialogComponent>;
  /** A press while the search's code is on its way opens nothing more. */
  private opening = false;

  async openSearch(): Promise<void> {
    if (this.dialogRef) {
      this.dialogRef.close();
      return;
    }
    if (this.opening) return;
    this.opening = true;
    try {
      const { SearchEntryDialogComponent } = await import('./search-entry-dialog.component');
      const ref = this.dialog.open(SearchEntryDialogComponent, { panelClass: 'pel-search-overlay', maxWidth: '100vw' });
      this.dialogRef = ref;
      ref.afterClosed().subscribe(() => {
        if (this.dialogRef === ref) this.dialogRef = undefined;
      });
    } finally {
      this.opening = false;
    }
  }

  /** Ctrl+K, or Cmd+K on a Mac; with Shift held the key reads "K" and does nothing. */
  onGlobalKeyDown(event: KeyboardEvent): void {
    if (event.key !== 'k' || !(event.metaKey || event.ctrlKey)) return;
    event.preventDefault();
    void this.openSearch();
  }
}
