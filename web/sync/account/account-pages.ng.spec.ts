import { signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateCompiler, provideTranslateService, TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { BehaviorSubject, of, throwError } from 'rxjs';

import sharedDa from '../../../assets/i18n/shared/da.json';
import sharedDe from '../../../assets/i18n/shared/de.json';
import sharedEn from '../../../assets/i18n/shared/en.json';
import sharedIt from '../../../assets/i18n/shared/it.json';
import sharedNl from '../../../assets/i18n/shared/nl.json';

import { AppConfigService } from '../../shell/config';
import { SnackbarService } from '../../shell/toasts';
import { AuthenticationService } from '../identity/authentication.service';
import { accountNavItems } from './account-nav';
import { AccountInfoComponent } from './account-info/account-info.component';
import { ApiBackendService, type Webhook } from './api/api-backend.service';
import { ApiComponent } from './api/api.component';
import { ACCOUNT_REQUEST_LIMIT_MS } from './request-limit';
import { INITIAL_RESULT_PAGE_STATE, type ResultPageState } from './result-page/result-page-state';
import { ResultPageClient } from './result-page/result-page.client';
import { ResultsPageComponent } from './result-page/result-page.component';
import { ResultPageService } from './result-page/result-page.service';

type StandInUser = { _id: string; username: string; email: string; groups: string[] } | undefined;

/** A stand-in sign-in whose user the test sets, and whose password change answers as told ('never': not at all). */
function standInAuth(changeAnswer: boolean | 'never' = true) {
  const user = signal<StandInUser>({ _id: 'u1', username: 'carla', email: 'carla@example.test', groups: [] });
  const user$ = new BehaviorSubject<StandInUser>(user());
  const changes: [string, string][] = [];
  return {
    user,
    user$,
    changes,
    setUser(next: StandInUser) {
      user.set(next);
      user$.next(next);
    },
    changePassword: (current: string, next: string) => {
      changes.push([current, next]);
      return changeAnswer === 'never' ? new Promise<boolean>(() => undefined) : Promise.resolve(changeAnswer);
    },
  };
}

function configure(providers: unknown[]) {
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService({ compiler: provideTranslateCompiler(TranslateMessageFormatCompiler) }),
      provideNoopAnimations(),
      { provide: AppConfigService, useValue: { getLiveResultsUrl: () => 'https://live.example.test/results', getBackendUrl: () => '/v1' } },
      ...(providers as never[]),
    ],
  });
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.useRealTimers();
  TestBed.resetTestingModule();
});

describe('account tabs', () => {
  it('leave out organisations where the edition names none', () => {
    const visible = (hasOrganizations: boolean) => accountNavItems({ hasOrganizations }).filter((item) => !item.hidden).map((item) => item.link);
    expect(visible(false)).toEqual(['/account/info', '/account/results-page', '/account/preferences', '/account/api']);
    expect(visible(true)).toHaveLength(5);
  });
});

describe('app-account-info', () => {
  function render(changeAnswer: boolean | 'never' = true) {
    const auth = standInAuth(changeAnswer);
    const errors: string[] = [];
    configure([
      { provide: AuthenticationService, useValue: auth },
      { provide: SnackbarService, useValue: { toast: () => undefined, errToast: (key: string) => errors.push(key) } },
    ]);
    const fixture = TestBed.createComponent(AccountInfoComponent);
    fixture.detectChanges();
    const page = fixture.componentInstance;
    page.passwordForm.setValue({ current_password: 'old-password', password: 'new-password', password_repeat: 'new-password' });
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    const changeButton = () => element.querySelector<HTMLButtonElement>('pel-button.change-password button')!;
    return { auth, fixture, page, element, errors, changeButton };
  }

  it('makes the fields and the button usable again with the failure toast when the identity service never answers', async () => {
    vi.useFakeTimers();
    const { fixture, page, errors, changeButton } = render('never');
    changeButton().click();
    await vi.advanceTimersByTimeAsync(ACCOUNT_REQUEST_LIMIT_MS - 1);
    fixture.detectChanges();
    expect([page.passwordForm.enabled, changeButton().disabled, errors]).toEqual([false, true, []]);
    await vi.advanceTimersByTimeAsync(1);
    fixture.detectChanges();
    expect([page.passwordForm.enabled, changeButton().disabled, errors]).toEqual([true, false, ['ACCOUNT-MESSAGE-PASSWORD_CHANGE_FAILED']]);
    expect(page.passwordForm.getRawValue().password).toBe('new-password');
  });

  it('clears the three fields after a change, which leaves the button disabled again', async () => {
    const { auth, page } = render();
    await page.changePassword();
    expect(auth.changes).toEqual([['old-password', 'new-password']]);
    expect(page.passwordForm.getRawValue()).toEqual({ current_password: '', password: '', password_repeat: '' });
    expect(page.passwordForm.enabled).toBe(true);
    expect(page.passwordValid()).toBe(false);
  });

  it('keeps the typed values after a refusal and sends nothing for mismatching passwords', async () => {
    const { auth, page } = render(false);
    await page.changePassword();
    expect(page.passwordForm.getRawValue().password).toBe('new-password');
    page.passwordForm.controls.password_repeat.setValue('other-password');
    await page.changePassword();
    expect(auth.changes).toHaveLength(1);
  });

  it('disables Change Password for a repeat that differs and gives the reason under the repeat field', () => {
    const { fixture, element, changeButton } = render();
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation('en', sharedEn);
    translate.use('en');
    const typeInto = (name: string, value: string) => {
      const input = element.querySelector<HTMLInputElement>(`[formcontrolname=${name}] input`)!;
      input.value = value;
      input.dispatchEvent(new Event('input'));
      input.dispatchEvent(new Event('blur'));
      fixture.detectChanges();
    };
    const reason = () => element.querySelector('[formcontrolname=password_repeat] mat-error')?.textContent?.trim() ?? '';
    typeInto('password_repeat', 'new-passwort');
    expect([changeButton().disabled, reason()]).toEqual([true, 'Passwords do not match']);
    typeInto('password', 'new-passwort');
    expect([changeButton().disabled, reason()]).toEqual([false, '']);
    typeInto('password', 'new-password');
    expect([changeButton().disabled, reason()]).toEqual([true, 'Passwords do not match']);
  });

  it('empties name and e-mail when the user signs out', () => {
    const { auth, page } = render();
    expect(page.userForm()!.getRawValue()).toEqual({ username: 'carla', email: 'carla@example.test' });
    auth.setUser(undefined);
    expect(page.userForm()!.getRawValue()).toEqual({ username: '', email: '' });
  });
});

