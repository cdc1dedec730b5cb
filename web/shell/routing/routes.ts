import type { CanActivateFn, Route, Routes } from '@angular/router';

import { mainTabGuard, notMainTabGuard, WORKING_AREA_GUARDS } from './guards';

/** One first-level area: its guards are fixed here, its code is loaded on demand. */
export interface AppArea {
  readonly path: string;
  readonly guards: readonly CanActivateFn[];
  /** The area's lazily loaded routes; an area without them is not built yet and stays out. */
  readonly loadChildren?: Route['loadChildren'];
}

/**
 * The areas in matching order. Every named path stands before the tournament route
 * ":tournamentId", which takes any other first segment. An area is added to the route table
 * once it gives its `loadChildren`; until then its URL matches no route and the outlet stays empty.
 */
export const APP_AREAS: readonly AppArea[] = [
  { path: 'login', guards: [mainTabGuard], loadChildren: () => import('../../sync/login').then((login) => login.LoginModule) },
  { path: 'list', guards: WORKING_AREA_GUARDS, loadChildren: () => import('../../list').then((list) => list.LIST_ROUTES) },
  { path: 'display', guards: [], loadChildren: () => import('../../display/display.routes').then((m) => m.DISPLAY_ROUTES) },
  {
    path: 'account',
    guards: WORKING_AREA_GUARDS,
    loadChildren: () => import('../../sync/account/account.routes').then((account) => account.ACCOUNT_ROUTES),
  },
  {
    path: 'player-db',
    guards: WORKING_AREA_GUARDS,
    loadChildren: () => import('../../players/player-db.routes').then((area) => area.PLAYER_DB_ROUTES),
  },
  {
    path: 'pel-components',
    guards: [],
    loadChildren: () => import('../../kit/demo').then((demo) => demo.PelComponentsDemoModule),
  },
  {
    path: ':tournamentId',
    guards: WORKING_AREA_GUARDS,
    loadChildren: () => import('../../workspace/tournament/tournament.routes').then((m) => m.TOURNAMENT_ROUTES),
  },
];

/** The top-level route table of the areas, with the router's default options and no catch-all route. */
export function buildAppRoutes(areas: readonly AppArea[]): Routes {
  return [
    { path: '', pathMatch: 'full', redirectTo: 'list' },
    {
      path: 'not-main-tab',
      loadComponent: () => import('./not-main-tab.component').then((page) => page.NotMainTabComponent),
      canActivate: [notMainTabGuard],
    },
    ...areas.flatMap(({ path, guards, loadChildren }): Route[] =>
      loadChildren ? [{ path, loadChildren, ...(guards.length ? { canActivate: [...guards] } : {}) }] : [],
    ),
  ];
}

export const appRoutes: Routes = buildAppRoutes(APP_AREAS);
