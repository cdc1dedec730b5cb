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
  /** Changes made before the settings were known; written one after another to the local document. */
  pending: PendingSettings;
  pendingWrites: Promise<unknown>;
}

const NOT_INITIALIZED = 'UserDB not initialized';

/**
 * Settings changes made before the user's settings were known: the members set and removed. Kept in a local
 * document, which is never replicated, until they can be applied to the settings as the server holds them.
 */
interface PendingSettings {
  set: Record<string, unknown>;
  removed: string[];
}

const PENDING_SETTINGS_ID = '_local/pending-user-settings';

const NO_PENDING: PendingSettings = { set: {}, removed: [] };

/** What `change` did to `before`, member by member, added to the changes pending already. */
function withChange(pending: PendingSettings, before: Record<string, unknown>, after: Record<string, unknown>): PendingSettings {
  const set = { ...pending.set };
  const removed = new Set(pending.removed);
  for (const [key, value] of Object.entries(after)) {
    if (JSON.stringify(value) === JSON.stringify(before[key])) continue;
    set[key] = value;
    removed.delete(key);
  }
  for (const key of Object.keys(before)) {
    if (key in after) continue;
    delete set[key];
    removed.add(key);
  }
  return { set, removed: [...removed] };
}

function applyPending(stored: Record<string, unknown>, pending: PendingSettings): Record<string, unknown> {
  const result = { ...stored, ...pending.set };
  for (const key of pending.removed) delete result[key];
  return result;
}

