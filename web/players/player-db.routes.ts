import type { Routes } from '@angular/router';

import { PlayerDbPageComponent } from './pages/player-db-page.component';
import { PlayerDbSettingsComponent } from './pages/player-db-settings.component';

/** The player database area: the list page and its set-up page. */
export const PLAYER_DB_ROUTES: Routes = [
  { path: '', component: PlayerDbPageComponent },
  { path: 'settings', component: PlayerDbSettingsComponent },
];
