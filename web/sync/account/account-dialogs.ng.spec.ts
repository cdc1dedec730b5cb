import { provideHttpClient } from '@angular/common/http';
import { HttpTestingController, provideHttpClientTesting } from '@angular/common/http/testing';
import { signal } from '@angular/core';
import { TestBed, type ComponentFixture } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { of, Subject, throwError, type Observable } from 'rxjs';

import { AppConfigService, type Organization } from '../../shell/config';
import { SnackbarService } from '../../shell/toasts';
import { AuthenticationService } from '../identity/authentication.service';
import { AddApiTokenDialogComponent } from './api/add-api-token-dialog.component';
import { AddWebhookDialogComponent } from './api/add-webhook-dialog.component';
import { ApiBackendService, type NewWebhook } from './api/api-backend.service';
import { JoinOrganizationDialogComponent } from './organizations/organization-dialogs';
import { ACCOUNT_REQUEST_LIMIT_MS } from './request-limit';

/**
 * Stand-ins for the backend, the sign-in and the toasts, recording what the dialogs asked of them;
 * with `httpBackend` the real backend service talks to a test HTTP backend instead.
 */
function setUp(options: { language?: string; createToken?: () => Observable<unknown>; data?: unknown; httpBackend?: boolean } = {}) {
  const sent: NewWebhook[] = [];
  const closed: unknown[] = [];
  const errors: string[] = [];
  const api = {
    createWebhook: (_userId: string, webhook: NewWebhook) => (sent.push(webhook), of({})),
    createApiToken: options.createToken ?? (() => of({ _id: 't1', name: 'scoreboard', prefix: 'pk_1', token: 'pk_1-secret-token-text' })),
  };
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      provideNoopAnimations(),
      { provide: AppConfigService, useValue: new AppConfigService({ organizations: [] } as never, { buildNumber: 9 } as never, false) },
      ...(options.httpBackend
        ? [provideHttpClient(), provideHttpClientTesting(), { provide: AppConfigService, useValue: { getBackendUrl: () => '/v1', getSport: () => 'petanque' } }]
        : [{ provide: ApiBackendService, useValue: api }]),
      { provide: AuthenticationService, useValue: { user: signal({ _id: 'u1', groups: [] }) } },
      { provide: SnackbarService, useValue: { toast: () => undefined, errToast: (key: string) => errors.push(key) } },
      { provide: MatDialogRef, useValue: { close: (value: unknown) => closed.push(value) } },
      { provide: MAT_DIALOG_DATA, useValue: options.data },
    ],
  });
  TestBed.inject(TranslateService).use(options.language ?? 'en');
  return { sent, closed, errors };
}

function type(fixture: ComponentFixture<unknown>, selector: string, value: string): void {
  const input = (fixture.nativeElement as HTMLElement).querySelector<HTMLInputElement>(`${selector} input`)!;
  input.value = value;
  input.dispatchEvent(new Event('input'));
  input.dispatchEvent(new Event('blur'));
  fixture.detectChanges();
}

const createButton = (fixture: ComponentFixture<unknown>) =>
  (fixture.nativeElement as HTMLElement).querySelector<HTMLButtonElement>('pel-button.create button')!;

afterEach(() => {
  vi.useRealTimers();
  TestBed.resetTestingModule();
});

describe('app-add-webhook-dialog', () => {
  it('refuses an http address with the error httpsUrl and creates with an https one', async () => {
    const { sent, closed } = setUp();
    const fixture = TestBed.createComponent(AddWebhookDialogComponent);
    fixture.detectChanges();
    type(fixture, '.webhook-name', 'results');
    type(fixture, '.webhook-url', 'http://hooks.example.test/results');
    expect(fixture.componentInstance.form.controls.url.errors).toEqual({ httpsUrl: { value: 'http://hooks.example.test/results' } });
    expect(createButton(fixture).disabled).toBe(true);
    await fixture.componentInstance.create();
    expect(sent).toEqual([]);

    type(fixture, '.webhook-url', 'https://hooks.example.test/results');
    expect(createButton(fixture).disabled).toBe(false);
    await fixture.componentInstance.create();
    // The token field was never typed in, so it stays out of the body.
    expect(sent).toEqual([{ name: 'results', url: 'https://hooks.example.test/results' }]);
    expect(closed).toHaveLength(1);
  });

  it.each([
    ['typed and emptied again is sent empty', '', { authToken: '' }],
    ['of six characters is sent', 'secret', { authToken: 'secret' }],
  ])('an authentication token %s', async (_case, token, expected) => {
    const { sent } = setUp();
    const fixture = TestBed.createComponent(AddWebhookDialogComponent);
    fixture.detectChanges();
    type(fixture, '.webhook-name', 'results');
    type(fixture, '.webhook-url', 'https://hooks.example.test/results');
    type(fixture, '.webhook-auth-token', 'abc');
    type(fixture, '.webhook-auth-token', token);
    await fixture.componentInstance.create();
    expect(sent).toEqual([{ name: 'results', url: 'https://hooks.example.test/results', ...expected }]);
  });

  it('rejects an authentication token of five characters', () => {
    setUp();
    const fixture = TestBed.createComponent(AddWebhookDialogComponent);
    fixture.detectChanges();
    type(fixture, '.webhook-auth-token', 'abcde');
    expect(fixture.componentInstance.form.controls.authToken.errors).toHaveProperty('minlength');
  });
});

