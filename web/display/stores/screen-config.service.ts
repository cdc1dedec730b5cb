import { Injectable } from '@angular/core';
import { BehaviorSubject } from 'rxjs';

import { DEFAULT_SCREEN_ID, type DisplayScreen } from '../config';
import { Logger } from '../../shell/logging';

export const SCREENS_STORAGE_KEY = 'pro-display-screens';
const ID_ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-';

/** Random characters of the URL-safe alphabet, for new screen, widget and display ids. */
export function randomId(length: number): string {
  const bytes = crypto.getRandomValues(new Uint8Array(length));
  return Array.from(bytes, (byte) => ID_ALPHABET[byte % 64]).join('');
}

const copy = <T>(value: T): T => structuredClone(value);

/** The screens of the display window; they leave it only as deep copies. */
@Injectable({ providedIn: 'root' })
export class ScreenConfigService {
  private readonly log = Logger.get('ScreenConfigService');
  private readonly screens = new Map<string, DisplayScreen>(readStored());
  selectedScreen = DEFAULT_SCREEN_ID;
  readonly screens$ = new BehaviorSubject<DisplayScreen[]>(this.listScreens());

  getScreen(id: string): DisplayScreen {
    const screen = this.screens.get(id);
    if (!screen) throw new Error(`Screen "${id}" not found`);
    return copy(screen);
  }

  selectScreen(id: string): void {
    this.selectedScreen = id;
  }

  listScreens(): DisplayScreen[] {
    return [...this.screens.values()].map(copy);
  }

  saveScreen(screen: DisplayScreen): void {
    this.screens.set(screen._id, copy(screen));
    this.save();
  }

  addScreen(screen: DisplayScreen): DisplayScreen {
    const added = { ...copy(screen), _id: randomId(7) };
    this.screens.set(added._id, added);
    this.save();
    return copy(added);
  }

  loadExternalScreens(screens: DisplayScreen[]): void {
    this.screens.clear();
    for (const screen of screens) this.screens.set(screen._id, copy(screen));
    this.save();
  }

  private save(): void {
    this.screens$.next(this.listScreens());
    try {
      sessionStorage.setItem(SCREENS_STORAGE_KEY, JSON.stringify([...this.screens.entries()]));
    } catch (error) {
      this.log.warn('Could not keep the screens in the window storage', error);
    }
  }
}

function readStored(): [string, DisplayScreen][] {
  try {
    const stored = sessionStorage.getItem(SCREENS_STORAGE_KEY);
    return stored ? (JSON.parse(stored) as [string, DisplayScreen][]) : [];
  } catch {
    return [];
  }
}
