import JSZip from 'jszip';

import { assertReportSize, buildReportArchive, ErrorReportTooLargeError, REPORT_SIZE_LIMIT, reportFileName } from './report-archive';
import { logPreview, outcomeText } from './error-report-outcome';

describe('report archive', () => {
  it('packs the trimmed description, the indented environment, the log and the compact dump', async () => {
    const archive = await buildReportArchive({
      description: '  Next round does nothing \n',
      environment: { appName: 'Boulemark', sync: { isSyncing: false } },
      logsText: 'line 1\nline 2',
      tournamentDump: { name: 'Club cup', transactions: [{ number: 0 }] },
    });
    const bytes = new Uint8Array(await archive.arrayBuffer());
    const zip = await JSZip.loadAsync(bytes);
    expect(Object.keys(zip.files).sort()).toEqual(['description.txt', 'environment.json', 'logs.txt', 'tournament-dump.json']);
    expect(await zip.file('description.txt')!.async('string')).toBe('Next round does nothing');
    expect(await zip.file('environment.json')!.async('string')).toBe(
      JSON.stringify({ appName: 'Boulemark', sync: { isSyncing: false } }, null, 2),
    );
    expect(await zip.file('tournament-dump.json')!.async('string')).toBe('{"name":"Club cup","transactions":[{"number":0}]}');
    // Compression method of the first local file header: 8 is DEFLATE.
    expect(bytes[8]! | (bytes[9]! << 8)).toBe(8);
  });

  it('leaves the dump out when the tournament is not included', async () => {
    const archive = await buildReportArchive({ description: 'x', environment: {}, logsText: '' });
    expect(Object.keys((await JSZip.loadAsync(await archive.arrayBuffer())).files)).not.toContain('tournament-dump.json');
  });

  it('refuses an archive one byte over 50 MiB, naming both figures in plain digits', () => {
    const fake = (size: number) => ({ size }) as Blob;
    expect(() => assertReportSize(fake(REPORT_SIZE_LIMIT))).not.toThrow();
    expect(() => assertReportSize(fake(52_428_801))).toThrow(
      new ErrorReportTooLargeError(52_428_801),
    );
    expect(new ErrorReportTooLargeError(52_428_801)).toMatchObject({
      name: 'ErrorReportTooLargeError',
      message: 'Report of 52428801 bytes exceeds the limit of 52428800 bytes',
    });
  });

  it.each([
    ['Boulemark', '2026-03-01-boulemark-report.zip'],
    ['Shufflon 3', '2026-03-01-shufflon_3-report.zip'],
    ['', '2026-03-01-tournament-report.zip'],
  ])('names the file of %j %s', (appName, expected) => {
    expect(reportFileName('2026-03-01T10:11:12.000Z', appName)).toBe(expected);
  });
});

describe('dialog texts', () => {
  it('shows the last 200 of 250 log lines with the truncation note', () => {
    const text = Array.from({ length: 250 }, (_, i) => `line ${i + 1}`).join('\n');
    const preview = logPreview(text);
    expect(preview.lines).toHaveLength(200);
    expect(preview.lines[0]).toBe('line 51');
    expect(preview.info).toEqual({ key: 'ERROR_REPORT-DETAILS-LOGS_INFO_TRUNCATED', params: { count: 250, shown: 200 } });
    expect(logPreview('').info).toEqual({ key: 'ERROR_REPORT-DETAILS-LOGS_INFO', params: { count: 0 } });
  });

  it.each([
    [{ kind: 'uploaded', result: { reportId: 'r1', ticketNumber: 'T-7' } }, 'ERROR_REPORT-TEXT-SUCCESS', { ticketNumber: 'T-7' }],
    [{ kind: 'uploaded', result: { reportId: 'r1' } }, 'ERROR_REPORT-TEXT-SUCCESS_NO_TICKET', { reportId: 'r1' }],
    [{ kind: 'downloaded' }, 'ERROR_REPORT-TEXT-DOWNLOADED', { email: 'help@x.invalid' }],
    [{ kind: 'downloaded', uploadFailed: true }, 'ERROR_REPORT-TEXT-UPLOAD_FAILED_DOWNLOADED', { email: 'help@x.invalid' }],
    [{ kind: 'shared' }, 'ERROR_REPORT-TEXT-SHARED', { email: 'help@x.invalid' }],
    [{ kind: 'shared', uploadFailed: true }, 'ERROR_REPORT-TEXT-UPLOAD_FAILED_SHARED', { email: 'help@x.invalid' }],
    [{ kind: 'not-saved' }, 'ERROR_REPORT-TEXT-NOT_SAVED', { email: 'help@x.invalid' }],
    [{ kind: 'not-saved', uploadFailed: true }, 'ERROR_REPORT-TEXT-UPLOAD_FAILED_NOT_SAVED', { email: 'help@x.invalid' }],
  ] as const)('words the outcome %j', (outcome, key, params) => {
    expect(outcomeText(outcome, 'help@x.invalid')).toEqual({ key, params });
  });
});
