import { signal, type Signal } from '@angular/core';
import { BehaviorSubject, combineLatest, type Observable, type Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { PlayerDocument } from '../../sync/user-documents/player-documents';
import type { UserSettings } from '../../sync/user-documents/user-settings';
import { LocalDBPlayer, type PlayerRef } from '../records/local-db-player';
import type { TagManager } from '../tags/tag-manager';

/** What the local player database needs of the user document store. */
export interface LocalPlayerStore {
  readonly players$: Observable<PlayerDocument[]>;
  readonly userSettings$: Observable<UserSettings>;
  generateUniquePlayerId(): Promise<string>;
  savePlayer(player: PlayerDocument): Promise<unknown>;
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
  private readonly subscription: Subscription;

  constructor(private readonly deps: LocalPlayerDbDeps) {
    this.players$ = deps.store.players$;
    this.players = this.playersSignal.asReadonly();
    this.subscription = combineLatest([deps.store.players$, deps.store.userSettings$]).subscribe(([players, settings]) =>
      this.rebuild(players, settings),
    );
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
    await this.save(player);
    const map = this.playerById.value;
    map.set(player._id, player);
    this.register(player);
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

  async updatePlayer(id: string, changes: PlayerChanges): Promise<LocalDBPlayer> {
    const current = this.playerById.value.get(id);
    if (!current) throw new Error('Player not found');
    const next = applyChanges(current, changes);
    await this.save(next);
    this.unregister(current);
    this.register(next);
    const map = this.playerById.value;
    map.set(id, next);
    this.playerById.next(map);
    return next;
  }

  /** Stores the record as it is given: a field it lacks is removed from the stored player. */
  async replacePlayer(player: LocalDBPlayer): Promise<LocalDBPlayer> {
    const current = this.playerById.value.get(player._id);
    if (!current) throw new Error('Player not found');
    const changes: PlayerChanges = Object.fromEntries(Object.keys(current).filter((field) => !(field in player)).map((field) => [field, undefined]));
    const { _id: _ignored, ...fields } = player;
    return this.updatePlayer(player._id, { ...changes, ...fields });
  }

  async deletePlayer(id: string): Promise<void> {
    try {
      await this.deps.store.deletePlayer(id);
    } catch (error) {
      this.log.error('Error deleting player', error);
      this.deps.showSaveError(error);
      throw error;
    }
    const map = this.playerById.value;
    const current = map.get(id);
    if (current) this.unregister(current);
    map.delete(id);
    this.playerById.next(map);
  }

  /** Writes the names and categories taken over from federation records; failures are only logged. */
  async applyExternalUpdates(updates: readonly ExternalUpdate[]): Promise<void> {
    let changed = false;
    const map = this.playerById.value;
    for (const { _id, patch } of updates) {
      const current = map.get(_id);
      if (!current) continue;
      const next = applyChanges(current, patch);
      try {
        await this.deps.store.savePlayer(next as unknown as PlayerDocument);
      } catch (error) {
        this.log.error(`Error applying federation data to player ${_id}`, error);
        continue;
      }
      for (const ref of next.refs) {
        const records = this.refIndex.get(ref.source);
        if (records?.get(ref._id)?._id === _id) records.set(ref._id, next);
      }
      map.set(_id, next);
      changed = true;
    }
    if (changed) this.playerById.next(map);
  }

  close(): void {
    this.subscription.unsubscribe();
  }

  private async save(player: LocalDBPlayer): Promise<void> {
    try {
      await this.deps.store.savePlayer(player as unknown as PlayerDocument);
    } catch (error) {
      this.log.error('Error saving player', error);
      this.deps.showSaveError(error);
      throw error;
    }
  }

  private rebuild(stored: PlayerDocument[], settings: UserSettings): void {
    const enabled = !!settings.localDatabaseSettings;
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

/** A stored document with the lists every reader relies on. */
function asLocalPlayer(document: PlayerDocument): LocalDBPlayer {
  const player = document as unknown as LocalDBPlayer;
  return { ...player, tags: player.tags ?? [], categories: player.categories ?? [], refs: player.refs ?? [] };
}
