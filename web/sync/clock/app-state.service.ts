import { Injectable, inject, signal } from '@angular/core';

import { Logger } from '../../shell/logging';
import type { AppState } from '../../shell/routing/session-services';
import { LOCAL_STORAGE } from '../identity/browser-storage';

export const MACHINE_ID_KEY = 'pelsync_machine_id';
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-';
const MACHINE_ID_LENGTH = 21;

/** 21 characters of the URL-safe alphabet from a cryptographic random source. */
export function newMachineId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(MACHINE_ID_LENGTH));
  // 64 characters: the low six bits of each byte pick one without bias.
  return Array.from(bytes, (byte) => ALPHABET[byte & 63]).join('');
}

/** This installation's machine id and the application-ready flag of start-up. */
@Injectable({ providedIn: 'root' })
export class AppStateService implements AppState {
  private readonly log = Logger.get('AppStateService');
  private readonly storage = inject(LOCAL_STORAGE);
  private readonly machineIdValue = signal<string | undefined>(undefined);
  private readonly readyValue = signal(false);
  readonly machineId = this.machineIdValue.asReadonly();
  readonly applicationReady = this.readyValue.asReadonly();

  markApplicationReady(): void {
    let id = this.storage.getItem(MACHINE_ID_KEY);
    if (!id) {
      id = newMachineId();
      this.storage.setItem(MACHINE_ID_KEY, id);
      this.log.info(`New machine id ${id}`);
    }
    this.machineIdValue.set(id);
    this.readyValue.set(true);
  }
}
