import { ChangeDetectionStrategy, Component, computed, effect, inject, output, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { type FormGroup, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { merge } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { LinkButtonDirective } from '../../kit/buttons/link-button.directive';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { TextFieldComponent } from '../../kit/forms/text-field.component';
import { ThemeImageComponent } from '../../kit/widgets/theme-image.component';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import { AuthenticationService, type LoginViewState } from '../identity/authentication.service';
import { loginForms } from './login-forms';
import { isDebugToggle, LOGIN_STEPS } from './login-steps';

/** The sign-in flow: draws the step the authentication service names and runs its operations. */
@Component({
  selector: 'app-login-form',
  imports: [ReactiveFormsModule, TranslatePipe, ButtonComponent, LinkButtonDirective, CheckboxComponent, TextFieldComponent, ThemeImageComponent],
  templateUrl: './login-form.component.html',
  styleUrl: './login-form.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '(document:keydown)': 'onKey($event)' },
})
export class LoginFormComponent {
  private readonly log = Logger.get('LoginFormComponent');
  private readonly auth = inject(AuthenticationService);
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);

  readonly success = output<void>();

  readonly forms = loginForms();
  readonly viewState = this.auth.viewState;
  readonly loading = this.auth.loading;
  readonly step = computed(() => LOGIN_STEPS[this.viewState()]);
  readonly debugMode = signal(false);
  /** The password last typed for sign-in or sign-up: lets the flow sign in by itself after a later step. */
  private rememberedPassword = '';

  private readonly validity = signal(0);
  /** Whether the current step's group may be sent; follows every value and status change. */
  readonly currentValid = computed(() => {
    this.validity();
    return this.forms[this.viewState()].valid;
  });
  private readonly language = toSignal(this.translate.onLangChange);
  readonly privacyUrl = computed(() => {
    this.language();
    return this.appConfig.getPrivacyUrl(this.translate.getCurrentLang() || 'en');
  });

  constructor() {
    const groups: FormGroup[] = Object.values(this.forms);
    merge(...groups.map((group) => group.statusChanges)).subscribe(() => this.validity.update((count) => count + 1));
    effect(() => {
      const loading = this.loading();
      for (const group of groups) {
        if (loading) group.disable({ emitEvent: false });
        else group.enable({ emitEvent: false });
      }
      this.validity.update((count) => count + 1);
    });
  }

  protected onKey(event: KeyboardEvent): void {
    if (isDebugToggle(event)) this.debugMode.update((on) => !on);
  }

  show(state: LoginViewState): void {
    this.auth.changeViewState(state);
  }

  /** The main button and the Enter key: the current step's action. */
  submit(): void {
    const actions: Record<LoginViewState, () => Promise<void>> = {
      login: () => this.login(),
      signup: () => this.signup(),
      verify: () => this.verify(),
      forgot: () => this.requestResetCode(),
      confirm: () => this.resetPassword(),
      newPassword: () => this.setNewPassword(),
    };
    const state = this.viewState();
    if (this.forms[state].invalid || this.loading()) return;
    void actions[state]();
  }

  async login(): Promise<void> {
    this.log.info('login');
    const { username, password, userIdOverride } = this.forms.login.getRawValue();
    this.rememberedPassword = password;
    this.succeedIf(await this.auth.login(username, password, userIdOverride || undefined));
  }

  async signup(): Promise<void> {
    this.log.info('signup');
    const { username, email, password } = this.forms.signup.getRawValue();
    this.rememberedPassword = password;
    await this.auth.signup(username.trim(), email.trim(), password);
  }

  async verify(): Promise<void> {
    this.log.info('verify');
    const username = this.auth.pendingUsername();
    if (!(await this.auth.confirmRegistration(username, this.forms.verify.getRawValue().code))) return;
    if (this.rememberedPassword) this.succeedIf(await this.auth.login(username, this.rememberedPassword));
    else this.show('login');
  }

  async requestNewCode(): Promise<void> {
    this.log.info('requestNewCode');
    await this.auth.requestNewCode(this.auth.pendingUsername());
  }

  async requestResetCode(): Promise<void> {
    this.log.info('requestResetCode');
    await this.auth.forgotPassword(this.forms.forgot.getRawValue().username);
  }

  async resetPassword(): Promise<void> {
    this.log.info('resetPassword');
    const username = this.auth.pendingUsername();
    const { code, password } = this.forms.confirm.getRawValue();
    if (!(await this.auth.confirmPassword(username, password, code))) return;
    this.succeedIf(await this.auth.login(username, password));
  }

  async setNewPassword(): Promise<void> {
    this.log.info('setNewPassword');
    if (!this.rememberedPassword) {
      this.show('login');
      return;
    }
    const { newPassword } = this.forms.newPassword.getRawValue();
    this.succeedIf(await this.auth.sendForcedPassword(this.auth.pendingUsername(), this.rememberedPassword, newPassword));
  }

  private succeedIf(signedIn: boolean): void {
    if (!signedIn) return;
    this.rememberedPassword = '';
    this.success.emit();
  }
}
