import type { DatabaseDump } from './error-report-sources';

export const REPORT_SIZE_LIMIT = 50 * 1024 * 1024;

export class ErrorReportTooLargeError extends Error {
  constructor(
    readonly size: number,
    readonly limit: number = REPORT_SIZE_LIMIT,
  ) {
    super(`Report of ${size} bytes exceeds the limit of ${limit} bytes`);
    this.name = 'ErrorReportTooLargeError';
  }
}

export interface ReportContents {
  description: string;
  environment: object;
  logsText: string;
  tournamentDump?: DatabaseDump;
}

/** report.zip: the description, the environment, the log and, when included, the tournament. */
export async function buildReportArchive(contents: ReportContents): Promise<Blob> {
  const { default: JSZip } = await import('jszip');
  const zip = new JSZip();
  zip.file('description.txt', contents.description.trim());
  zip.file('environment.json', JSON.stringify(contents.environment, null, 2));
  zip.file('logs.txt', contents.logsText);
  if (contents.tournamentDump) zip.file('tournament-dump.json', JSON.stringify(contents.tournamentDump));
  return zip.generateAsync({ type: 'blob', mimeType: 'application/zip', compression: 'DEFLATE' });
}

/** Nothing over the limit leaves the machine. */
export function assertReportSize(archive: Blob, limit: number = REPORT_SIZE_LIMIT): void {
  if (archive.size > limit) throw new ErrorReportTooLargeError(archive.size, limit);
}

/** e.g. "2026-03-01-boulemark-report.zip". */
export function reportFileName(timestamp: string, appName: string): string {
  const app = appName.replace(/[^A-Za-z0-9]/g, '_').toLowerCase() || 'tournament';
  return `${timestamp.slice(0, 10)}-${app}-report.zip`;
}
