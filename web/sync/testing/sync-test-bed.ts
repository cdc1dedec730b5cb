import '@angular/compiler';
import { TestBed } from '@angular/core/testing';
import { Router } from '@angular/router';
import { BrowserTestingModule, platformBrowserTesting } from '@angular/platform-browser/testing';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { AppConfigService, BUILD_INFO, type PelAppConfig } from '../../shell/config';
import { SnackbarService } from '../../shell/toasts';
import { AuthInterceptor } from '../identity/auth.interceptor';
import { LOCAL_STORAGE, SESSION_STORAGE } from '../identity/browser-storage';
import { MemoryStorage } from './memory-storage';

let platformReady = false;

/** What the flow showed: every success and error toast, as key (and detail), and how often it closed the toast on screen. */
export interface ToastLog {
  toasts: string[];
  errors: { key: string; detail?: string }[];
  dismissed: number;
}

/** The petanque edition's configuration pointed at one run of the local services. */
export function editionFor(addresses: { identityUrl: string; backendUrl: string; documentUrl: string }): AppConfigService {
  const path = resolve(import.meta.dirname, '../../../assets/shared-assets/0/app-configurations/petanque/pel-app-config.json');
  const config = JSON.parse(readFileSync(path, 'utf8')) as PelAppConfig;
  config.backendUrl = { development: addresses.backendUrl, production: addresses.backendUrl };
  config.couchDb = { development: addresses.documentUrl, production: addresses.documentUrl };
  config.awsConfig.Auth.endpoint = addresses.identityUrl;
  return new AppConfigService(config, BUILD_INFO, false);
}

/**
 * One start of the application's sign-in part: a fresh injector over the given storages, so that a
 * restart keeps local storage and (like a new browser session) may start with empty session storage.
 */
export function startApplication(options: { config: AppConfigService; local: Storage; session?: Storage }) {
  if (!platformReady) {
    TestBed.initTestEnvironment(BrowserTestingModule, platformBrowserTesting());
    platformReady = true;
  }
  TestBed.resetTestingModule();
  const log: ToastLog = { toasts: [], errors: [], dismissed: 0 };
  const navigations: string[] = [];
  TestBed.configureTestingModule({
    providers: [
      AuthInterceptor,
      { provide: AppConfigService, useValue: options.config },
      { provide: LOCAL_STORAGE, useValue: options.local },
      { provide: SESSION_STORAGE, useValue: options.session ?? new MemoryStorage() },
      { provide: Router, useValue: { navigateByUrl: (url: string) => Promise.resolve(navigations.push(url) > 0) } },
      {
        provide: SnackbarService,
        useValue: {
          toast: (key: string) => log.toasts.push(key),
          errToast: (key: string, detail?: string) => log.errors.push(detail === undefined ? { key } : { key, detail }),
          dismiss: () => log.dismissed++,
        },
      },
    ],
  });
  return { log, navigations, inject: TestBed.inject.bind(TestBed) };
}
