import { signal, type Signal } from '@angular/core';
import { BehaviorSubject, Subject, filter, firstValueFrom, type Observable, type Subscription } from 'rxjs';

import type { PelDisplayConfig } from '../../display/config';
import { Logger } from '../../shell/logging';
import { documentServerFetch } from './document-server-fetch';
import { PelDatabasePouch } from './pel-database-pouch';
import type { PouchChanges, PouchResponse, PouchSync } from './pouchdb-api';
import { PlayerDocuments, type PlayerDocument, type UnknownPlayersDocument } from './player-documents';
import { userDocumentIds, type UserDocumentIds } from './user-document-ids';
import { UserSettings } from './user-settings';

/** What the store needs of sign-in and the edition configuration. */
export interface UserDBDeps {
  sport: string;
  /** The signed-in user, current value first; none while signed out. */
  user$: Observable<{ _id: string } | null | undefined>;
  /** Asked anew for every request to the document server. */
  getAccessToken(): Promise<string>;
  /** The document server's base URL. */
  couchDbUrl(): string;
  /** The edition's display configuration, used while the user has none. */
  defaultDisplayConfig(): PelDisplayConfig;
  /** Local database adapter; the indexed database unless a test asks for another. */
  adapter?: string;
  /** The network fetch the document-server requests go through. */
  fetch?: typeof globalThis.fetch;
  /** Opens the server database; by default over HTTP at the document server's address. */
  openRemote?: (name: string, fetch: DocumentServerFetch) => PelDatabasePouch;
}

export type DocumentServerFetch = (url: string | Request, options?: RequestInit) => Promise<Response>;

/** The stored settings with the members a newer version may have added. */
export type StoredUserSettings = UserSettings & Record<string, unknown>;

interface OpenDatabase {
  userId: string;
  local: PelDatabasePouch;
  players: PlayerDocuments;
}

const NOT_INITIALIZED = 'UserDB not initialized';

/**
 * The signed-in user's document database, replicated both ways with the document server. The only
 * writer of it; its signals follow the database's change feed, never the writes directly.
 */
export class UserDBService {
  readonly ids: UserDocumentIds;
  readonly displayConfig$: BehaviorSubject<PelDisplayConfig>;
  readonly userSettings$ = new BehaviorSubject<UserSettings>(UserSettings.defaultAnonymous());
  readonly players$ = new BehaviorSubject<PlayerDocument[]>([]);
  readonly unknownPlayersUpdate$ = new Subject<void>();
  readonly displayConfig: Signal<PelDisplayConfig>;
  readonly userSettings: Signal<UserSettings>;
  readonly players: Signal<PlayerDocument[]>;
  readonly userSettingsLoaded: Signal<boolean>;

  private readonly log = Logger.get('UserDBService');
  private readonly loaded$ = new BehaviorSubject<{ database?: OpenDatabase; loaded: boolean }>({ loaded: false });
  private readonly displayConfigSignal;
  private readonly userSettingsSignal = signal(UserSettings.defaultAnonymous());
  private readonly playersSignal = signal<PlayerDocument[]>([]);
  private readonly loadedSignal = signal(false);
  private open: OpenDatabase | undefined;
  private replication: PouchSync | undefined;
  private changeFeed: PouchChanges | undefined;
  private readonly userSubscription: Subscription;

  constructor(private readonly deps: UserDBDeps) {
    this.ids = userDocumentIds(deps.sport);
    this.displayConfig$ = new BehaviorSubject(deps.defaultDisplayConfig());
    this.displayConfigSignal = signal(deps.defaultDisplayConfig());
    this.displayConfig = this.displayConfigSignal.asReadonly();
    this.userSettings = this.userSettingsSignal.asReadonly();
    this.players = this.playersSignal.asReadonly();
    this.userSettingsLoaded = this.loadedSignal.asReadonly();
    this.userSubscription = deps.user$.subscribe((user) => this.initializeUserDb(user?._id));
  }

  /** The name of the open local database, if any. */
  get databaseName(): string | undefined {
    return this.open?.local.name;
  }

  /** Opens the database of the user (none when signed out) and starts replicating it. */
  initializeUserDb(userId: string | undefined): void {
    if (userId && this.open?.userId === userId) return;
    this.stopFollowing();
    this.setLoaded(undefined, false);
    // The previous user's database is closed, not left open beside the next one.
    this.open?.local.close().catch((error: unknown) => this.log.warn('Error closing the previous user database', error));
    this.open = undefined;
    if (userId) this.openUserDb(userId);
    // The change feed tells of changes only: lists read before (from no database, or another user's) are read anew.
    this.unknownPlayersUpdate$.next();
  }

