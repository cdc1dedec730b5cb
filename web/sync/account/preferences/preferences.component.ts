import { ChangeDetectionStrategy, Component, effect, inject } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { LinkButtonDirective } from '../../../kit/buttons';
import { MarkdownComponent } from '../../../kit/dialogs';
import { FormAreaComponent, FormRowComponent, SelectComponent, type SelectOption } from '../../../kit/forms';
import { Logger } from '../../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../user-documents/provide-user-documents';
import type { ThemeSetting } from '../../user-documents/user-settings';

interface ThemeChoice {
  value: ThemeSetting;
  label: string;
  picture: string;
}

export const THEME_CHOICES: readonly ThemeChoice[] = [
  { value: 'light', label: 'ACCOUNT-PREFERENCES_OPTION-THEME_LIGHT', picture: 'img/theme-light.png' },
  { value: 'dark', label: 'ACCOUNT-PREFERENCES_OPTION-THEME_DARK', picture: 'img/theme-dark.png' },
  { value: 'system', label: 'ACCOUNT-PREFERENCES_OPTION-THEME_SYSTEM', picture: 'img/theme-system.png' },
];

/** The interface theme and language of the user's settings; the language also switches at once. */
@Component({
  selector: 'app-preferences',
  imports: [FormAreaComponent, FormRowComponent, LinkButtonDirective, MarkdownComponent, ReactiveFormsModule, SelectComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="account-page">
      <pel-form-area headline="ACCOUNT-PREFERENCES_HEADLINE-THEME">
        <p>{{ 'ACCOUNT-PREFERENCES_EXPLANATION-THEME' | translate }}</p>
        <div class="themes">
          @for (choice of themes; track choice.value) {
            <button
              type="button"
              pelLinkButton
              class="theme"
              [attr.data-theme]="choice.value"
              [class.active]="settings.userSettings().theme === choice.value"
              (click)="changeTheme($event, choice.value)"
            >
              <img [src]="choice.picture" alt="" />
              <span>{{ choice.label | translate }}</span>
            </button>
          }
        </div>
      </pel-form-area>
      <pel-form-area headline="ACCOUNT-PREFERENCES_HEADLINE-LANGUAGE">
        <pel-form-row label="ACCOUNT-PREFERENCES_HEADLINE-LANGUAGE">
          <pel-select class="language" [formControl]="languageForm" [options]="languages" />
        </pel-form-row>
        <pel-markdown text="ACCOUNT-PREFERENCES_EXPLANATION-TRANSLATIONS_COMMUNITY" />
      </pel-form-area>
    </div>
  `,
  styleUrl: './preferences.component.scss',
})
export class PreferencesComponent {
  private readonly log = Logger.get('PreferencesComponent');
  private readonly translate = inject(TranslateService);
  readonly settings = inject(USER_SETTINGS_SERVICE);
  readonly themes = THEME_CHOICES;
  readonly languages: SelectOption<string>[] = this.settings.supportedLanguages().map(({ code, name }) => ({ value: code, label: name }));
  readonly languageForm = new FormControl(this.currentLanguage(), { nonNullable: true });

  constructor() {
    // A language chosen on another device arrives with the settings; the shell applies it.
    effect(() => {
      const language = this.settings.userSettings().language;
      if (language && language !== this.languageForm.value) this.languageForm.setValue(language, { emitEvent: false });
    });
    this.languageForm.valueChanges.pipe(takeUntilDestroyed()).subscribe((code) => this.changeLanguage(code));
  }

  changeTheme(event: Event, theme: ThemeSetting): void {
    event.preventDefault();
    event.stopPropagation();
    this.log.debug(`changeTheme(${theme})`);
    this.settings.setTheme(theme).catch((error: unknown) => this.log.error('Could not save the theme', error));
  }

  private changeLanguage(code: string): void {
    if (code === this.currentLanguage()) return;
    this.log.debug(`changeLanguage(${code})`);
    this.translate.use(code);
    this.settings.setLanguage(code).catch((error: unknown) => this.log.error('Could not save the language', error));
  }

  private currentLanguage(): string {
    return this.translate.getCurrentLang() || 'en';
  }
}
