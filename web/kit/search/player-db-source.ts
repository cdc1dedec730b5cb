import { computed, DestroyRef, inject, Injectable, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { TranslateService } from '@ngx-translate/core';
import { PLAYER_DB_LOADER } from './player-db-loader';
import { CommandItem, DbPlayerItem, type CommandData, type SearchItem } from './search-item';
import { createSearchSource, type SearchSource } from './search-source';
import type { SimplePlayer } from './simple-player';

export { PLAYER_DB_LOADER, type PlayerDbLoader } from './player-db-loader';

export const DB_PLAYERS_SOURCE_ID = 'db-players';
export const NO_DATABASE_COMMAND_ID = 'no-database';

/** The application-wide source over the players of every enabled player database. */
@Injectable({ providedIn: 'root' })
export class PlayerDBSource {
  private readonly translate = inject(TranslateService);
  private readonly playersSignal = signal<readonly SimplePlayer[]>([]);
  private readonly loadedSignal = signal(false);

  readonly players = this.playersSignal.asReadonly();
  readonly loaded = this.loadedSignal.asReadonly();

  /** Built lazily, once per player list, on the first read after a change. */
  readonly source = computed<SearchSource>(() =>
    createSearchSource({ id: DB_PLAYERS_SOURCE_ID, items: this.playersSignal().map(DbPlayerItem.fromPlayer) }),
  );

  constructor() {
    inject(PLAYER_DB_LOADER)
      .players$.pipe(takeUntilDestroyed(inject(DestroyRef)))
      .subscribe((players) => {
        this.loadedSignal.set(false);
        this.playersSignal.set(players);
        this.loadedSignal.set(true);
      });
  }

  /** Translated at each call, so the label follows the current language. */
  noDatabaseCommand(): SearchItem<CommandData> {
    const label = this.translate.instant('CHECK_IN-COMMAND-ENTRY_NO_DATABASE') as string;
    return CommandItem.fromData(NO_DATABASE_COMMAND_ID, 'link_off', label, 'muted');
  }
}