describe('app-api', () => {
  it('gives every row the state column when one webhook is disabled, and the warning only to that one', async () => {
    const webhooks: Webhook[] = [
      { _id: 'w1', name: 'one', url: 'https://a.example.test', disabled: false },
      { _id: 'w2', name: 'two', url: 'https://b.example.test', disabled: true },
      { _id: 'w3', name: 'three', url: 'https://c.example.test', disabled: false },
    ];
    configure([
      { provide: AuthenticationService, useValue: standInAuth() },
      { provide: ApiBackendService, useValue: { listApiTokens: () => of([]), listWebhooks: () => of(webhooks) } },
      { provide: MatDialog, useValue: {} },
    ]);
    const fixture = TestBed.createComponent(ApiComponent);
    await settle();
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    expect(element.querySelectorAll('.webhooks .row')).toHaveLength(4);
    expect(element.querySelectorAll('.webhooks .row .state')).toHaveLength(4);
    expect([...element.querySelectorAll('.webhook')].map((row) => row.querySelector('.warning') !== null)).toEqual([false, true, false]);
    expect(element.querySelectorAll('.webhook .enable')).toHaveLength(1);
  });

  it.each([
    { action: 'deleting a token', button: '.api-token .delete button', key: 'ACCOUNT-SNACKBAR-API_TOKEN_DELETE_ERROR' },
    { action: 'deleting a webhook', button: '.webhook .delete button', key: 'ACCOUNT-SNACKBAR-WEBHOOK_DELETE_ERROR' },
    { action: 'enabling a webhook', button: '.webhook .enable button', key: 'ACCOUNT-SNACKBAR-WEBHOOK_ENABLE_ERROR' },
  ])('shows the reason when $action fails and keeps both lists as they were', async ({ button, key }) => {
    const refused = () => throwError(() => new Error('backend refused'));
    const lists = { tokens: 0, webhooks: 0 };
    const errors: [string, string | undefined][] = [];
    configure([
      { provide: AuthenticationService, useValue: standInAuth() },
      {
        provide: ApiBackendService,
        useValue: {
          listApiTokens: () => (lists.tokens++, of([{ _id: 't1', name: 'scores', prefix: 'ab12' }])),
          listWebhooks: () => (lists.webhooks++, of([{ _id: 'w1', name: 'club', url: 'https://a.example.test', disabled: true }])),
          deleteToken: refused,
          deleteWebhook: refused,
          enableWebhook: refused,
        },
      },
      { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(true) }) } },
      { provide: SnackbarService, useValue: { toast: () => undefined, errToast: (message: string, detail?: string) => errors.push([message, detail]) } },
    ]);
    const fixture = TestBed.createComponent(ApiComponent);
    await settle();
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    element.querySelector<HTMLButtonElement>(button)!.click();
    await vi.waitFor(() => expect(errors).toEqual([[key, 'backend refused']]));
    fixture.detectChanges();
    expect(lists).toEqual({ tokens: 1, webhooks: 1 });
    expect(element.querySelectorAll('.api-token')).toHaveLength(1);
    expect(element.querySelectorAll('.webhook')).toHaveLength(1);
  });
});

