import type { MatDialog } from '@angular/material/dialog';

import { DIALOG_FRAME } from '../../kit/dialogs';
import type { MatchId } from '../../store/records/entities';
import { PointsInputDialogComponent } from './points-input-dialog.component';

/** The attribute that names the match of a row's result button, so the focus can find the row again. */
const RESULT_MATCH_ATTRIBUTE = 'data-result-match';

/**
 * Every view that offers result entry opens the dialog this way, with the match id as its data. The
 * dialog focuses its first side itself (keys typed while it opens go there too). When it closes and
 * the element that opened it is gone or hidden, the focus goes where the organiser goes on from: the
 * played match's row when the same list draws it anew, else the next result button after the opener
 * (a played match leaves its court in the match manager), else any row of that match that is shown.
 */
export function openResultDialog(dialog: MatDialog, matchId: MatchId): void {
  const buttons = resultButtons();
  const opener = buttons.find((button) => button.contains(document.activeElement)) ?? buttons.find((button) => matchOf(button) === matchId);
  const following = opener ? buttons.slice(buttons.indexOf(opener) + 1).filter((button) => matchOf(button) !== matchId) : [];
  const ref = dialog.open(PointsInputDialogComponent, { data: matchId, width: '828px', maxWidth: '95vw', autoFocus: 'dialog', ...DIALOG_FRAME });
  ref.afterClosed().subscribe(() => requestAnimationFrame(() => refocus(matchId, { openerRow: opener && rowKind(opener), following })));
}

function refocus(matchId: MatchId, { openerRow, following }: { openerRow: string | undefined; following: HTMLElement[] }): void {
  if (shown(document.activeElement) && document.activeElement !== document.body) return;
  const rows = resultButtons().filter((button) => matchOf(button) === matchId);
  const target = rows.find((row) => rowKind(row) === openerRow) ?? following.find(shown) ?? rows[0];
  (target?.matches('button') ? target : target?.querySelector('button'))?.focus();
}

/** The shown result buttons of the page, in document order. */
const resultButtons = () => [...document.querySelectorAll<HTMLElement>(`[${RESULT_MATCH_ATTRIBUTE}]`)].filter(shown);

const matchOf = (button: HTMLElement) => button.getAttribute(RESULT_MATCH_ATTRIBUTE);

/** The row component a result button belongs to (a round-list row, a court of the match manager…). */
function rowKind(button: HTMLElement): string | undefined {
  for (let parent = button.parentElement; parent; parent = parent.parentElement) {
    if (parent.tagName.includes('-') && !parent.tagName.startsWith('PEL-')) return parent.tagName;
  }
  return undefined;
}

const shown = (element: Element | null | undefined): element is HTMLElement => !!element?.isConnected && element.getClientRects().length > 0;
