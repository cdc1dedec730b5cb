import { inject, Injectable } from '@angular/core';
import { BehaviorSubject } from 'rxjs';

import type { DisplayTheme } from '../config';
import { Logger } from '../../shell/logging';
import { DisplayConfigService } from '../../shell/startup';
import { ExternalThemeService } from './external-theme.service';

export const THEMES_STORAGE_KEY = 'pro-display-themes';

/** The themes of the display window; the one applied sets the style variables of the display. */
@Injectable({ providedIn: 'root' })
export class ThemeConfigService {
  private readonly log = Logger.get('ThemeConfigService');
  private readonly external = inject(ExternalThemeService);
  private readonly displayConfig = inject(DisplayConfigService);
  private readonly themes = new Map<string, DisplayTheme>();
  selectedTheme: string | undefined;
  readonly themes$: BehaviorSubject<DisplayTheme[]>;

  constructor() {
    const stored = readStored();
    const initial = stored.length ? stored : this.displayConfig.getDisplayConfig().themes.map((t) => [t._id, t] as [string, DisplayTheme]);
    for (const [id, theme] of initial) this.themes.set(id, theme);
    this.themes$ = new BehaviorSubject(this.listThemes());
    this.applyTheme('dark');
  }

  getTheme(id: string): DisplayTheme {
    const theme = this.themes.get(id);
    if (!theme) throw new Error(`Theme "${id}" not found`);
    return theme;
  }

  listThemes(): DisplayTheme[] {
    return [...this.themes.values()];
  }

  /** An unknown id is a warning; the style variables keep their values. */
  applyTheme(id: string): void {
    try {
      this.external.applyTheme(this.getTheme(id).colors);
      this.selectedTheme = id;
    } catch (error) {
      this.log.warn(error instanceof Error ? error.message : String(error));
    }
  }

  saveTheme(theme: DisplayTheme, apply = false): void {
    this.themes.set(theme._id, theme);
    this.save();
    if (apply) this.applyTheme(theme._id);
  }

  /** Back to the edition's own themes; fails when the given id is not among them. */
  resetThemes(id?: string): void {
    this.replace(structuredClone(this.displayConfig.getDisplayConfig().themes));
    const applied = id ?? this.selectedTheme;
    if (applied === undefined) return;
    this.external.applyTheme(this.getTheme(applied).colors);
    this.selectedTheme = applied;
  }

  loadExternalThemes(themes: DisplayTheme[]): void {
    this.replace(themes);
    if (this.selectedTheme !== undefined) this.applyTheme(this.selectedTheme);
  }

  private replace(themes: DisplayTheme[]): void {
    this.themes.clear();
    for (const theme of themes) this.themes.set(theme._id, theme);
    this.save();
  }

  private save(): void {
    this.themes$.next(this.listThemes());
    try {
      sessionStorage.setItem(THEMES_STORAGE_KEY, JSON.stringify([...this.themes.entries()]));
    } catch (error) {
      this.log.warn('Could not keep the themes in the window storage', error);
    }
  }
}

function readStored(): [string, DisplayTheme][] {
  try {
    const stored = sessionStorage.getItem(THEMES_STORAGE_KEY);
    return stored ? (JSON.parse(stored) as [string, DisplayTheme][]) : [];
  } catch {
    return [];
  }
}
