import { signal, type Signal } from '@angular/core';
import { BehaviorSubject, combineLatest, tap, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { PlayerDocument } from '../../sync/user-documents/player-documents';
import type { UserSettings } from '../../sync/user-documents/user-settings';
import { LocalDBPlayer, type PlayerRef } from '../records/local-db-player';
import type { TagManager } from '../tags/tag-manager';

/** What the local player database needs of the user document store. */
export interface LocalPlayerStore {
  /** A list given after one of the store's own writes ended shows that write (no older read is given then). */
  readonly players$: Observable<PlayerDocument[]>;
  readonly userSettings$: Observable<UserSettings>;
  generateUniquePlayerId(): Promise<string>;
  savePlayer(player: PlayerDocument): Promise<{ rev: string }>;
  /** Applies the change to the player as stored when it is written; gives the record written. */
  updatePlayer(id: string, change: (stored: PlayerDocument) => PlayerDocument): Promise<PlayerDocument>;
  deletePlayer(id: string): Promise<void>;
}

export interface LocalPlayerDbDeps {
  store: LocalPlayerStore;
  tags: TagManager;
  /** Tells the user a player could not be saved (the save-error dialog). */
  showSaveError(error: unknown): void;
}

/** Fields to change; a field given with the value `undefined` is removed from the record. */
export type PlayerChanges = Partial<Omit<LocalDBPlayer, '_id'>>;

export interface ExternalUpdate {
  _id: string;
  patch: PlayerChanges;
}

type RefIndex = Map<string, Map<string, LocalDBPlayer>>;

/** The record with the changes laid over it; a change to `undefined` removes the field. */
export function applyChanges(record: LocalDBPlayer, changes: PlayerChanges): LocalDBPlayer {
  const next: Record<string, unknown> = { ...record };
  for (const [field, value] of Object.entries(changes)) {
    if (value === undefined) delete next[field];
    else next[field] = value;
  }
  return next as unknown as LocalDBPlayer;
}

/** What an edit changed: the fields set to another value, and those it removed (`undefined`). */
export function editChanges(editedFrom: LocalDBPlayer, edited: LocalDBPlayer): PlayerChanges {
  const before: Record<string, unknown> = { ...editedFrom };
  const after: Record<string, unknown> = { ...edited };
  const changes: Record<string, unknown> = {};
  for (const field of new Set([...Object.keys(before), ...Object.keys(after)])) {
    if (field === '_id' || field === '_rev') continue;
    if (!(field in after)) changes[field] = undefined;
    else if (JSON.stringify(after[field]) !== JSON.stringify(before[field])) changes[field] = after[field];
  }
  return changes as PlayerChanges;
}

/**
 * The signed-in user's own players as presented to the screens: empty until the local database
 * is set up. Writes go to the store; its change feed then rebuilds everything from stored state.
 */
export class LocalPlayerDbService {
  readonly players$: Observable<PlayerDocument[]>;
  readonly players: Signal<PlayerDocument[]>;
  readonly playerById = new BehaviorSubject<Map<string, LocalDBPlayer>>(new Map());

  private readonly log = Logger.get('LocalPlayerDbService');
  private readonly playersSignal = signal<PlayerDocument[]>([]);
  private refIndex: RefIndex = new Map();
  /**
   * This service's writes since the store's last list, by id (none for a deletion). A rebuild for a settings
   * change reuses that list, which lacks them; the next list shows them, so it clears them.
   */
  private readonly ownWrites = new Map<string, LocalDBPlayer | undefined>();
  private readonly subscription: Subscription;

  constructor(private readonly deps: LocalPlayerDbDeps) {
    this.players$ = deps.store.players$;
    this.players = this.playersSignal.asReadonly();
    const stored$ = deps.store.players$.pipe(tap(() => this.ownWrites.clear()));
    this.subscription = combineLatest([stored$, deps.store.userSettings$]).subscribe(([players, settings]) => this.rebuild(players, settings));
  }

  generatePlayerId(): Promise<string> {
    return this.deps.store.generateUniquePlayerId();
  }

  getPlayer(id: string): LocalDBPlayer | undefined {
    return this.playerById.value.get(id);
  }

  getPlayerByRef(ref: PlayerRef): LocalDBPlayer | undefined {
    return this.refIndex.get(ref.source)?.get(ref._id);
  }

  async addPlayer(player: LocalDBPlayer): Promise<void> {
    const { rev } = await this.write(() => this.deps.store.savePlayer(player as unknown as PlayerDocument));
    const added = { ...player, _rev: rev };
    this.ownWrites.set(player._id, added);
    const map = this.playerById.value;
    map.set(player._id, added);
    this.register(added);
    this.playerById.next(map);
  }

  async addPlayerIfNew(player: LocalDBPlayer): Promise<LocalDBPlayer> {
    for (const ref of player.refs) {
      const present = this.getPlayerByRef(ref);
      if (present) {
        this.log.debug('Player already in local DB, skipping add', present._id);
        return present;
      }
    }
    await this.addPlayer(player);
    return player;
  }

  /** The changes go onto the player as stored when they are written, never onto an older copy of it. */
  async updatePlayer(id: string, changes: PlayerChanges): Promise<LocalDBPlayer> {
    if (!this.playerById.value.has(id)) throw new Error('Player not found');
    const next = asLocalPlayer(await this.write(() => this.deps.store.updatePlayer(id, (stored) => changed(stored, changes))));
    this.presentWritten(next);
    return next;
  }

  /**
   * Stores what an edit of a copy of the player changed, a field it removed included. What was stored since
   * the copy was taken (a rating set meanwhile) is kept.
   */
  saveEdit(edited: LocalDBPlayer, { editedFrom }: { editedFrom: LocalDBPlayer }): Promise<LocalDBPlayer> {
    return this.updatePlayer(edited._id, editChanges(editedFrom, edited));
  }

  async deletePlayer(id: string): Promise<void> {
    try {
      await this.deps.store.deletePlayer(id);
    } catch (error) {
      this.log.error('Error deleting player', error);
      this.deps.showSaveError(error);
      throw error;
    }
    this.ownWrites.set(id, undefined);
    const map = this.playerById.value;
    const current = map.get(id);
    if (current) this.unregister(current);
    map.delete(id);
    this.playerById.next(map);
  }

  /** Writes the names and categories taken over from federation records; failures are only logged. */
  async applyExternalUpdates(updates: readonly ExternalUpdate[]): Promise<void> {
    for (const { _id, patch } of updates) {
      if (!this.playerById.value.has(_id)) continue;
      try {
        this.presentWritten(asLocalPlayer(await this.deps.store.updatePlayer(_id, (stored) => changed(stored, patch))));
      } catch (error) {
        this.log.error(`Error applying federation data to player ${_id}`, error);
      }
    }
  }

  close(): void {
    this.subscription.unsubscribe();
  }

  private async write<T>(save: () => Promise<T>): Promise<T> {
    try {
      return await save();
    } catch (error) {
      this.log.error('Error saving player', error);
      this.deps.showSaveError(error);
      throw error;
    }
  }

  /** Presents a written player at once, before the store's next list shows it. */
  private presentWritten(next: LocalDBPlayer): void {
    this.ownWrites.set(next._id, next);
    const map = this.playerById.value;
    const before = map.get(next._id);
    if (before) this.unregister(before);
    this.register(next);
    map.set(next._id, next);
    this.playerById.next(map);
  }

  private rebuild(list: PlayerDocument[], settings: UserSettings): void {
    const enabled = !!settings.localDatabaseSettings;
    const stored = this.withOwnWrites(list);
    this.log.debug(`localPlayerDB update: ${stored.length} players, ${enabled ? 'enabled' : 'disabled'}`);
    const players = (enabled ? stored : []).map(asLocalPlayer);
    this.refIndex = new Map();
    const map = new Map<string, LocalDBPlayer>();
    for (const player of players) {
      map.set(player._id, player);
      this.register(player);
    }
    this.playersSignal.set(stored);
    this.playerById.next(map);
    this.deps.tags.collectTags(players, true);
  }

  private withOwnWrites(list: PlayerDocument[]): PlayerDocument[] {
    if (this.ownWrites.size === 0) return list;
    const byId = new Map(list.map((document) => [document._id!, document]));
    for (const [id, written] of this.ownWrites) {
      if (written) byId.set(id, written as unknown as PlayerDocument);
      else byId.delete(id);
    }
    return [...byId.values()];
  }

  /** Registers the player under each of its references where no other player is registered yet. */
  private register(player: LocalDBPlayer): void {
    for (const ref of player.refs) {
      let records = this.refIndex.get(ref.source);
      if (!records) this.refIndex.set(ref.source, (records = new Map()));
      if (!records.has(ref._id)) records.set(ref._id, player);
    }
  }

  private unregister(player: LocalDBPlayer): void {
    for (const ref of player.refs) {
      const records = this.refIndex.get(ref.source);
      if (records?.get(ref._id)?._id === player._id) records.delete(ref._id);
    }
  }
}

/** The stored document with the changes laid over it. */
function changed(stored: PlayerDocument, changes: PlayerChanges): PlayerDocument {
  return applyChanges(asLocalPlayer(stored), changes) as unknown as PlayerDocument;
}

/** A stored document with the lists every reader relies on. */
function asLocalPlayer(document: PlayerDocument): LocalDBPlayer {
  const player = document as unknown as LocalDBPlayer;
  return { ...player, tags: player.tags ?? [], categories: player.categories ?? [], refs: player.refs ?? [] };
}
