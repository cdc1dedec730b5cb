import { signal } from '@angular/core';
import { BehaviorSubject, buffer, debounceTime, skip, type Observable, type Subscription } from 'rxjs';

import type { SimplePlayer } from '../../kit/search/simple-player';
import type { Organization } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { LocalDatabaseSettings, UserSettings } from '../../sync/user-documents/user-settings';
import type { DBPlayer } from '../records/db-player';
import type { LocalDBPlayer, PlayerRef } from '../records/local-db-player';
import type { ExternalPlayerDbService } from './external-player-db.service';
import type { LocalPlayerDbService } from '../local-db/local-player-db.service';
import { mergePlayers, nameTakeOver } from './merge-players';

export interface PlayerDbLoaderDeps {
  external: Pick<ExternalPlayerDbService, 'getPlayers' | 'update$'>;
  local: LocalPlayerDbService;
  settings: {
    availablePlayerDBs(): string[];
    enabledPlayerDBs(): string[];
    localPlayerDBSettings(): LocalDatabaseSettings | undefined;
    readonly userSettings$: Observable<UserSettings>;
  };
  organizations: readonly Pick<Organization, 'playerDatabase' | 'playerDatabaseType'>[];
  /** Quiet time after replication events before one load; 1000 ms unless a test asks otherwise. */
  updateDebounceMs?: number;
}

const sameSet = (a: readonly string[] | undefined, b: readonly string[]) =>
  !!a && a.length === b.length && b.every((name) => a.includes(name));

/** The merged list of the local players and the enabled federation databases, with look-ups by source and id. */
export class PlayerDbLoaderService {
  readonly players$ = new BehaviorSubject<SimplePlayer[]>([]);
  private readonly loadedSignal = signal<string[]>([]);
  readonly loadedExternalDatabases = this.loadedSignal.asReadonly();

  private readonly log = Logger.get('PlayerDbLoaderService');
  private readonly index = new Map<string, ReadonlyMap<string, DBPlayer>>();
  private fullList: SimplePlayer[] = [];
  private fullListFor: string[] | undefined;
  private mergedFor: string[] | undefined;
  private takingOver: Promise<void> | undefined;
  private readonly subscriptions: Subscription[] = [];

  constructor(private readonly deps: PlayerDbLoaderDeps) {
    const updates = deps.external.update$;
    this.subscriptions.push(
      updates.pipe(buffer(updates.pipe(debounceTime(deps.updateDebounceMs ?? 1000)))).subscribe((names) => {
        this.log.debug(`${[...new Set(names)].join(', ')} update`);
        this.load({ forceReload: true }).catch((error) => this.log.error(`Error loading ${names.join(', ')}: ${error}`));
      }),
      deps.local.playerById.pipe(skip(1)).subscribe(() => {
        this.log.debug('localPlayerDB update');
        this.load({ forceReload: true }).catch((error) => this.log.error(`Error loading local players: ${error}`));
      }),
      deps.settings.userSettings$.subscribe(() =>
        this.load({ forceReload: true }).catch((error) => this.log.error(`Error loading player databases: ${error}`)),
      ),
    );
  }

  async load({ forceReload = false }: { forceReload?: boolean } = {}): Promise<SimplePlayer[]> {
    this.log.trace(`load(${forceReload})`);
    await this.loadAll({ forceReload });
    const enabled = this.deps.settings.enabledPlayerDBs();
    if (!forceReload && sameSet(this.mergedFor, enabled)) {
      this.log.trace('returning cached players');
      return this.players$.value;
    }
    const list = mergePlayers(enabled.includes('local') ? this.localPlayers() : undefined, enabled, this.index);
    this.mergedFor = [...enabled];
    this.players$.next(list);
    return list;
  }

  getPlayer(source: string, id: string): LocalDBPlayer | DBPlayer | undefined {
    if (source === 'local') return this.deps.local.getPlayer(id);
    return this.index.get(source)?.get(id);
  }

  getLocalPlayerByRefs(refs: readonly PlayerRef[]): LocalDBPlayer | undefined {
    for (const ref of refs) {
      const player = this.deps.local.getPlayerByRef(ref);
      if (player) return player;
    }
    return undefined;
  }

  getExternalPlayer(id: string, source: string, desiredDB?: string): DBPlayer | undefined {
    if (source === 'local') {
      if (!desiredDB) throw new Error('Tried to get an external player from the local database without specifying `desiredDB`');
      const ref = this.deps.local.getPlayer(id)?.refs.find((candidate) => candidate.source === desiredDB);
      return ref ? this.index.get(desiredDB)?.get(ref._id) : undefined;
    }
    return this.index.get(desiredDB ?? source)?.get(id);
  }

  close(): void {
    for (const subscription of this.subscriptions) subscription.unsubscribe();
  }

  private async loadAll({ forceReload }: { forceReload: boolean }): Promise<SimplePlayer[]> {
    this.log.trace(`loadAll(${forceReload})`);
    const available = this.deps.settings.availablePlayerDBs();
    if (!forceReload && sameSet(this.fullListFor, available)) {
      this.log.trace('returning cached players');
      return this.fullList;
    }
    const read = this.deps.organizations
      .filter((organization) => organization.playerDatabase && (organization.playerDatabaseType ?? 'couchdb') === 'couchdb')
      .map((organization) => organization.playerDatabase)
      .filter((name) => available.includes(name));
    for (const name of read) {
      const records = await this.deps.external.getPlayers(name);
      this.index.set(name, new Map(records.map((record) => [record._id, record])));
    }
    this.loadedSignal.set(read);
    const local = available.includes('local');
    if (local) await this.takeOverNames();
    this.fullList = mergePlayers(local ? this.localPlayers() : undefined, read, this.index);
    this.fullListFor = [...available];
    return this.fullList;
  }

  /** One run at a time: a load that comes while one runs waits for it. */
  private takeOverNames(): Promise<void> {
    this.takingOver ??= this.runTakeOver().finally(() => (this.takingOver = undefined));
    return this.takingOver;
  }

  private async runTakeOver(): Promise<void> {
    if (!this.deps.settings.localPlayerDBSettings()?.useExternalDatabase) return;
    const updates = [];
    for (const player of this.localPlayers()) {
      const ref = player.refs[0];
      const record = ref && this.index.get(ref.source)?.get(ref._id);
      const patch = record && nameTakeOver(player, record);
      if (patch) updates.push({ _id: player._id, patch });
    }
    if (updates.length === 0) return;
    this.log.info(`Taking over ${updates.length} player update(s) from the federation databases`);
    await this.deps.local.applyExternalUpdates(updates);
  }

  private localPlayers(): LocalDBPlayer[] {
    return [...this.deps.local.playerById.value.values()];
  }
}