  private openUserDb(userId: string): void {
    const local = new PelDatabasePouch(`userdb-${userId}`, { adapter: this.deps.adapter });
    const database: OpenDatabase = {
      userId,
      local,
      players: new PlayerDocuments(local, this.ids, this.deps.sport, this.log),
    };
    this.open = database;
    this.setLoaded(database, false);
    this.startReplication(database);
    this.followChanges(database);
    void this.readInitialDocuments(database);
  }

  // Display configuration and settings

  async getDisplayConfig(): Promise<PelDisplayConfig> {
    const database = this.open;
    if (!database) return this.deps.defaultDisplayConfig();
    try {
      return await database.local.pouch.get<PelDisplayConfig>(this.ids.displayConfig, { attachments: true });
    } catch (error) {
      if (PelDatabasePouch.isPouchDBError(error) && error.status === 404)
        this.log.debug('No user display config found in pouchdb');
      else this.log.error('Error loading user display config from pouchdb', error);
      return this.deps.defaultDisplayConfig();
    }
  }

  async saveDisplayConfig(config: PelDisplayConfig): Promise<void> {
    await this.open?.local.upsert(this.ids.displayConfig, { ...config, _id: this.ids.displayConfig, type: 'display-config' });
  }

  async getUserSettings(): Promise<UserSettings> {
    return UserSettings.fromJson(await this.readStoredSettings(this.open));
  }

  async saveUserSettings(settings: UserSettings): Promise<void> {
    await this.open?.local.upsert(this.ids.settings, { ...settings, type: 'user-settings' });
  }

  /**
   * Changes the stored settings. Waits until the user's settings are known, so that a change made
   * before the first catch-up with the server is not written on top of the plain defaults, and
   * then applies the change to the stored document itself. Dropped when the user changes meanwhile.
   */
  async updateUserSettings(change: (stored: StoredUserSettings) => StoredUserSettings): Promise<void> {
    const database = this.open;
    if (!database || !(await this.settingsKnown(database))) return;
    // Applied to the stored document, again after a conflict: another device's change is kept.
    await database.local.update(this.ids.settings, (stored) => {
      const { _id, _rev, type, anonymous, ...extra } = stored ?? {};
      const current = { ...extra, ...UserSettings.fromJson(stored) } as StoredUserSettings;
      return { ...change(current), type: 'user-settings' };
    });
  }

  /** The user's settings once they are known, as `updateUserSettings` waits for them; none when nobody is signed in or the user changes first. */
  async loadedUserSettings(): Promise<UserSettings | undefined> {
    const database = this.open;
    if (!database || !(await this.settingsKnown(database))) return undefined;
    return this.userSettingsSignal();
  }

  /** Whether the settings of the database's user became known before another user's database was opened. */
  private async settingsKnown(database: OpenDatabase): Promise<boolean> {
    const state = await firstValueFrom(this.loaded$.pipe(filter((s) => s.database !== database || s.loaded)));
    return state.database === database;
  }

  // Players and unknown players

  async generateUniquePlayerId(): Promise<string> {
    return this.requireDatabase().players.generateUniquePlayerId();
  }

  async savePlayer(player: PlayerDocument): Promise<PouchResponse> {
    return this.requireDatabase().players.savePlayer(player);
  }

  async deletePlayer(id: string): Promise<void> {
    await this.open?.local.removeById(id);
  }

  async getPlayers(): Promise<PlayerDocument[]> {
    return (await this.open?.players.getPlayers()) ?? [];
  }

  async resolvePlayerConflict(id: string): Promise<void> {
    await this.open?.players.resolvePlayerConflict(id);
  }

  async saveUnknownPlayers(document: UnknownPlayersDocument): Promise<void> {
    await this.open?.players.saveUnknownPlayers(document);
  }

  async deleteUnknownPlayers(id: string): Promise<void> {
    await this.open?.local.removeById(id);
  }

  async getUnknownPlayers(): Promise<UnknownPlayersDocument[]> {
    return (await this.open?.players.getUnknownPlayers()) ?? [];
  }

  async deleteSingleUnknownPlayer(documentId: string, playerId: string): Promise<void> {
    await this.open?.players.deleteSingleUnknownPlayer(documentId, playerId);
  }

  /** Stops following the user and the open database (tests and application shutdown). */
  async close(): Promise<void> {
    this.userSubscription.unsubscribe();
    this.stopFollowing();
    const database = this.open;
    this.open = undefined;
    await database?.local.close();
  }

  // Lifecycle

