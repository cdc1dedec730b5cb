import type { MatDialog } from '@angular/material/dialog';

import { DIALOG_FRAME } from '../../kit/dialogs';
import type { MatchId } from '../../store/records/entities';
import { PointsInputDialogComponent } from './points-input-dialog.component';

/** The attribute that names the match of a row's result button, so the focus can find the row again. */
const RESULT_MATCH_ATTRIBUTE = 'data-result-match';

/**
 * Every view that offers result entry opens the dialog this way, with the match id as its data. The
 * dialog focuses its first side itself (keys typed while it opens go there too). When it closes and
 * the element that opened it is gone or hidden (the row was drawn anew, the match moved to another
 * list), the focus goes to the row of that match that is shown, so the organiser goes on from there.
 */
export function openResultDialog(dialog: MatDialog, matchId: MatchId): void {
  const ref = dialog.open(PointsInputDialogComponent, { data: matchId, width: '828px', maxWidth: '95vw', autoFocus: 'dialog', ...DIALOG_FRAME });
  ref.afterClosed().subscribe(() => requestAnimationFrame(() => focusRowOf(matchId)));
}

function focusRowOf(matchId: MatchId): void {
  if (shown(document.activeElement) && document.activeElement !== document.body) return;
  const rows = document.querySelectorAll<HTMLElement>(`[${RESULT_MATCH_ATTRIBUTE}="${CSS.escape(matchId)}"]`);
  const row = [...rows].find(shown);
  (row?.matches('button') ? row : row?.querySelector('button'))?.focus();
}

const shown = (element: Element | null | undefined): element is HTMLElement => !!element?.isConnected && element.getClientRects().length > 0;
