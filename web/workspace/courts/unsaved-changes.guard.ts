import { ErrorHandler, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import type { CanDeactivateFn } from '@angular/router';
import { firstValueFrom } from 'rxjs';

import { ConfirmationDialogComponent } from '../../kit/dialogs/confirmation-dialog.component';
import type { ConfirmationDialogData } from '../../kit/dialogs/confirmation-dialog-data';

/** A page whose edits can be saved before it is left. */
export interface SavablePage {
  isDirty(): boolean;
  save(): Promise<boolean>;
}

/** Asks before a changed page is left: save and leave, leave without saving, or stay. */
export const unsavedChangesGuard: CanDeactivateFn<SavablePage> = async (page) => {
  if (!page.isDirty()) return true;
  const errors = inject(ErrorHandler);
  const data: ConfirmationDialogData = {
    headline: 'TOURNAMENT-DIALOG_HEADLINE-UNSAVED_CHANGES',
    message: 'TOURNAMENT-DIALOG_MESSAGE-UNSAVED_CHANGES',
    mainButtonLabel: 'TOURNAMENT-DIALOG_BTN-SAVE_UNSAVED_CHANGES',
    cancelButtonLabel: 'TOURNAMENT-DIALOG_BTN-CANCEL_UNSAVED_CHANGES',
  };
  const dialog = inject(MatDialog).open<ConfirmationDialogComponent, ConfirmationDialogData, boolean>(ConfirmationDialogComponent, { data });
  const answer = await firstValueFrom(dialog.afterClosed());
  // The second button leaves without saving; closing the dialog any other way stays on the page.
  if (answer === true) {
    // A failed save keeps the page open with its edits; the failure is reported like any other.
    return page.save().catch((error: unknown) => {
      errors.handleError(error);
      return false;
    });
  }
  return answer === false;
};
