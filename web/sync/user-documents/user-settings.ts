export type ThemeSetting = 'system' | 'light' | 'dark';

/** How the user's own player database is set up. */
export interface LocalDatabaseSettings {
  useExternalDatabase: boolean;
  usePlayerRating: boolean;
  useMemberStatus: boolean;
  useMemberId: boolean;
  tableColumns: string[];
}

/** The settings that follow the user from machine to machine. */
export interface UserSettings {
  /** `local` and federation databases `playerdb-<sport>-<organisation>` searched at check-in. */
  enabledPlayerDatabases: string[];
  theme: ThemeSetting;
  language?: string;
  /** Absent while the local player database has not been set up. */
  localDatabaseSettings?: LocalDatabaseSettings;
  welcomeDialogDismissed?: boolean;
  /** The earlier form of the player-database choice, kept only for its migration notice. */
  availablePlayerDatabases?: string[];
  /** Only in the value used while nobody is signed in. */
  anonymous?: true;
}

export const UserSettings = {
  default(): UserSettings {
    return { enabledPlayerDatabases: [], theme: 'system' };
  },

  defaultAnonymous(): UserSettings {
    return { ...UserSettings.default(), anonymous: true };
  },

  /** The known members of a stored document; everything else (`_id`, `_rev`, `type`, `anonymous` …) is dropped. */
  fromJson(stored: unknown): UserSettings {
    const settings = UserSettings.default();
    if (typeof stored !== 'object' || stored === null) return settings;
    const value = stored as Record<string, unknown>;
    if (value['enabledPlayerDatabases'] !== undefined)
      settings.enabledPlayerDatabases = value['enabledPlayerDatabases'] as string[];
    if (value['availablePlayerDatabases'] !== undefined)
      settings.availablePlayerDatabases = value['availablePlayerDatabases'] as string[];
    if (value['localDatabaseSettings'] !== undefined)
      settings.localDatabaseSettings = value['localDatabaseSettings'] as LocalDatabaseSettings;
    if (value['theme'] !== undefined) settings.theme = value['theme'] as ThemeSetting;
    if (typeof value['language'] === 'string') settings.language = value['language'];
    if (typeof value['welcomeDialogDismissed'] === 'boolean')
      settings.welcomeDialogDismissed = value['welcomeDialogDismissed'];
    return settings;
  },
};

/** Local-storage keys of the settings that also work without a signed-in user. */
export const WELCOME_DISMISSED_ANONYMOUS_KEY = 'pel-welcome-dismissed-anonymous';
export const LANGUAGE_KEY = 'pel-language';
