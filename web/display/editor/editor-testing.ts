import { inject, provideEnvironmentInitializer } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateCompiler, provideTranslateService, TranslateService } from '@ngx-translate/core';
import { TranslateMessageFormatCompiler } from 'ngx-translate-messageformat-compiler';
import { BehaviorSubject } from 'rxjs';

import displayEn from '../../../assets/i18n/display/en.json';
import sharedEn from '../../../assets/i18n/shared/en.json';

import { editionDisplayConfig } from '../config/edition-display-configs';
import type { DisplayScreen, DisplayWidget } from '../config';
import { AppConfigService } from '../../shell/config';
import { AbstractTournamentService } from '../../shell/engine';
import { DisplayConfigService } from '../../shell/startup';

// Shared set-up of the editor's component tests.

export const EDITION = editionDisplayConfig('table_soccer');

/** The test document has no layout: text widgets measure nothing. */
class ResizeObserverStandIn {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}
globalThis.ResizeObserver ??= ResizeObserverStandIn as unknown as typeof ResizeObserver;

export function textWidget(_id: string, x = 0, y = 0, options: Record<string, unknown> = { content: 'Hello' }): DisplayWidget {
  return { _id, type: 'text', x, y, cols: 2, rows: 2, options };
}

export function screen(_id: string, widgets: DisplayWidget[], name = _id): DisplayScreen {
  return { _id, name, gridConfig: { minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 }, fontSize: 20, widgets };
}

/** The display texts and the shared buttons the editor uses; the whole shared file would be compiled for every test. */
export function editorTexts(display: Record<string, string>, shared: Record<string, string>): Record<string, string> {
  return { ...display, ...Object.fromEntries(Object.entries(shared).filter(([key]) => key.startsWith('COMMON-BTN-'))) };
}

export function editorProviders(extra: unknown[] = []) {
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService({ compiler: provideTranslateCompiler(TranslateMessageFormatCompiler) }),
      // The editor's texts as the user reads them in English.
      provideEnvironmentInitializer(() => {
        const translate = inject(TranslateService);
        translate.setTranslation('en', editorTexts(displayEn, sharedEn));
        translate.use('en');
      }),
      provideNoopAnimations(),
      { provide: AppConfigService, useValue: { getLiveResultsUrl: () => 'http://127.0.0.1/live' } },
      { provide: DisplayConfigService, useValue: { getDisplayConfig: () => structuredClone(EDITION) } },
      // No tournament is loaded: the live widgets draw their empty frames.
      { provide: AbstractTournamentService, useValue: { currentTournamentId$: new BehaviorSubject('') } },
      ...(extra as never[]),
    ],
  });
}

/** The element of an open dialog, which the overlay puts outside the component. */
export function dialogElement(selector: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(selector);
}

export async function settle(fixture: { whenStable(): Promise<unknown>; detectChanges(): void }): Promise<void> {
  fixture.detectChanges();
  await fixture.whenStable();
  fixture.detectChanges();
}

export function clickButton(root: ParentNode, text: string): void {
  const button = Array.from(root.querySelectorAll<HTMLButtonElement>('button')).find((candidate) => candidate.textContent?.trim() === text);
  if (!button) throw new Error(`No button "${text}"`);
  button.click();
}

/**
 * Destroys the test's components before emptying the overlay containers, so that no dialog is
 * torn down after its elements are gone.
 */
export function clearOverlays(): void {
  TestBed.resetTestingModule();
  document.querySelectorAll('.cdk-overlay-container').forEach((container) => (container.innerHTML = ''));
}
