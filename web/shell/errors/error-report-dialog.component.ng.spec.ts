import { TestBed } from '@angular/core/testing';
import { MatDialogRef } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService } from '@ngx-translate/core';

import { SnackbarService } from '../toasts';
import { ErrorReportDialogComponent } from './error-report-dialog.component';
import type { ErrorReportOutcome } from './error-report-outcome';
import { ErrorReportService } from './error-report.service';
import { ErrorReportTooLargeError } from './report-archive';

function setUp({ loggedIn = true, submit = async (): Promise<ErrorReportOutcome> => ({ kind: 'downloaded' }) } = {}) {
  const reports = {
    isLoggedIn: () => loggedIn,
    currentTournamentId: () => 't-1',
    submit: vi.fn(submit),
    collect: vi.fn(async () => ({ environment: {}, logsText: '', tournamentDump: undefined })),
  };
  const errToast = vi.fn();
  const close = vi.fn();
  TestBed.configureTestingModule({
    imports: [ErrorReportDialogComponent],
    providers: [
      provideNoopAnimations(),
      provideTranslateService(),
      { provide: ErrorReportService, useValue: reports },
      { provide: SnackbarService, useValue: { errToast } },
      { provide: MatDialogRef, useValue: { close } },
    ],
  });
  const fixture = TestBed.createComponent(ErrorReportDialogComponent);
  fixture.detectChanges();
  const text = (selector: string) => (fixture.nativeElement as HTMLElement).querySelector(selector)?.textContent?.trim();
  return { fixture, component: fixture.componentInstance, reports, errToast, close, text };
}

afterEach(() => TestBed.resetTestingModule());

describe('ErrorReportDialogComponent', () => {
  it('keeps a description of 9 characters and sends one of 10 before trimming, with the tournament', async () => {
    const { component, reports } = setUp();
    component.form.controls.description.setValue('123456789');
    await component.send();
    expect(reports.submit).not.toHaveBeenCalled();
    expect(component.form.controls.description.touched).toBe(true);

    component.form.controls.description.setValue(' 12345678 ');
    await component.send();
    expect(reports.submit).toHaveBeenCalledWith('12345678', true);
  });

  it('labels the button for download for a signed-out user and shows the outcome after sending', async () => {
    const { fixture, component, text, close } = setUp({ loggedIn: false });
    expect(text('.send')).toBe('ERROR_REPORT-BTN-DOWNLOAD');
    expect(text('.not-logged-in')).toBe('ERROR_REPORT-TEXT-NOT_LOGGED_IN');
    component.form.controls.description.setValue('The round stays empty');
    await component.send();
    fixture.detectChanges();
    expect(text('.outcome')).toBe('ERROR_REPORT-TEXT-DOWNLOADED');
    expect(text('.send')).toBeUndefined();
    component.close();
    expect(close).toHaveBeenCalledWith({ kind: 'downloaded' });
  });

  it('offers to send again after a cancelled save, with the description kept', async () => {
    const outcomes: ErrorReportOutcome[] = [{ kind: 'not-saved' }, { kind: 'downloaded' }];
    const { fixture, component, reports, text } = setUp({ loggedIn: false, submit: async () => outcomes.shift()! });
    component.form.controls.description.setValue('The round stays empty');
    await component.send();
    fixture.detectChanges();
    expect(text('.outcome')).toBe('ERROR_REPORT-TEXT-NOT_SAVED');
    expect(text('.send')).toBe('ERROR_REPORT-BTN-DOWNLOAD');
    ((fixture.nativeElement as HTMLElement).querySelector('.send button') as HTMLButtonElement).click();
    await fixture.whenStable();
    fixture.detectChanges();
    expect(reports.submit.mock.calls).toEqual([['The round stays empty', true], ['The round stays empty', true]]);
    expect(text('.outcome')).toBe('ERROR_REPORT-TEXT-DOWNLOADED');
    expect(text('.send')).toBeUndefined();
  });

  it('reports a report that is too large and lets the user send again', async () => {
    const { component, errToast } = setUp({
      submit: () => Promise.reject(new ErrorReportTooLargeError(52_428_801)),
    });
    component.form.controls.description.setValue('The round stays empty');
    await component.send();
    expect(errToast).toHaveBeenCalledWith('ERROR_REPORT-ERROR-TOO_LARGE');
    expect(component.form.enabled).toBe(true);
    expect(component.outcome()).toBeUndefined();
  });

  it('loads the preview once when the details open, again when the box changes', async () => {
    const { component, reports } = setUp();
    component.onDetailsOpened();
    component.onDetailsOpened();
    expect(reports.collect).toHaveBeenCalledTimes(1);
    component.form.controls.includeTournament.setValue(false);
    component.onIncludeTournamentChanged();
    expect(reports.collect).toHaveBeenLastCalledWith(false);
  });
});
