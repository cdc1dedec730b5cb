import type { FeatureFlags } from '../config';
import type { IndexedDbInfo } from './indexed-db-listing';
import type { LastError } from './last-error.service';
import type { OperatingSystem } from './os-detector';

/** The content of environment.json, members in the order written. */
export interface ErrorReportEnvironment {
  appName: string;
  appVersion: string;
  buildNumber: number;
  buildTime: string;
  sport: string;
  featureFlags: FeatureFlags;
  devMode: boolean;
  language: string;
  url: string;
  fullUrl: string;
  userAgent: string;
  os: OperatingSystem;
  platform: string;
  screen: { width: number; height: number; viewportWidth: number; viewportHeight: number; devicePixelRatio: number };
  online: boolean;
  displayMode: 'standalone' | 'browser';
  storageEstimate?: { usage: number | undefined; quota: number | undefined };
  machineId: string | undefined;
  user?: unknown;
  sync: { isSyncing: boolean; lastFullSync: string | null };
  userSettings: { loaded: boolean; settings: unknown };
  indexedDb?: IndexedDbInfo[];
  tournamentId?: string;
  hasTournamentDump: boolean;
  lastError?: LastError;
  timestamp: string;
  timezone: string;
}

/** A storage estimate that fails is left out of the report. */
export async function storageEstimate(
  storage: Pick<StorageManager, 'estimate'> | undefined = globalThis.navigator?.storage,
): Promise<ErrorReportEnvironment['storageEstimate']> {
  try {
    const estimate = await storage?.estimate?.();
    return estimate ? { usage: estimate.usage, quota: estimate.quota } : undefined;
  } catch {
    return undefined;
  }
}

/** The page's own facts: window, screen and browser. */
export function pageFacts(win: Window = globalThis.window) {
  const nav = win.navigator;
  return {
    fullUrl: win.location.href,
    userAgent: nav.userAgent,
    platform: nav.platform,
    screen: {
      width: win.screen.width,
      height: win.screen.height,
      viewportWidth: win.innerWidth,
      viewportHeight: win.innerHeight,
      devicePixelRatio: win.devicePixelRatio,
    },
    online: nav.onLine,
    displayMode: win.matchMedia?.('(display-mode: standalone)').matches ? ('standalone' as const) : ('browser' as const),
    timezone: Intl.DateTimeFormat().resolvedOptions().timeZone,
  };
}
