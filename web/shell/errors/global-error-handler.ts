import { DestroyRef, ErrorHandler, Injectable, Injector, inject } from '@angular/core';
import { Router } from '@angular/router';
import { TranslateService } from '@ngx-translate/core';
import { take } from 'rxjs';

import { Logger } from '../logging';
import { PelCoreError } from '../../modes/core/errors';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { SnackbarService, type ShownToast, type ToastAction } from '../toasts';
import { PEL_ERROR_REPORT_HANDLER } from './error-report-handler';
import { LastErrorService } from './last-error.service';

const UNKNOWN_ERROR = 'An unknown error occurred';
/** The display area's editor pages, which are no venue display. */
const EDITOR_PATHS = new Set(['edit', 'standalone-editor']);

/** A readable message for anything thrown: engine errors translated, others by their message. */
export function messageOfError(error: unknown, translate: (key: string, params: object) => string): string {
  if (error instanceof PelCoreError) return error.translatedMessage(translate);
  if (error instanceof Error) return error.message;
  if (typeof ErrorEvent !== 'undefined' && error instanceof ErrorEvent) return error.message;
  if (typeof error === 'string' && error !== '') return error;
  return UNKNOWN_ERROR;
}

/**
 * Where every uncaught error ends: kept as the last error, logged, and shown as an error toast
 * that offers the problem report. Never throws.
 */
@Injectable()
export class GlobalErrorHandler implements ErrorHandler {
  private readonly log = Logger.get('GlobalErrorHandler');
  // Resolved per error: the router and the toasts depend on services that may themselves fail.
  private readonly injector = inject(Injector);
  private readonly lastErrors = inject(LastErrorService);

  constructor() {
    const target = globalThis.window;
    if (!target) return;
    const onError = (event: ErrorEvent) => {
      event.preventDefault();
      this.handleError(event.error ?? event);
    };
    const onRejection = (event: PromiseRejectionEvent) => {
      event.preventDefault();
      this.handleError(event.reason ?? event);
    };
    target.addEventListener('error', onError);
    target.addEventListener('unhandledrejection', onRejection);
    inject(DestroyRef).onDestroy(() => {
      target.removeEventListener('error', onError);
      target.removeEventListener('unhandledrejection', onRejection);
    });
  }

  handleError(error: unknown): void {
    try {
      const message = messageOfError(error, (key, params) => this.translate(key, params));
      const recorded = this.lastErrors.record(error, message);
      this.log.error(message, recorded.stack ?? recorded.name);
      const reportable = !(error instanceof PelCoreError) || error.reportable;
      if (!this.onDisplayRoute()) this.showToast(message, { reportable });
    } catch (failure) {
      console.error('The error handler failed', failure, error);
    }
  }

  private translate(key: string, params: object): string {
    return this.injector.get(TranslateService).instant(key, params) as string;
  }

  /**
   * The venue display window shows no toasts: "/display", also when it follows a remote tournament
   * ("/display/<server>/<tournament>"). The screen editors under "/display/…" show their errors.
   */
  private onDisplayRoute(): boolean {
    const url = this.injector.get(Router, null)?.url ?? '';
    const path = url.split(/[?#]/)[0]!.split('/').filter((part) => part !== '');
    return path[0] === 'display' && (path.length === 1 || (path.length === 3 && !EDITOR_PATHS.has(path[1]!)));
  }

  /** A user's own mistake gets no report action: there is nothing for the developers to mend. */
  private showToast(message: string, { reportable }: { reportable: boolean }): void {
    const action = reportable ? this.reportAction() : undefined;
    const shown = this.injector.get(SnackbarService).errToast(message, undefined, action ? { action } : {});
    if (!reportable) this.closeOnNextChange(shown);
  }

  /**
   * A refusal of the user's input speaks of the open tournament as it stood ("it has 7"): its next
   * change (the missing entry added) makes the message stale, so it goes instead of standing on.
   */
  private closeOnNextChange(shown: ShownToast | undefined): void {
    const tournaments = this.injector.get(TournamentService, null);
    if (!shown || !tournaments?.tournamentId()) return;
    tournaments.streams.transactionStream.pipe(take(1)).subscribe(() => shown.dismiss());
  }

  private reportAction(): ToastAction | undefined {
    try {
      const opener = this.injector.get(PEL_ERROR_REPORT_HANDLER, null);
      return opener ? { label: 'COMMON-BTN-REPORT_ERROR', onAction: () => void opener.openReport() } : undefined;
    } catch (failure) {
      this.log.warn('Could not resolve the error report handler: ' + (failure instanceof Error ? failure.message : String(failure)));
      return undefined;
    }
  }
}
