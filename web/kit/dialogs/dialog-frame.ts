import type { MatDialogConfig } from '@angular/material/dialog';

/** The kit's look of a dialog: its framed panel over the dimmed window. */
export const DIALOG_FRAME = {
  panelClass: 'pel',
  backdropClass: ['cdk-overlay-dark-backdrop', 'pel'],
} satisfies MatDialogConfig;
