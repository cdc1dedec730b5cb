import { Injectable, effect, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { NavigationCancel, NavigationEnd, NavigationError, Router } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';
import { filter, firstValueFrom } from 'rxjs';

import { LOGIN_DIALOG_COMPONENT } from '../../kit/widgets/sidebar-session';
import { type ShownToast, SnackbarService } from '../../shell/toasts';
import { AuthenticationService } from './authentication.service';

/** A closed notice comes back after this long while the session is still gone. */
export const SIGN_IN_AGAIN_NOTICE_MS = 300_000;

const NOTICE = 'ACCOUNT-MESSAGE-SIGN_IN_AGAIN';

/**
 * Asks the user to sign in again once no token can be had: nothing reaches the server or the other
 * machines until then. The notice stays until answered or closed, and its button opens the sign-in.
 */
@Injectable({ providedIn: 'root' })
export class SignInAgainNotice {
  private readonly authentication = inject(AuthenticationService);
  private readonly snackbar = inject(SnackbarService);
  private readonly router = inject(Router);
  private readonly translate = inject(TranslateService);
  private readonly dialog = inject(MatDialog);
  private readonly loginDialog = inject(LOGIN_DIALOG_COMPONENT);
  private lastShown = Number.NEGATIVE_INFINITY;
  private shown: ShownToast | undefined;

  constructor() {
    // Signed in again: the notice is over.
    effect(() => {
      if (this.authentication.signInNeeded()) return;
      this.shown?.dismiss();
      this.shown = undefined;
    });
  }

  start(): void {
    this.authentication.sessionLost$.subscribe(() => {
      const now = Date.now();
      if (now - this.lastShown < SIGN_IN_AGAIN_NOTICE_MS) return;
      this.lastShown = now;
      void this.show();
    });
  }

  /** Not on the sign-in page, which asks by itself (the forced-login guard sends a reloaded page there). */
  private async show(): Promise<void> {
    // At start-up the translations may still be loading and a guard may still be choosing the page.
    await firstValueFrom(this.translate.get(NOTICE));
    // A guard's redirect cancels one navigation and starts the next: wait until none is under way.
    while (this.router.currentNavigation()) {
      await firstValueFrom(
        this.router.events.pipe(filter((event) => event instanceof NavigationEnd || event instanceof NavigationCancel || event instanceof NavigationError)),
      );
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    if (!this.authentication.signInNeeded() || this.router.url.startsWith('/login')) {
      this.lastShown = Number.NEGATIVE_INFINITY;
      return;
    }
    this.shown = this.snackbar.errToast(NOTICE, undefined, {
      duration: 0,
      action: { label: 'ACCOUNT-DIALOG_BTN-LOGIN', onAction: () => void this.openSignIn() },
    });
  }

  /** While the sign-in is open the notice stays away; closed without a sign-in, the next lost token shows it again. */
  private async openSignIn(): Promise<void> {
    this.shown = undefined;
    const dialog = this.dialog.open(await this.loginDialog());
    dialog.afterClosed().subscribe(() => {
      if (this.authentication.signInNeeded()) this.lastShown = Number.NEGATIVE_INFINITY;
    });
  }
}
