import { type Provider, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialogRef } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideRouter, Router } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import { AppConfigService } from '../../shell/config';
import { ThemeService } from '../../shell/theme';
import { AuthenticationService, type LoginViewState } from '../identity/authentication.service';
import { LoginFormComponent } from './login-form.component';
import { LoginModalComponent } from './login-modal.component';
import { LoginPageComponent } from './login-page.component';

/** The flow's state as the screens read it; each operation is a spy answering what the test sets. */
function fakeAuthentication() {
  const viewState = signal<LoginViewState>('login');
  const pendingUsername = signal('');
  const loading = signal(false);
  return {
    viewState,
    pendingUsername,
    loading,
    changeViewState: vi.fn((state: LoginViewState) => viewState.set(state)),
    resetLoginFlow: vi.fn(() => {
      viewState.set('login');
      pendingUsername.set('');
    }),
    login: vi.fn(async (_username: string, _password: string, _override?: string) => true),
    signup: vi.fn(async (username: string) => {
      pendingUsername.set(username);
      viewState.set('verify');
      return true;
    }),
    confirmRegistration: vi.fn(async () => true),
    sendForcedPassword: vi.fn(async () => true),
  };
}

function setUp(providers: Provider[] = []) {
  const auth = fakeAuthentication();
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      provideNoopAnimations(),
      provideRouter([{ path: 'login', component: LoginPageComponent }]),
      { provide: AuthenticationService, useValue: auth },
      { provide: AppConfigService, useValue: { getPrivacyUrl: () => 'https://127.0.0.1/privacy', getImage: () => undefined, getImageUrl: () => '/logo.svg' } },
      { provide: ThemeService, useValue: { darkMode$: of(false) } },
      ...providers,
    ],
  });
  return auth;
}

function renderForm() {
  const auth = setUp();
  const fixture = TestBed.createComponent(LoginFormComponent);
  const success = vi.fn();
  fixture.componentInstance.success.subscribe(success);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const type = (control: string, text: string) => {
    const input = element.querySelector<HTMLInputElement>(`[formcontrolname="${control}"] input`)!;
    input.value = text;
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
  };
  const mainButton = () => element.querySelector<HTMLButtonElement>('pel-button.main-button button')!;
  return { auth, fixture, element, success, type, mainButton };
}

const debugKey = () => new KeyboardEvent('keydown', { altKey: true, shiftKey: true, code: 'KeyD', key: 'Î' });

afterEach(() => TestBed.resetTestingModule());

describe('LoginFormComponent', () => {
  it('shows the override field only after Alt+Shift+D and hides it on the next press', () => {
    const { fixture, element } = renderForm();
    const override = () => element.querySelector('[formcontrolname="userIdOverride"]');
    expect(override()).toBeNull();
    document.dispatchEvent(debugKey());
    fixture.detectChanges();
    expect(override()).not.toBeNull();
    document.dispatchEvent(debugKey());
    fixture.detectChanges();
    expect(override()).toBeNull();
  });

  it('disables every field and the main button while an operation runs', async () => {
    const { auth, fixture, element, type, mainButton } = renderForm();
    type('username', 'anna');
    type('password', 'secret');
    expect(mainButton().disabled).toBe(false);
    auth.loading.set(true);
    fixture.detectChanges();
    await fixture.whenStable();
    const inputs = Array.from(element.querySelectorAll<HTMLInputElement>('form input'));
    expect(inputs.length).toBe(2);
    expect(inputs.every((input) => input.disabled)).toBe(true);
    expect(mainButton().disabled).toBe(true);
    auth.loading.set(false);
    fixture.detectChanges();
    await fixture.whenStable();
    expect(inputs.some((input) => input.disabled)).toBe(false);
  });

  it('signs in after sign-up and verification with the password typed at sign-up', async () => {
    const { auth, fixture, type, mainButton, success } = renderForm();
    auth.changeViewState('signup');
    fixture.detectChanges();
    type('username', '  anna  ');
    type('email', ' anna@example.test ');
    type('password', 'long secret');
    type('passwordRepeat', 'long secret');
    fixture.componentInstance.forms.signup.controls.privacy.setValue(true);
    fixture.detectChanges();
    mainButton().click();
    await fixture.whenStable();
    expect(auth.signup).toHaveBeenCalledWith('anna', 'anna@example.test', 'long secret');

    fixture.detectChanges();
    type('code', '123456');
    mainButton().click();
    await fixture.whenStable();
    expect(auth.confirmRegistration).toHaveBeenCalledWith('anna', '123456');
    expect(auth.login).toHaveBeenCalledWith('anna', 'long secret');
    expect(success).toHaveBeenCalledTimes(1);
  });

  it('sends nothing while the group is invalid, and asks for the new password only with a remembered one', async () => {
    const { auth, fixture, type, mainButton } = renderForm();
    type('username', 'anna');
    expect(mainButton().disabled).toBe(true);
    fixture.componentInstance.submit();
    expect(auth.login).not.toHaveBeenCalled();

    auth.changeViewState('newPassword');
    fixture.detectChanges();
    type('newPassword', 'brand new one');
    mainButton().click();
    await fixture.whenStable();
    expect(auth.sendForcedPassword).not.toHaveBeenCalled();
    expect(auth.viewState()).toBe('login');
  });
});

describe('LoginPageComponent', () => {
  it.each([
    { url: '/login?view=confirm', step: 'login', view: null },
    { url: '/login?view=signup', step: 'signup', view: 'signup' },
    { url: '/login?view=unknown&from=menu', step: 'login', view: null },
  ])('opening $url shows the $step step', async ({ url, step, view }) => {
    const auth = setUp();
    const router = TestBed.inject(Router);
    const fixture = TestBed.createComponent(LoginPageComponent);
    await router.navigateByUrl(url);
    fixture.detectChanges();
    await fixture.whenStable();
    expect(auth.viewState()).toBe(step);
    expect(router.parseUrl(router.url).queryParamMap.get('view')).toBe(view);
  });
});

describe('LoginModalComponent', () => {
  it('starts the flow afresh, closes with false from its close icon and without a value once signed in', async () => {
    const dialog = { close: vi.fn() };
    const auth = setUp([{ provide: MatDialogRef, useValue: dialog }]);
    auth.changeViewState('forgot');
    const fixture = TestBed.createComponent(LoginModalComponent);
    fixture.detectChanges();
    expect(auth.resetLoginFlow).toHaveBeenCalledTimes(1);
    expect(auth.viewState()).toBe('login');

    const element = fixture.nativeElement as HTMLElement;
    const close = element.querySelector<HTMLButtonElement>('pel-icon-button.close button')!;
    expect(close.getAttribute('tabindex')).toBe('-1');
    close.click();
    expect(dialog.close).toHaveBeenLastCalledWith(false);

    const type = (control: string, text: string) => {
      const input = element.querySelector<HTMLInputElement>(`[formcontrolname="${control}"] input`)!;
      input.value = text;
      input.dispatchEvent(new Event('input'));
    };
    type('username', 'anna');
    type('password', 'secret');
    fixture.detectChanges();
    element.querySelector<HTMLButtonElement>('pel-button.main-button button')!.click();
    await fixture.whenStable();
    expect(dialog.close).toHaveBeenLastCalledWith();
  });
});
