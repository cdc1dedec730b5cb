export { BugReportBackend, type BugReportFields, type BugReportResult } from './bug-report-backend';
export type { ErrorReportEnvironment } from './error-report-environment';
export { PEL_ERROR_REPORT_HANDLER, type ErrorReportHandler } from './error-report-handler';
export { ERROR_REPORT_SOURCES, type DatabaseDump, type ErrorReportSources, type ReportUser } from './error-report-sources';
export {
  ERROR_REPORT_DIALOG_ID,
  ErrorReportService,
  REPORT_FILE_SAVER,
  SUPPORT_EMAIL,
  type CollectedReport,
  type ErrorReportOutcome,
} from './error-report.service';
export { GlobalErrorHandler, messageOfError } from './global-error-handler';
export { LastErrorService, type LastError } from './last-error.service';
export { OsDetector, type OperatingSystem } from './os-detector';
export { provideGlobalErrorHandler } from './provide-error-handling';
export { ErrorReportTooLargeError, REPORT_SIZE_LIMIT } from './report-archive';
