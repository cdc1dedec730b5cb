import { computed, signal, type Signal } from '@angular/core';
import { BehaviorSubject, combineLatest, distinctUntilChanged, map, type Observable } from 'rxjs';

import type { Organization, SupportedLanguage } from '../../shell/config';
import type { StoredUserSettings, UserDBService } from './user-db.service';
import {
  LANGUAGE_KEY,
  WELCOME_DISMISSED_ANONYMOUS_KEY,
  type LocalDatabaseSettings,
  type ThemeSetting,
  type UserSettings,
} from './user-settings';

/** The members of the signed-in user the settings read. */
export interface SettingsUser {
  _id: string;
  groups: string[];
}

export interface UserSettingsDeps {
  store: UserDBService;
  /** The signed-in user; none while signed out. */
  user: Signal<SettingsUser | null | undefined>;
  /** The same user as a stream, current value first: the stream of player databases follows it. */
  user$: Observable<SettingsUser | null | undefined>;
  organizations: readonly Pick<Organization, 'group' | 'playerDatabase'>[];
  supportedLanguages: readonly SupportedLanguage[];
  /** Local storage; none where the platform has none. */
  storage?: Pick<Storage, 'getItem' | 'setItem'>;
}

type Change = (settings: StoredUserSettings) => StoredUserSettings;

/** The screens' view of the user settings: derived signals and one setter per member. */
export class UserSettingsService {
  readonly user: Signal<SettingsUser | null | undefined>;
  readonly userSettings: Signal<UserSettings>;
  readonly userSettings$: Observable<UserSettings>;
  readonly userSettingsLoaded: Signal<boolean>;
  readonly enabledPlayerDBs: Signal<string[]>;
  readonly availablePlayerDBs: Signal<string[]>;
  readonly availablePlayerDBs$: BehaviorSubject<string[]>;
  readonly localPlayerDBSettings: Signal<LocalDatabaseSettings | undefined>;
  readonly supportedLanguages: Signal<readonly SupportedLanguage[]>;
  readonly welcomeDialogDismissed: Signal<boolean>;

  /** Local storage cannot be watched; writes through this service count up to derive anew. */
  private readonly storageWrites = signal(0);

  constructor(private readonly deps: UserSettingsDeps) {
    const store = deps.store;
    this.user = deps.user;
    this.userSettings = store.userSettings;
    this.userSettings$ = store.userSettings$;
    this.userSettingsLoaded = store.userSettingsLoaded;
    this.enabledPlayerDBs = computed(() => this.userSettings().enabledPlayerDatabases);
    this.localPlayerDBSettings = computed(() => this.userSettings().localDatabaseSettings);
    this.supportedLanguages = computed(() => deps.supportedLanguages);
    this.availablePlayerDBs = computed(() => this.playerDatabasesOf(this.user(), this.userSettings()));
    this.availablePlayerDBs$ = new BehaviorSubject(this.playerDatabasesOf(deps.user(), store.userSettings$.value));
    // Joining or leaving an organisation changes the user's groups, and with them the databases.
    combineLatest([deps.user$, store.userSettings$])
      .pipe(
        map(([user, settings]) => this.playerDatabasesOf(user, settings)),
        distinctUntilChanged((a, b) => a.join('\n') === b.join('\n')),
      )
      .subscribe(this.availablePlayerDBs$);
    this.welcomeDialogDismissed = computed(() =>
      this.storageWrites() >= 0 && this.user()
        ? this.userSettings().welcomeDialogDismissed === true
        : deps.storage?.getItem(WELCOME_DISMISSED_ANONYMOUS_KEY) === 'true',
    );
  }

  async setWelcomeDialogDismissed(dismissed: boolean): Promise<void> {
    if (this.user()) return this.save((settings) => ({ ...settings, welcomeDialogDismissed: dismissed }));
    if (dismissed) this.writeStorage(WELCOME_DISMISSED_ANONYMOUS_KEY, 'true');
  }

  setEnabledPlayerDBs(names: string[]): Promise<void> {
    return this.save((settings) => ({ ...settings, enabledPlayerDatabases: names }));
  }

  saveLocalPlayerDBSettings(localDatabaseSettings: LocalDatabaseSettings): Promise<void> {
    return this.save((settings) => ({ ...settings, localDatabaseSettings }));
  }

  saveLocalPlayerDBTableColumns(tableColumns: string[]): Promise<void> {
    return this.save((settings) => ({
      ...settings,
      localDatabaseSettings: { ...settings.localDatabaseSettings, tableColumns } as LocalDatabaseSettings,
    }));
  }

  clearLegacyPlayerDBSettings(): Promise<void> {
    return this.save(({ availablePlayerDatabases: _legacy, ...settings }) => ({
      ...settings,
      enabledPlayerDatabases: [],
    }));
  }

  setTheme(theme: ThemeSetting): Promise<void> {
    return this.save((settings) => ({ ...settings, theme }));
  }

  async setLanguage(language: string): Promise<void> {
    this.writeStorage(LANGUAGE_KEY, language);
    return this.save((settings) => ({ ...settings, language }));
  }

  private writeStorage(key: string, value: string): void {
    this.deps.storage?.setItem(key, value);
    this.storageWrites.update((count) => count + 1);
  }

  /** Changes one member of the stored document; the change feed brings the new value back. */
  private save(change: Change): Promise<void> {
    return this.deps.store.updateUserSettings(change);
  }

  /** `local` once it is set up, then the databases of the user's organisations in configuration order. */
  private playerDatabasesOf(user: SettingsUser | null | undefined, settings: UserSettings): string[] {
    const groups = user?.groups ?? [];
    const federation = this.deps.organizations
      .filter((organization) => organization.playerDatabase && groups.includes(organization.group))
      .map((organization) => organization.playerDatabase);
    return settings.localDatabaseSettings ? ['local', ...federation] : federation;
  }
}
