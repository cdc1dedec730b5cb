import type { MatDialog } from '@angular/material/dialog';

import { DIALOG_FRAME } from '../../kit/dialogs';
import type { MatchId } from '../../store/records/entities';
import { PointsInputDialogComponent } from './points-input-dialog.component';

/** Every view that offers result entry opens the dialog this way, with the match id as its data. */
export function openResultDialog(dialog: MatDialog, matchId: MatchId): void {
  dialog.open(PointsInputDialogComponent, { data: matchId, width: '828px', maxWidth: '95vw', ...DIALOG_FRAME });
}
