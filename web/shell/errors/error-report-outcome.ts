import type { BugReportResult } from './bug-report-backend';
import type { ErrorReportEnvironment } from './error-report-environment';
import type { DatabaseDump } from './error-report-sources';

export interface CollectedReport {
  environment: ErrorReportEnvironment;
  logsText: string;
  tournamentDump: DatabaseDump | undefined;
}

/** Where the report went when it was not sent: shared, saved as a file, or nowhere (the save was cancelled). */
export type LocalDelivery = 'downloaded' | 'shared' | 'not-saved';

export type ErrorReportOutcome =
  | { kind: 'uploaded'; result: BugReportResult }
  | { kind: LocalDelivery; uploadFailed?: true };

export const PREVIEW_LOG_LINES = 200;

export interface TranslatedText {
  key: string;
  params: Record<string, unknown>;
}

/** What the dialog says once the report has left: the ticket, or where the file went. */
export function outcomeText(outcome: ErrorReportOutcome, email: string): TranslatedText {
  if (outcome.kind === 'uploaded') {
    const { reportId, ticketNumber } = outcome.result;
    return ticketNumber
      ? { key: 'ERROR_REPORT-TEXT-SUCCESS', params: { ticketNumber } }
      : { key: 'ERROR_REPORT-TEXT-SUCCESS_NO_TICKET', params: { reportId } };
  }
  const kind = { shared: 'SHARED', downloaded: 'DOWNLOADED', 'not-saved': 'NOT_SAVED' }[outcome.kind];
  const key = outcome.uploadFailed ? `ERROR_REPORT-TEXT-UPLOAD_FAILED_${kind}` : `ERROR_REPORT-TEXT-${kind}`;
  return { key, params: { email } };
}

export interface LogPreview {
  lines: string[];
  info: TranslatedText;
}

/** The newest lines of the log for the preview; all of them are sent. */
export function logPreview(logsText: string): LogPreview {
  const all = logsText === '' ? [] : logsText.split('\n');
  const lines = all.slice(-PREVIEW_LOG_LINES);
  const info =
    all.length > lines.length
      ? { key: 'ERROR_REPORT-DETAILS-LOGS_INFO_TRUNCATED', params: { count: all.length, shown: lines.length } }
      : { key: 'ERROR_REPORT-DETAILS-LOGS_INFO', params: { count: all.length } };
  return { lines, info };
}
