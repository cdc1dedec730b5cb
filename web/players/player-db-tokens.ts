import { InjectionToken } from '@angular/core';

import type { ExternalPlayerDbService } from './federation/external-player-db.service';
import type { PlayerDbLoaderService } from './federation/player-db-loader.service';
import type { LocalPlayerDbService } from './local-db/local-player-db.service';
import { TagManager } from './tags/tag-manager';
import type { UnknownPlayerService } from './unknown-players/unknown-player.service';

// The player database's services as the screens inject them; `providePlayerDatabase` makes them.
export const TAG_MANAGER = new InjectionToken<TagManager>('TagManager', { providedIn: 'root', factory: () => new TagManager() });
export const LOCAL_PLAYER_DB = new InjectionToken<LocalPlayerDbService>('LocalPlayerDbService');
export const EXTERNAL_PLAYER_DB = new InjectionToken<ExternalPlayerDbService>('ExternalPlayerDbService');
export const PLAYER_DB_LOADER_SERVICE = new InjectionToken<PlayerDbLoaderService>('PlayerDbLoaderService');
export const UNKNOWN_PLAYER_SERVICE = new InjectionToken<UnknownPlayerService>('UnknownPlayerService');
