import { TestBed } from '@angular/core/testing';
import { firstValueFrom } from 'rxjs';

import { AppConfigService } from '../config';
import { ThemeService } from './theme.service';

/** The operating system's dark-mode preference, switchable by the test. */
function fakeSystemPreference(dark: boolean) {
  const listeners = new Set<(event: MediaQueryListEvent) => void>();
  const query = {
    matches: dark,
    addEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: (event: MediaQueryListEvent) => void) => listeners.delete(listener),
  };
  window.matchMedia = vi.fn(() => query as unknown as MediaQueryList);
  return {
    listeners,
    switchTo(on: boolean) {
      query.matches = on;
      listeners.forEach((listener) => listener({ matches: on } as MediaQueryListEvent));
    },
  };
}

function createService(): ThemeService {
  TestBed.configureTestingModule({
    providers: [{ provide: AppConfigService, useValue: { getImageUrl: (id: string, dark: boolean) => `/img/${id}-${dark}.svg` } }],
  });
  return TestBed.inject(ThemeService);
}

const isDark = () => document.documentElement.classList.contains('pel-dark');

afterEach(() => {
  TestBed.resetTestingModule();
  document.documentElement.className = '';
  document.documentElement.removeAttribute('style');
});

describe('ThemeService', () => {
  it('follows the operating system under "system" until the user picks "light"', () => {
    const system = fakeSystemPreference(true);
    const theme = createService();
    theme.applyThemeFromSettings('system');
    expect(isDark()).toBe(true);
    system.switchTo(false);
    expect(isDark()).toBe(false);
    theme.applyThemeFromSettings('light');
    system.switchTo(true);
    expect(isDark()).toBe(false);
    expect(system.listeners.size).toBe(0);
  });

  it('keeps one listener however often "system" is applied, and none after the service ends', () => {
    const system = fakeSystemPreference(false);
    const theme = createService();
    theme.applyThemeFromSettings('system');
    theme.applyThemeFromSettings('system');
    theme.applyThemeFromSettings('system');
    expect(system.listeners.size).toBe(1);
    TestBed.resetTestingModule();
    expect(system.listeners.size).toBe(0);
  });

  it('publishes the mode and the image of the mode; an unknown choice changes nothing', async () => {
    fakeSystemPreference(false);
    const theme = createService();
    theme.applyThemeFromSettings('dark');
    theme.applyThemeFromSettings('sepia');
    expect(await firstValueFrom(theme.darkMode$)).toBe(true);
    expect(isDark()).toBe(true);
    expect(await firstValueFrom(theme.getImageByKey('logoLarge'))).toBe('/img/logoLarge-true.svg');
    expect(await firstValueFrom(theme.getImage({ darkMode: 'd.svg', lightMode: 'l.svg' }))).toBe('d.svg');
  });

  it('writes the colour tokens with both palettes from the primary colour', () => {
    fakeSystemPreference(false);
    createService().setPrimaryColors({ primary: '#4657BB', secondary: '#e16f3d', accentOnDark: '#8dbd6b' });
    const token = (name: string) => document.documentElement.style.getPropertyValue(`--${name}`);
    expect(token('accent-primary-rgb')).toBe('70, 87, 187');
    expect(token('accent-secondary-rgb')).toBe('225, 111, 61');
    expect(token('accent-on-dark')).toBe('#8dbd6b');
    expect(token('theme-primary-500')).toBe('#4657bb');
    for (const shade of ['50', '500', '900', 'A100', 'A700']) {
      expect(token(`theme-secondary-${shade}`)).toBe(token(`theme-primary-${shade}`));
    }
    expect(token('theme-primary-contrast-50')).toBe('black');
    expect(token('theme-secondary-contrast-500')).toBe('white');
  });
});
