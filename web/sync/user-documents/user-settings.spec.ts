import { signal } from '@angular/core';
import { BehaviorSubject } from 'rxjs';

import { openUserStore } from '../testing/memory-pouch';
import type { UserDBService } from './user-db.service';
import { LANGUAGE_KEY, UserSettings, WELCOME_DISMISSED_ANONYMOUS_KEY } from './user-settings';
import { UserSettingsService, type SettingsUser } from './user-settings.service';

/** Waits for asynchronous work (indexed database, replication) with room for a busy machine. */
const eventually = <T>(check: () => T | Promise<T>) => vi.waitFor(check, { timeout: 10_000, interval: 20 });

class MemoryStorage {
  readonly items = new Map<string, string>();
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.items.set(key, value);
  }
}

const ORGANIZATIONS = [
  { group: 'nord', playerDatabase: 'playerdb-petanque-nord' },
  { group: 'club', playerDatabase: '' },
  { group: 'sued', playerDatabase: 'playerdb-petanque-sued' },
];

const stores: UserDBService[] = [];
afterEach(async () => {
  await Promise.all(stores.splice(0).map((store) => store.close()));
});

function openSettings(groups: string[] = [], { signedIn = true } = {}) {
  const opened = openUserStore();
  stores.push(opened.store);
  const user = signal<SettingsUser | null>(signedIn ? { _id: opened.userId, groups } : null);
  const user$ = new BehaviorSubject(user());
  /** The user's groups change, as a refreshed session after joining an organisation brings them. */
  const changeGroups = (changed: string[]) => {
    user.set({ _id: opened.userId, groups: changed });
    user$.next(user());
  };
  if (signedIn) opened.signIn();
  const storage = new MemoryStorage();
  const settings = new UserSettingsService({
    store: opened.store,
    user,
    user$,
    organizations: ORGANIZATIONS,
    supportedLanguages: [{ code: 'en', name: 'English' }],
    storage,
  });
  return { ...opened, settings, storage, changeGroups };
}

async function storedSettings(store: UserDBService): Promise<Record<string, unknown>> {
  return store['open']!.local.pouch.get('petanque-pel-user-settings');
}

describe('UserSettings.fromJson', () => {
  it.each([
    { name: 'a text as welcome flag is dropped', stored: { welcomeDialogDismissed: 'yes' }, expected: UserSettings.default() },
    { name: 'a number as language is dropped', stored: { language: 3 }, expected: UserSettings.default() },
    {
      name: 'document members and unknown fields are dropped',
      stored: { _id: 'x', _rev: '1-a', type: 'user-settings', anonymous: true, extra: 1, theme: 'dark', language: 'de' },
      expected: { enabledPlayerDatabases: [], theme: 'dark', language: 'de' },
    },
    { name: 'a value that is no object is the default', stored: 'settings', expected: UserSettings.default() },
  ])('$name', ({ stored, expected }) => {
    expect(UserSettings.fromJson(stored)).toEqual(expected);
  });
});

describe('UserSettingsService', () => {
  it('offers local first, then the databases of the user organisations in configuration order', async () => {
    const { store, settings } = openSettings(['sued', 'club', 'nord']);
    await eventually(() => expect(store.userSettingsLoaded()).toBe(true));
    expect(settings.availablePlayerDBs()).toEqual(['playerdb-petanque-nord', 'playerdb-petanque-sued']);
    await settings.saveLocalPlayerDBSettings({
      useExternalDatabase: true,
      usePlayerRating: false,
      useMemberStatus: true,
      useMemberId: false,
      tableColumns: ['name'],
    });
    await eventually(() =>
      expect(settings.availablePlayerDBs()).toEqual(['local', 'playerdb-petanque-nord', 'playerdb-petanque-sued']),
    );
  });

  it('the stream of player databases follows a change of the user groups as the signal does', async () => {
    const { store, settings, changeGroups } = openSettings(['nord']);
    await eventually(() => expect(store.userSettingsLoaded()).toBe(true));
    const seen: string[][] = [];
    settings.availablePlayerDBs$.subscribe((names) => seen.push(names));
    changeGroups(['nord', 'sued']);
    changeGroups(['sued']);
    expect(seen).toEqual([['playerdb-petanque-nord'], ['playerdb-petanque-nord', 'playerdb-petanque-sued'], ['playerdb-petanque-sued']]);
    expect(settings.availablePlayerDBs()).toEqual(['playerdb-petanque-sued']);
  });

  it('changing the table columns keeps the other members of the local set-up and of the document', async () => {
    const { store, settings } = openSettings();
    await store.saveUserSettings({
      ...UserSettings.default(),
      theme: 'dark',
      localDatabaseSettings: {
        useExternalDatabase: true,
        usePlayerRating: true,
        useMemberStatus: false,
        useMemberId: true,
        tableColumns: ['name'],
      },
    });
    await eventually(() => expect(store.userSettingsLoaded()).toBe(true));
    await settings.saveLocalPlayerDBTableColumns(['name', 'rating']);
    expect(await storedSettings(store)).toMatchObject({
      theme: 'dark',
      localDatabaseSettings: {
        useExternalDatabase: true,
        usePlayerRating: true,
        useMemberStatus: false,
        useMemberId: true,
        tableColumns: ['name', 'rating'],
      },
    });
  });

  it('the legacy player-database choice is cleared together with the enabled databases', async () => {
    const { store, settings } = openSettings();
    await store.saveUserSettings({ ...UserSettings.default(), enabledPlayerDatabases: ['x'], availablePlayerDatabases: ['y'] });
    await settings.clearLegacyPlayerDBSettings();
    const stored = await storedSettings(store);
    expect(stored['enabledPlayerDatabases']).toEqual([]);
    expect(stored).not.toHaveProperty('availablePlayerDatabases');
  });

  it('signed in, the welcome flag and the theme go to the settings document and come back through the feed', async () => {
    const { settings } = openSettings();
    expect(settings.welcomeDialogDismissed()).toBe(false);
    await settings.setWelcomeDialogDismissed(true);
    await settings.setTheme('dark');
    await eventually(() => expect(settings.userSettings()).toMatchObject({ welcomeDialogDismissed: true, theme: 'dark' }));
    expect(settings.welcomeDialogDismissed()).toBe(true);
  });

  it('signed out, the welcome flag and the language live in local storage only', async () => {
    const { store, settings, storage } = openSettings([], { signedIn: false });
    await settings.setWelcomeDialogDismissed(true);
    await settings.setWelcomeDialogDismissed(false);
    await settings.setLanguage('de');
    expect(storage.getItem(WELCOME_DISMISSED_ANONYMOUS_KEY)).toBe('true');
    expect(settings.welcomeDialogDismissed()).toBe(true);
    expect(storage.getItem(LANGUAGE_KEY)).toBe('de');
    expect(store.databaseName).toBeUndefined();
  });
});
