import { InjectionToken } from '@angular/core';

/** Opens the problem report; bound to `ErrorReportService` at start. */
export interface ErrorReportHandler {
  openReport(): void | Promise<void>;
}

export const PEL_ERROR_REPORT_HANDLER = new InjectionToken<ErrorReportHandler>('PEL_ERROR_REPORT_HANDLER');
