import { Injectable } from '@angular/core';

import type { DisplayWidgetControlValues } from '../channel/display-channel-messages';
import { GLOBAL_KEY } from '../registry';

/** The remote-control values of the management page, kept across restarts: one set per screen and one global set. */
@Injectable({ providedIn: 'root' })
export class WidgetControlsService {
  static readonly LocalStorageKey = 'pel-widget-options';
  static readonly GlobalLocalStorageKey = 'pel-widget-options-global';

  saveWidgetOptions(screenId: string, values: DisplayWidgetControlValues): void {
    const { [GLOBAL_KEY]: global, ...screen } = values;
    if (global) localStorage.setItem(WidgetControlsService.GlobalLocalStorageKey, JSON.stringify(global));
    localStorage.setItem(`${WidgetControlsService.LocalStorageKey}-${screenId}`, JSON.stringify(screen));
  }

  getGlobalWidgetOptions(): Record<string, unknown> | undefined {
    return parsed(localStorage.getItem(WidgetControlsService.GlobalLocalStorageKey)) as Record<string, unknown> | undefined;
  }

  getScreenSpecificWidgetOptions(screenId: string): DisplayWidgetControlValues {
    return (parsed(localStorage.getItem(`${WidgetControlsService.LocalStorageKey}-${screenId}`)) as DisplayWidgetControlValues) ?? {};
  }
}

function parsed(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}
