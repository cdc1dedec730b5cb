import { DOCUMENT, Injectable, inject, type OnDestroy } from '@angular/core';
import { BehaviorSubject, map, type Observable } from 'rxjs';

import { AppConfigService, type ThemeConfig, type ThemeImage } from '../config';
import { editionColorTokens } from './palette';

/** The presentation a user picks in the settings. */
export type ThemeChoice = 'system' | 'light' | 'dark';

export const DARK_CLASS = 'pel-dark';
const DARK_QUERY = '(prefers-color-scheme: dark)';

/** Light or dark presentation, and the edition's colours as the style sheet's colour tokens. */
@Injectable({ providedIn: 'root' })
export class ThemeService implements OnDestroy {
  private readonly document = inject(DOCUMENT);
  private readonly appConfig = inject(AppConfigService);
  private readonly darkMode = new BehaviorSubject<boolean>(false);
  private readonly mediaQuery: MediaQueryList | undefined = this.document.defaultView?.matchMedia?.(DARK_QUERY);
  private readonly onSystemChange = (event: MediaQueryListEvent) => {
    if (this.userSelectedTheme === 'system') this.setDarkMode(event.matches);
  };
  private listening = false;

  readonly darkMode$: Observable<boolean> = this.darkMode.asObservable();
  userSelectedTheme: string = 'system';

  applyThemeFromSettings(choice: string): void {
    this.userSelectedTheme = choice;
    this.stopFollowingSystem();
    if (choice === 'light') this.setDarkMode(false);
    else if (choice === 'dark') this.setDarkMode(true);
    else if (choice === 'system' && this.mediaQuery) {
      this.setDarkMode(this.mediaQuery.matches);
      this.mediaQuery.addEventListener('change', this.onSystemChange);
      this.listening = true;
    }
  }

  setDarkMode(on: boolean): void {
    this.darkMode.next(on);
    this.document.documentElement.classList.toggle(DARK_CLASS, on);
  }

  getImage(image: ThemeImage): Observable<string> {
    return this.darkMode$.pipe(map((dark) => (dark ? image.darkMode : image.lightMode)));
  }

  getImageByKey(id: string): Observable<string> {
    return this.darkMode$.pipe(map((dark) => this.appConfig.getImageUrl(id, dark)));
  }

  setPrimaryColors(colors: ThemeConfig['colors']): void {
    for (const [name, value] of editionColorTokens(colors)) this.setCssVariable(name, value);
  }

  /** Written inline on the root element, so it overrides the style sheet's value. */
  setCssVariable(name: string, value: string): void {
    this.document.documentElement.style.setProperty(`--${name}`, value);
  }

  ngOnDestroy(): void {
    this.stopFollowingSystem();
  }

  private stopFollowingSystem(): void {
    if (!this.listening) return;
    this.mediaQuery?.removeEventListener('change', this.onSystemChange);
    this.listening = false;
  }
}
