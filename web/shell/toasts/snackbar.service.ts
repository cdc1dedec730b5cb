import { Injectable, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { MatSnackBar, type MatSnackBarVerticalPosition } from '@angular/material/snack-bar';
import { TranslateService } from '@ngx-translate/core';

/** A button on an error toast: a translation key and what pressing it does. */
export interface ToastAction {
  label: string;
  onAction: () => void;
}

/** A toast on screen; closing it after another toast replaced it does nothing. */
export interface ShownToast {
  dismiss(): void;
}

export interface ErrorToastOptions {
  action?: ToastAction;
  duration?: number;
  /** Parameters of the key's text. */
  params?: Record<string, unknown>;
}

const TOAST_DURATION_MS = 4_000;
const ERROR_WITH_ACTION_MS = 15_000;
const ERROR_WITHOUT_ACTION_MS = 100_000;
const CLOSE_LABEL = 'COMMON-BTN-CLOSE';

/** The one way to show a short message; every text is a translation key. One toast at a time. */
@Injectable({ providedIn: 'root' })
export class SnackbarService {
  private readonly snackBar = inject(MatSnackBar);
  private readonly translate = inject(TranslateService);
  private readonly dialogs = inject(MatDialog);

  toast(key: string, params: Record<string, unknown> = {}, duration: number = TOAST_DURATION_MS): void {
    this.snackBar.open(this.translate.instant(key, params), undefined, {
      duration,
      verticalPosition: this.place(),
      panelClass: ['pel-snackbar', 'ok'],
    });
  }

  /** An error toast always has a button: the action's, or one that only closes it. */
  errToast(key: string, detail?: string, { action, duration, params }: ErrorToastOptions = {}): ShownToast {
    let text: string = this.translate.instant(key, params);
    if (detail !== undefined) {
      text += ': ' + detail;
      console.error(detail);
    }
    const ref = this.snackBar.open(text, this.translate.instant(action?.label ?? CLOSE_LABEL), {
      duration: duration ?? (action ? ERROR_WITH_ACTION_MS : ERROR_WITHOUT_ACTION_MS),
      verticalPosition: this.place(),
      panelClass: ['pel-snackbar', 'error'],
    });
    if (action) ref.onAction().subscribe(() => action.onAction());
    return ref;
  }

  /** A dialog keeps its buttons in its bottom row: while one is open, toasts stand at the top of the window. */
  private place(): MatSnackBarVerticalPosition {
    return this.dialogs.openDialogs.length > 0 ? 'top' : 'bottom';
  }

  /** Closes the toast on screen, for an error that is over (a sign-in that succeeded after a failed one). */
  dismiss(): void {
    this.snackBar.dismiss();
  }
}
