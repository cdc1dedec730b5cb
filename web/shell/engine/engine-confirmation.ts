import type { Injector } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { firstValueFrom } from 'rxjs';

import type { ConfirmationDialogData } from '../../kit/dialogs/confirmation-dialog-data';
import { DIALOG_FRAME } from '../../kit/dialogs/dialog-frame';
import type { TournamentDialogs } from '../../store/tournament-service/tournament-service-ports';

/** The engine's questions in the kit's confirmation dialog; closing it any other way than by the main button declines. */
export function confirmationPort(injector: Injector): TournamentDialogs['confirm'] {
  return async (request) => {
    const { ConfirmationDialogComponent } = await import('../../kit/dialogs/confirmation-dialog.component');
    const data: ConfirmationDialogData = {
      headline: request.headline,
      message: request.message,
      messageParams: request.messageParams,
      mainButtonLabel: request.mainButton,
      cancelButtonLabel: request.cancelButton,
    };
    const dialog = injector.get(MatDialog).open(ConfirmationDialogComponent, { data, ...DIALOG_FRAME });
    return (await firstValueFrom(dialog.afterClosed())) === true;
  };
}
