import { ChangeDetectionStrategy, Component, ElementRef, inject, signal, viewChild } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MarkdownComponent } from '../../kit/dialogs';
import { errorMessageOf, Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts';
import { importDump, importFileKind, parseDump, SFARC_MESSAGE, type TournamentImportDeps } from './tournament-import';

/** Brings a database dump or a previous-generation export into the local tournaments. */
@Component({
  selector: 'app-import-tournament-dialog',
  imports: [DialogComponent, DialogHeaderComponent, DialogContentComponent, DialogActionsComponent, MarkdownComponent, ButtonComponent],
  templateUrl: './import-tournament-dialog.component.html',
  styleUrl: './import-tournament-dialog.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ImportTournamentDialogComponent {
  private readonly log = Logger.get('ImportTournamentDialogComponent');
  private readonly deps: TournamentImportDeps = inject(MAT_DIALOG_DATA);
  private readonly dialogRef = inject(MatDialogRef<ImportTournamentDialogComponent>);
  private readonly snackbar = inject(SnackbarService);
  private readonly fileInput = viewChild.required<ElementRef<HTMLInputElement>>('fileInput');
  readonly loading = signal(false);

  handleDragOver(event: DragEvent): void {
    event.stopPropagation();
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  }

  chooseFile(): void {
    this.fileInput().nativeElement.click();
  }

  handleChange(event: Event): void {
    event.preventDefault();
    const dropped = (event as DragEvent).dataTransfer?.files?.[0];
    const file = dropped ?? (event.target as HTMLInputElement | null)?.files?.[0];
    if (!file) return;
    switch (importFileKind(file.name)) {
      case 'json':
        void this.handleJsonImport(file);
        return;
      case 'sfarc':
        this.log.error(SFARC_MESSAGE);
        return;
      case 'xml':
        throw new Error('Not implemented');
      case 'ignored':
        return;
    }
  }

  /**
   * A refused or failed import stores nothing, says why in a toast and leaves the dialog open. A replaced
   * tournament keeps its list row, so only the toast tells the user the import is done.
   */
  async handleJsonImport(file: File): Promise<void> {
    this.loading.set(true);
    try {
      const dump = await parseDump(await file.text());
      if ((await importDump(dump, this.deps)) !== 'imported') return;
      this.snackbar.toast('TOURNAMENT_LIST-SNACKBAR-IMPORTED', { name: dump.name });
      this.close();
    } catch (error) {
      this.log.error('Error importing tournament', error);
      this.snackbar.errToast('TOURNAMENT_LIST-SNACKBAR-IMPORT_FAILED', errorMessageOf(error));
    } finally {
      this.loading.set(false);
      this.fileInput().nativeElement.value = '';
    }
  }

  close(): void {
    this.dialogRef.close();
  }
}
