import { ErrorHandler, type Provider } from '@angular/core';

import { PEL_ERROR_REPORT_HANDLER } from './error-report-handler';
import { ErrorReportService } from './error-report.service';
import { GlobalErrorHandler } from './global-error-handler';

/**
 * The framework's error handler replaced by `GlobalErrorHandler`, which listens to the window's
 * error and rejection events itself, and the problem report as the toasts' report action.
 */
export function provideGlobalErrorHandler(): Provider[] {
  return [
    { provide: ErrorHandler, useClass: GlobalErrorHandler },
    { provide: PEL_ERROR_REPORT_HANDLER, useExisting: ErrorReportService },
  ];
}
