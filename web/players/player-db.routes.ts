import type { Routes } from '@angular/router';

import { PLayerDBMainComponent } from './pages/player-db-main.component';
import { PlayerDbComponent } from './pages/player-db.component';
import { PlayerDbSettingsComponent } from './pages/player-db-settings.component';

/** The player database area: its shell with the list page and the set-up page. */
export const PLAYER_DB_ROUTES: Routes = [
  {
    path: '',
    component: PlayerDbComponent,
    children: [
      { path: '', component: PLayerDBMainComponent },
      { path: 'settings', component: PlayerDbSettingsComponent },
    ],
  },
];