describe('app-result-page', () => {
  function render(initial: ResultPageState) {
    const state = signal(initial);
    const checks: string[] = [];
    const created: [string, string][] = [];
    const pages = {
      state$: new BehaviorSubject(initial),
      setState(next: ResultPageState) {
        state.set(next);
        this.state$.next(next);
      },
      create: (slug: string, name: string) => (created.push([slug, name]), of(true)),
    };
    configure([
      { provide: ResultPageService, useValue: pages },
      { provide: ResultPageClient, useValue: { checkSlug: (slug: string) => (checks.push(slug), of(slug === 'taken')) } },
    ]);
    const fixture = TestBed.createComponent(ResultsPageComponent);
    fixture.detectChanges();
    const element = fixture.nativeElement as HTMLElement;
    const type = (value: string) => {
      const input = element.querySelector<HTMLInputElement>('.slug input')!;
      input.value = value;
      input.dispatchEvent(new Event('input'));
      fixture.detectChanges();
    };
    return { fixture, element, page: fixture.componentInstance, pages, checks, created, type };
  }

  it.each([
    ['en', sharedEn, 'Not allowed in a URL and will be removed: ÿ', 'This name is already taken'],
    ['de', sharedDe, 'In einer URL nicht erlaubt und wird entfernt: ÿ', 'Dieser Name ist bereits vergeben'],
    ['da', sharedDa, 'Ikke tilladt i en URL og fjernes: ÿ', 'Dette navn er allerede taget'],
    ['it', sharedIt, 'Non consentito in un URL e verrà rimosso: ÿ', 'Questo nome è già in uso'],
    ['nl', sharedNl, 'Niet toegestaan in een URL en wordt verwijderd: ÿ', 'Deze naam is al in gebruik'],
  ])('in %s gives the reason under the address field for a letter removed and for a name taken', async (language, texts, removed, taken) => {
    vi.useFakeTimers();
    const { element, fixture, type } = render({ ...INITIAL_RESULT_PAGE_STATE, loaded: true });
    const translate = TestBed.inject(TranslateService);
    translate.setTranslation(language, texts);
    translate.use(language);
    const reason = () => element.querySelector('.slug mat-error')?.textContent?.trim();
    type('Mÿ Club');
    await vi.advanceTimersByTimeAsync(200);
    fixture.detectChanges();
    expect(reason()).toBe(removed);
    type('taken');
    await vi.advanceTimersByTimeAsync(200);
    fixture.detectChanges();
    expect(reason()).toBe(taken);
  });

  it('previews the normalised slug and names the letter that will be removed', () => {
    const { element, page, type } = render({ ...INITIAL_RESULT_PAGE_STATE, loaded: true });
    expect(element.querySelector('.preview-slug')!.textContent!.trim()).toBe('ACCOUNT-FORM_PLACEHOLDER-URL');
    type(' Mÿ Club ');
    expect(element.querySelector('.preview-slug')!.textContent!.trim()).toBe('m_club');
    expect(page.websiteNameForm.controls.url.errors).toEqual({ slugInvalidCharacters: { chars: 'ÿ' } });
  });

  it('checks the slug once, 200 ms after the last key stroke, and never for a slug too short', async () => {
    vi.useFakeTimers();
    const { checks, type } = render({ ...INITIAL_RESULT_PAGE_STATE, loaded: true });
    type('ab ');
    await vi.advanceTimersByTimeAsync(500);
    expect(checks).toEqual([]);
    for (const value of ['my', 'my ', 'my c', 'my cl', 'My Club']) {
      type(value);
      await vi.advanceTimersByTimeAsync(50);
    }
    expect(checks).toEqual([]);
    await vi.advanceTimersByTimeAsync(200);
    expect(checks).toEqual(['my_club']);
  });

  it('follows the state: disabled until loaded, then the slug kept for good once the page exists', () => {
    const { page, pages, element, fixture } = render(INITIAL_RESULT_PAGE_STATE);
    const { url, name } = page.websiteNameForm.controls;
    expect([url.disabled, name.disabled, page.saveDisabled()]).toEqual([true, true, true]);
    pages.setState({ ...INITIAL_RESULT_PAGE_STATE, loaded: true, _id: 'p1', slug: 'my_club', name: 'My Club' });
    fixture.detectChanges();
    expect([url.disabled, name.enabled, name.value]).toEqual([true, true, 'My Club']);
    expect(element.querySelector('.public-address')!.getAttribute('href')).toBe('https://live.example.test/results/my_club');
    expect(element.querySelector('.public-address')!.getAttribute('rel')).toBe('noopener noreferrer');
    expect(element.querySelectorAll('sf-logo-upload')).toHaveLength(2);
  });
});
