import { Injectable, inject } from '@angular/core';
import { catchError, tap, type MonoTypeOperatorFunction, type Observable } from 'rxjs';

import { errorMessageOf } from '../../../shell/logging';
import { SnackbarService } from '../../../shell/toasts';

const PREFIX = 'MESSAGE';

/** The server's `error.message` of a failed request, else the error's own message. */
function serverMessageOf(error: unknown): string {
  const body = (error as { error?: { message?: unknown } } | null)?.error;
  return typeof body?.message === 'string' ? body.message : errorMessageOf(error);
}

/** Success and error toasts of named operations: `MESSAGE-<op>_SUCCESS` and `MESSAGE-<op>_ERROR`. */
@Injectable({ providedIn: 'root' })
export class OperationFeedbackService {
  private readonly snackbar = inject(SnackbarService);

  showSuccess(operation: string): void {
    this.snackbar.toast(`${PREFIX}-${operation}_SUCCESS`);
  }

  /** Reports the failure and raises it again, so the caller's own failure step still runs. */
  showError(operation: string, error: unknown): never {
    const message = serverMessageOf(error);
    console.error(`${operation}_ERROR`, message);
    this.snackbar.errToast(`${PREFIX}-${operation}_ERROR`);
    throw error;
  }

  handlers<T>(operation: string): MonoTypeOperatorFunction<T> {
    return (source: Observable<T>) => source.pipe(tap(() => this.showSuccess(operation)), this.errorHandler<T>(operation));
  }

  errorHandler<T>(operation: string): MonoTypeOperatorFunction<T> {
    return catchError<T, Observable<T>>((error: unknown) => this.showError(operation, error));
  }
}