const hasPending = (pending: PendingSettings) => Object.keys(pending.set).length > 0 || pending.removed.length > 0;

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
  /**
   * Player list reads begun and the latest one answered; moments a local player write began or ended.
   * A read is drawn only when no later read began and no write began or ended while it ran.
   */
  private playerReads = 0;
  private playerReadsAnswered = 0;
  private playerWriteMoments = 0;
  private playerReadDropped = false;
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
      pending: NO_PENDING,
      pendingWrites: Promise.resolve(),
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

  /** The stored settings with the changes not yet applied to them. */
  async getUserSettings(): Promise<UserSettings> {
    const database = this.open;
    const stored = await this.readStoredSettings(database);
    return UserSettings.fromJson(database && hasPending(database.pending) ? applyPending({ ...UserSettings.fromJson(stored) }, database.pending) : stored);
  }

  async saveUserSettings(settings: UserSettings): Promise<void> {
    await this.open?.local.upsert(this.ids.settings, { ...settings, type: 'user-settings' });
  }

  /**
   * Changes the stored settings, applied to the stored document itself (again after a conflict: another
   * device's change is kept). Before the user's settings are known (a first sign-in, the document server
   * not reached yet) the change takes effect at once and is kept on this machine only: written on the
   * plain defaults it would replace the server's copy. It is applied to that copy once it is known.
   */
  async updateUserSettings(change: (stored: StoredUserSettings) => StoredUserSettings): Promise<void> {
    const database = this.open;
    if (!database) return;
    // A local copy of the settings is the user's own (as at start-up): the change goes onto it.
    if (this.loadedSignal() || (await this.readStoredSettings(database)) || this.loadedSignal()) return this.applyToStored(database, change);
    if (this.open !== database) return;
    const before = { ...this.userSettingsSignal() } as StoredUserSettings;
    database.pending = withChange(database.pending, before, change(before));
    this.setUserSettings(UserSettings.fromJson(applyPending(before, database.pending)));
    const pending = database.pending;
    await this.queuePendingWrite(database, () => database.local.upsert(PENDING_SETTINGS_ID, pending));
  }

  private async applyToStored(database: OpenDatabase, change: (stored: StoredUserSettings) => StoredUserSettings): Promise<void> {
    await database.local.update(this.ids.settings, (stored) => {
      const { _id, _rev, type, anonymous, ...extra } = stored ?? {};
      const current = { ...extra, ...UserSettings.fromJson(stored) } as StoredUserSettings;
      return { ...change(current), type: 'user-settings' };
    });
  }

  private queuePendingWrite(database: OpenDatabase, write: () => Promise<unknown>): Promise<void> {
    const next = database.pendingWrites.then(write);
    database.pendingWrites = next.catch((error: unknown) => this.log.error('Error keeping a settings change', error));
    return next.then(() => undefined);
  }

  /** The changes kept from an earlier session of this machine whose settings were never known. */
  private async readPending(database: OpenDatabase): Promise<void> {
    try {
      const { _id, _rev, ...kept } = await database.local.pouch.get<PendingSettings & Record<string, unknown>>(PENDING_SETTINGS_ID);
      // Changes made in this session since came later and win.
      const earlier = { set: kept.set ?? {}, removed: kept.removed ?? [] };
      database.pending = { set: { ...earlier.set, ...database.pending.set }, removed: [...new Set([...earlier.removed, ...database.pending.removed])] };
    } catch (error) {
      if (!(PelDatabasePouch.isPouchDBError(error) && error.status === 404)) this.log.error('Error reading kept settings changes', error);
    }
  }

  /** Applies the kept changes to the settings now known, then forgets them. */
  private async applyKeptChanges(database: OpenDatabase): Promise<void> {
    await this.queuePendingWrite(database, async () => {
      const pending = database.pending;
      if (!hasPending(pending) || this.open !== database) return;
      await this.applyToStored(database, (stored) => applyPending(stored, pending) as StoredUserSettings);
      database.pending = NO_PENDING;
      await database.local.removeById(PENDING_SETTINGS_ID);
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
    const database = this.requireDatabase();
    return this.writingPlayers(() => database.players.savePlayer(player));
  }

  /** Changes the player as stored when it is written; see `PlayerDocuments.updatePlayer`. */
  async updatePlayer(id: string, change: (stored: PlayerDocument) => PlayerDocument): Promise<PlayerDocument> {
    const database = this.requireDatabase();
    return this.writingPlayers(() => database.players.updatePlayer(id, change));
  }

  async deletePlayer(id: string): Promise<void> {
    const database = this.open;
    if (database) await this.writingPlayers(() => database.local.removeById(id));
  }

  async getPlayers(): Promise<PlayerDocument[]> {
    return (await this.open?.players.getPlayers()) ?? [];
  }

  async resolvePlayerConflict(id: string): Promise<void> {
    const database = this.open;
    if (database) await this.writingPlayers(() => database.players.resolvePlayerConflict(id));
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
      const settings = await this.getUserSettings();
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
      await this.reloadPlayers();
    } else if (id.startsWith(this.ids.unknownPlayersPrefix)) {
      this.log.debug('Unknown players changed');
      this.unknownPlayersUpdate$.next();
    }
  }

  /** Reads the local copy at once, without waiting for the server. */
  private async readInitialDocuments(database: OpenDatabase): Promise<void> {
    await this.reload('Error loading display config', () => this.getDisplayConfig(), (config) => this.setDisplayConfig(config));
    try {
      await this.readPending(database);
      const stored = await this.readStoredSettings(database);
      if (this.open === database && !this.loadedSignal()) {
        this.setUserSettings(await this.getUserSettings());
        if (stored) this.setLoaded(database, true);
      }
    } catch (error) {
      this.log.error('Error loading user settings', error);
    }
    await this.reloadPlayers();
  }

  /**
   * A read that a later read overtook, or that ran while a local write began or ended, may show the players
   * as they were before that write: it is not drawn. A later read draws them (see `writingPlayers`).
   */
  private async reloadPlayers(): Promise<void> {
    const read = ++this.playerReads;
    const moments = this.playerWriteMoments;
    await this.reload('Error loading players', () => this.getPlayers(), (players) => {
      if (read !== this.playerReads) return;
      this.playerReadDropped = moments !== this.playerWriteMoments;
      if (!this.playerReadDropped) this.setPlayers(players);
    });
    if (read === this.playerReads) this.playerReadsAnswered = read;
  }

  /**
   * When the write ends, a read still running or dropped meanwhile leaves the list unread: it is read anew.
   * Otherwise the write's change starts the read (a failed write changes nothing).
   */
  private async writingPlayers<T>(write: () => Promise<T>): Promise<T> {
    this.playerWriteMoments++;
    try {
      return await write();
    } finally {
      this.playerWriteMoments++;
      if (this.playerReadDropped || this.playerReadsAnswered !== this.playerReads) void this.reloadPlayers();
    }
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
    if (database && loaded) void this.applyKeptChanges(database);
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
