import type { Routes } from '@angular/router';

import { notMainTabGuard } from './guards';
import { NotMainTabComponent } from './not-main-tab.component';

/**
 * The top-level route table. Every named path must stand before the tournament route
 * ":tournamentId", which takes any other first segment; working areas carry WORKING_AREA_GUARDS.
 */
export const appRoutes: Routes = [
  { path: '', pathMatch: 'full', redirectTo: 'list' },
  { path: 'not-main-tab', component: NotMainTabComponent, canActivate: [notMainTabGuard] },
];