describe('app-add-api-token-dialog', () => {
  it('needs three characters, then shows the token once in its view', async () => {
    setUp();
    const fixture = TestBed.createComponent(AddApiTokenDialogComponent);
    fixture.detectChanges();
    type(fixture, '.token-name', 'ab');
    expect(createButton(fixture).disabled).toBe(true);
    type(fixture, '.token-name', 'abc');
    expect(createButton(fixture).disabled).toBe(false);
    await fixture.componentInstance.create();
    fixture.detectChanges();
    expect((fixture.nativeElement as HTMLElement).querySelector('.token-text')!.textContent).toBe('pk_1-secret-token-text');
  });

  it('creates one token however often Create is clicked while the backend answers, and shows its secret', async () => {
    const answer = new Subject<unknown>();
    let calls = 0;
    setUp({ createToken: () => (calls++, answer) });
    const fixture = TestBed.createComponent(AddApiTokenDialogComponent);
    fixture.detectChanges();
    type(fixture, '.token-name', 'scoreboard');
    createButton(fixture).click();
    fixture.detectChanges();
    expect(createButton(fixture).disabled).toBe(true);
    createButton(fixture).click();
    (fixture.nativeElement as HTMLElement).querySelector('form')!.dispatchEvent(new Event('submit'));
    expect(calls).toBe(1);
    answer.next({ _id: 't1', name: 'scoreboard', prefix: 'pk_1', token: 'pk_1-first-secret' });
    answer.complete();
    await fixture.whenStable();
    fixture.detectChanges();
    expect((fixture.nativeElement as HTMLElement).querySelector('.token-text')!.textContent).toBe('pk_1-first-secret');
  });

  it('makes Create usable again with the error toast when the backend never answers', async () => {
    vi.useFakeTimers();
    const { errors } = setUp({ httpBackend: true });
    const fixture = TestBed.createComponent(AddApiTokenDialogComponent);
    fixture.detectChanges();
    type(fixture, '.token-name', 'scoreboard');
    createButton(fixture).click();
    TestBed.inject(HttpTestingController).expectOne({ method: 'POST', url: '/v1/petanque/user/u1/api-token' });
    await vi.advanceTimersByTimeAsync(ACCOUNT_REQUEST_LIMIT_MS - 1);
    fixture.detectChanges();
    expect([createButton(fixture).disabled, errors]).toEqual([true, []]);
    await vi.advanceTimersByTimeAsync(1);
    fixture.detectChanges();
    expect([createButton(fixture).disabled, errors]).toEqual([false, ['ACCOUNT-SNACKBAR-API_TOKEN_CREATE_ERROR']]);
  });

  it('stays in the add view after a failed creation, with the error toast', async () => {
    const { errors } = setUp({ createToken: () => throwError(() => new Error('offline')) });
    const fixture = TestBed.createComponent(AddApiTokenDialogComponent);
    fixture.detectChanges();
    type(fixture, '.token-name', 'scoreboard');
    await fixture.componentInstance.create();
    fixture.detectChanges();
    expect(errors).toEqual(['ACCOUNT-SNACKBAR-API_TOKEN_CREATE_ERROR']);
    expect((fixture.nativeElement as HTMLElement).querySelector('.token-text')).toBeNull();
    expect(createButton(fixture)).not.toBeNull();
  });
});

describe('app-join-organization-dialog', () => {
  const organization = {
    id: 'wlmca',
    shortName: 'WLMCA',
    joinDialog: {
      title: { en: 'Activate WLMCA Membership', de: 'WLMCA-Mitgliedschaft aktivieren' },
      description: { en: 'Access to the database.', de: 'Zugang zur Datenbank.' },
      consentLabel: { en: 'I am a member.', de: 'Ich bin Mitglied.' },
      confirmLabel: { en: 'Join', de: 'Beitreten' },
    },
  } as unknown as Organization;

  function open(language: string) {
    const { closed } = setUp({ language, data: organization });
    const fixture = TestBed.createComponent(JoinOrganizationDialogComponent);
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    return { fixture, element, closed, confirm: () => element.querySelector<HTMLButtonElement>('pel-button.confirm button')! };
  }

  it('cannot be confirmed until the consent box is ticked', () => {
    const { fixture, element, closed, confirm } = open('en');
    expect(confirm().disabled).toBe(true);
    element.querySelector<HTMLInputElement>('pel-checkbox input[type=checkbox]')!.click();
    fixture.detectChanges();
    expect(confirm().disabled).toBe(false);
    confirm().click();
    expect(closed).toEqual([true]);
  });

  it.each([
    ['de', 'WLMCA-Mitgliedschaft aktivieren', 'Beitreten'],
    ['da', 'Activate WLMCA Membership', 'Join'],
  ])('in %s shows the texts of that language, else the English ones', (language, title, confirmLabel) => {
    const { element, confirm } = open(language);
    expect(element.querySelector('pel-dialog-header')!.textContent).toContain(title);
    expect(confirm().textContent!.trim()).toBe(confirmLabel);
  });
});
