import { ErrorHandler } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Router } from '@angular/router';
import { provideTranslateCompiler, provideTranslateService, TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { Subject } from 'rxjs';

import { InvalidPouleSizeError, NotEnoughEntriesError } from '../../modes/core/errors';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { SnackbarService } from '../toasts';
import { PEL_ERROR_REPORT_HANDLER } from './error-report-handler';
import { GlobalErrorHandler } from './global-error-handler';
import { LastErrorService } from './last-error.service';
import { provideGlobalErrorHandler } from './provide-error-handling';
import { ErrorReportService } from './error-report.service';

function setUp({ url = '/list', opener = 'report' as 'report' | 'none' | 'broken' } = {}) {
  const dismiss = vi.fn();
  const errToast = vi.fn((_message: string, _detail?: string, _options: { action?: { onAction(): void } } = {}) => ({ dismiss }));
  const transactionStream = new Subject<unknown>();
  const openReport = vi.fn();
  const reportProvider =
    opener === 'report'
      ? { provide: PEL_ERROR_REPORT_HANDLER, useValue: { openReport } }
      : opener === 'broken'
        ? {
            provide: PEL_ERROR_REPORT_HANDLER,
            useFactory: () => {
              throw new Error('dialog code missing');
            },
          }
        : [];
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService({ compiler: provideTranslateCompiler(TranslateMessageFormatCompiler) }),
      { provide: ErrorHandler, useClass: GlobalErrorHandler },
      reportProvider,
      { provide: SnackbarService, useValue: { errToast } },
      { provide: Router, useValue: { url } },
      { provide: TournamentService, useValue: { tournamentId: () => 'pel:t', streams: { transactionStream } } },
    ],
  });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', {
    'PEL_CORE-ERROR-NOT_ENOUGH_ENTRIES': 'Not enough entries to start [{disciplineShortName}] {disciplineName}: {needed} are needed, it has {count}.',
    'PEL_CORE-ERROR-INVALID_POULE_SIZE': 'Group {pouleName} has {count} entries',
  });
  translate.use('en');
  return {
    handler: TestBed.inject(ErrorHandler) as GlobalErrorHandler,
    lastError: () => TestBed.inject(LastErrorService).lastError(),
    errToast,
    openReport,
    dismiss,
    transactionStream,
  };
}

afterEach(() => TestBed.resetTestingModule());

describe('GlobalErrorHandler', () => {
  it('shows an engine error translated with its details and offers the report', () => {
    const { handler, errToast, openReport, lastError } = setUp();
    handler.handleError(new InvalidPouleSizeError('A', 5));
    expect(errToast).toHaveBeenCalledWith('Group A has 5 entries', undefined, {
      action: { label: 'COMMON-BTN-REPORT_ERROR', onAction: expect.any(Function) },
    });
    errToast.mock.calls[0]![2]!.action!.onAction();
    expect(openReport).toHaveBeenCalled();
    expect(lastError()).toMatchObject({ message: 'Group A has 5 entries', url: location.href });
    expect(lastError()!.stack).toContain('PEL_CORE-ERROR-INVALID_POULE_SIZE');
  });

  it("says how many entries a stage needs, offers no report for the user's own mistake and closes at the tournament's next change", () => {
    const { handler, errToast, dismiss, transactionStream } = setUp();
    handler.handleError(new NotEnoughEntriesError('Doubles', 'D', { count: 2, needed: 3 }));
    expect(errToast).toHaveBeenCalledWith('Not enough entries to start [D] Doubles: 3 are needed, it has 2.', undefined, {});
    expect(dismiss).not.toHaveBeenCalled();
    transactionStream.next({});
    expect(dismiss).toHaveBeenCalledTimes(1);
  });

  it('leaves a reportable error on screen when the tournament changes', () => {
    const { handler, dismiss, transactionStream } = setUp();
    handler.handleError(new InvalidPouleSizeError('A', 5));
    transactionStream.next({});
    expect(dismiss).not.toHaveBeenCalled();
  });

  it.each([
    [undefined, 'An unknown error occurred', 'undefined'],
    ['', 'An unknown error occurred', 'string'],
    ['Disk full', 'Disk full', 'string'],
    [{ code: 3 }, 'An unknown error occurred', 'object'],
    [new TypeError('x is not a function'), 'x is not a function', 'TypeError'],
  ])('words %j as %j', (thrown, message, name) => {
    const { handler, errToast, lastError } = setUp();
    handler.handleError(thrown);
    expect(errToast.mock.calls[0]![0]).toBe(message);
    expect(lastError()).toMatchObject({ name, message });
  });

  it('handles rejections nobody caught, without a reason or with one', async () => {
    const { errToast } = setUp();
    const event = new Event('unhandledrejection', { cancelable: true }) as PromiseRejectionEvent;
    Object.defineProperty(event, 'reason', { value: undefined });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(errToast).toHaveBeenCalledWith('An unknown error occurred', undefined, expect.anything());

    const rejected = new Event('unhandledrejection', { cancelable: true }) as PromiseRejectionEvent;
    Object.defineProperty(rejected, 'reason', { value: new Error('lock timeout') });
    window.dispatchEvent(rejected);
    expect(errToast).toHaveBeenLastCalledWith('lock timeout', undefined, expect.anything());
  });

  it('keeps the display window free of toasts but still records the error', () => {
    for (const url of ['/display', '/display?screen=2', '/display/vbd-local/t-1']) {
      const { handler, errToast, lastError } = setUp({ url });
      handler.handleError(new Error('socket closed'));
      expect(errToast, url).not.toHaveBeenCalled();
      expect(lastError()?.message).toBe('socket closed');
      TestBed.resetTestingModule();
    }
  });

  it('shows the errors of the screen editors, which live under the display address', () => {
    for (const url of ['/display/edit', '/display/standalone-editor', '/displays']) {
      const { handler, errToast } = setUp({ url });
      handler.handleError(new Error('screen not stored'));
      expect(errToast, url).toHaveBeenCalledWith('screen not stored', undefined, expect.anything());
      TestBed.resetTestingModule();
    }
  });

  it('shows the toast without action when no report can be opened', () => {
    for (const opener of ['none', 'broken'] as const) {
      const { handler, errToast } = setUp({ opener });
      handler.handleError(new Error('boom'));
      expect(errToast).toHaveBeenCalledWith('boom', undefined, {});
      TestBed.resetTestingModule();
    }
  });

  it('binds the report service as the report opener', () => {
    TestBed.configureTestingModule({ providers: [provideGlobalErrorHandler(), { provide: ErrorReportService, useValue: { openReport: vi.fn() } }] });
    expect(TestBed.inject(PEL_ERROR_REPORT_HANDLER)).toBe(TestBed.inject(ErrorReportService));
  });
});