  private startReplication(database: OpenDatabase): void {
    const remoteName = `userdb-${PelDatabasePouch.convertUserNameToHex(database.userId)}`;
    const fetch: DocumentServerFetch = documentServerFetch(() => this.deps.getAccessToken(), this.deps.fetch);
    const remote = this.deps.openRemote
      ? this.deps.openRemote(remoteName, fetch)
      : new PelDatabasePouch(`${this.deps.couchDbUrl()}/${remoteName}`, { fetch });
    const replication = database.local.pouch.sync(remote.pouch, { live: true, retry: true });
    replication
      .on('change', (info) => this.log.debug('UserDB replication change', info.direction))
      .on('paused', (error) => this.log.debug('UserDB replication paused', error))
      .on('active', () => this.log.debug('UserDB replication resumed'))
      .on('denied', (error) => this.log.error('UserDB replication denied', error))
      .on('complete', () => this.log.debug('UserDB replication complete'))
      .on('error', (error) => this.log.error('UserDB replication error', error));
    // The pulling half pausing without an error means the local copy has caught up with the server.
    replication.pull.on('paused', (error: unknown) => {
      if (!error) void this.loadSettingsAfterPull(database);
    });
    this.replication = replication;
  }

  private async loadSettingsAfterPull(database: OpenDatabase): Promise<void> {
    if (this.open !== database || this.loadedSignal()) return;
    try {
      const settings = UserSettings.fromJson(await this.readStoredSettings(database));
      if (this.open !== database || this.loadedSignal()) return;
      this.setUserSettings(settings);
      this.setLoaded(database, true);
    } catch (error) {
      this.log.error('Error loading user settings', error);
    }
  }

  private followChanges(database: OpenDatabase): void {
    this.changeFeed = database.local.pouch
      .changes({ since: 'now', live: true, include_docs: false })
      .on('change', (change) => void this.onChange(database, change.id))
      .on('error', (error) => this.log.error('UserDB change feed error', error));
  }

  private async onChange(database: OpenDatabase, id: string): Promise<void> {
    if (this.open !== database) return;
    if (id === this.ids.displayConfig) {
      this.log.debug('Display config changed');
      await this.reload('Error loading display config', () => this.getDisplayConfig(), (config) => this.setDisplayConfig(config));
    } else if (id === this.ids.settings) {
      this.log.debug('User settings changed');
      await this.reload('Error loading user settings', () => this.getUserSettings(), (settings) => this.setUserSettings(settings));
    } else if (id.startsWith(this.ids.playerPrefix)) {
      this.log.debug('Player changed');
      await this.reload('Error loading players', () => this.getPlayers(), (players) => this.setPlayers(players));
    } else if (id.startsWith(this.ids.unknownPlayersPrefix)) {
      this.log.debug('Unknown players changed');
      this.unknownPlayersUpdate$.next();
    }
  }

  /** Reads the local copy at once, without waiting for the server. */
  private async readInitialDocuments(database: OpenDatabase): Promise<void> {
    await this.reload('Error loading display config', () => this.getDisplayConfig(), (config) => this.setDisplayConfig(config));
    try {
      const stored = await this.readStoredSettings(database);
      if (this.open === database && !this.loadedSignal()) {
        this.setUserSettings(UserSettings.fromJson(stored));
        if (stored) this.setLoaded(database, true);
      }
    } catch (error) {
      this.log.error('Error loading user settings', error);
    }
    await this.reload('Error loading players', () => this.getPlayers(), (players) => this.setPlayers(players));
  }

  private async reload<T>(failure: string, read: () => Promise<T>, apply: (value: T) => void): Promise<void> {
    const database = this.open;
    try {
      const value = await read();
      if (this.open === database) apply(value);
    } catch (error) {
      // A read of a database closed meanwhile (the user changed) is of no interest.
      if (this.open === database) this.log.error(failure, error);
    }
  }

  /** The stored settings document, or none; without a database none either. */
  private async readStoredSettings(database: OpenDatabase | undefined): Promise<Record<string, unknown> | undefined> {
    if (!database) return undefined;
    try {
      return await database.local.pouch.get<Record<string, unknown>>(this.ids.settings);
    } catch (error) {
      if (PelDatabasePouch.isPouchDBError(error) && error.status === 404) {
        this.log.debug('Loading default user settings');
        return undefined;
      }
      throw error;
    }
  }

  private requireDatabase(): OpenDatabase {
    if (!this.open) throw new Error(NOT_INITIALIZED);
    return this.open;
  }

  private stopFollowing(): void {
    this.replication?.cancel();
    this.replication = undefined;
    this.changeFeed?.cancel();
    this.changeFeed = undefined;
  }

  private setLoaded(database: OpenDatabase | undefined, loaded: boolean): void {
    this.loadedSignal.set(loaded);
    this.loaded$.next({ database, loaded });
  }

  private setUserSettings(settings: UserSettings): void {
    this.userSettingsSignal.set(settings);
    this.userSettings$.next(settings);
  }

  private setDisplayConfig(config: PelDisplayConfig): void {
    this.displayConfigSignal.set(config);
    this.displayConfig$.next(config);
  }

  private setPlayers(players: PlayerDocument[]): void {
    this.playersSignal.set(players);
    this.players$.next(players);
  }
}
