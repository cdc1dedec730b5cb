import { Injectable } from '@angular/core';

import type { DisplayThemeColors } from '../config';

/** Theme colour → style variable every display style reads (with the application's colours as fallback). */
const VARIABLES: [string, keyof DisplayThemeColors][] = [
  ['--color-external-primary', 'primary'],
  ['--color-external-secondary', 'secondary'],
  ['--color-external-background', 'background'],
  ['--color-external-headline', 'headline'],
  ['--color-external-header', 'header'],
  ['--color-external-table-bg', 'tableBg'],
  ['--color-external-header-text', 'headerText'],
  ['--color-external-text', 'text'],
  ['--color-external-disabled-text', 'disabledText'],
  ['--color-external-on-primary-text', 'onPrimaryText'],
  ['--color-external-separator', 'separator'],
  ['--color-external-secondary-separator', 'secondarySeparator'],
  ['--color-external-widget-border', 'widgetBorder'],
  ['--color-external-elimination-line', 'eliminationLine'],
  ['--color-external-elimination-box', 'eliminationBox'],
  ['--color-external-elimination-box-text', 'eliminationBoxText'],
  // The highlight of a newly started match.
  ['--color-external-active-match', 'primary'],
];

@Injectable({ providedIn: 'root' })
export class ExternalThemeService {
  applyTheme(colors: Partial<DisplayThemeColors>, root: HTMLElement = document.documentElement): void {
    for (const [variable, key] of VARIABLES) {
      const value = colors[key];
      if (typeof value === 'string') root.style.setProperty(variable, value);
    }
  }
}
