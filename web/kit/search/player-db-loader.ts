import { InjectionToken } from '@angular/core';
import type { Observable } from 'rxjs';

import type { SimplePlayer } from './simple-player';

/** What the search needs of the player database: the merged player list of all enabled databases. */
export interface PlayerDbLoader {
  readonly players$: Observable<readonly SimplePlayer[]>;
}

/** Apart from the search source, so that providing it does not load the search index. */
export const PLAYER_DB_LOADER = new InjectionToken<PlayerDbLoader>('PLAYER_DB_LOADER');
