import { inject, Injectable } from '@angular/core';
import { MatDialog, type MatDialogRef } from '@angular/material/dialog';

import { SearchEntryDialogComponent } from './search-entry-dialog.component';

/** Opens and closes the entry search; the shortcut and the button both toggle it. */
@Injectable({ providedIn: 'root' })
export class TournamentSearchService {
  private readonly dialog = inject(MatDialog);
  dialogRef?: MatDialogRef<SearchEntryDialogComponent>;

  openSearch(): void {
    if (this.dialogRef) {
      this.dialogRef.close();
      return;
    }
    const ref = this.dialog.open(SearchEntryDialogComponent, { panelClass: 'pel-search-overlay', maxWidth: '100vw' });
    this.dialogRef = ref;
    ref.afterClosed().subscribe(() => {
      if (this.dialogRef === ref) this.dialogRef = undefined;
    });
  }

  /** Ctrl+K, or Cmd+K on a Mac; with Shift held the key reads "K" and does nothing. */
  onGlobalKeyDown(event: KeyboardEvent): void {
    if (event.key !== 'k' || !(event.metaKey || event.ctrlKey)) return;
    event.preventDefault();
    this.openSearch();
  }
}
