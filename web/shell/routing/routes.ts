import type { CanActivateFn, Route, Routes } from '@angular/router';

import { AREA_CODE } from './area-code';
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
  { path: 'login', guards: [mainTabGuard], loadChildren: AREA_CODE.login },
  { path: 'list', guards: WORKING_AREA_GUARDS, loadChildren: AREA_CODE.list },
  { path: 'display', guards: [], loadChildren: AREA_CODE.display },
  { path: 'account', guards: WORKING_AREA_GUARDS, loadChildren: AREA_CODE.account },
  { path: 'player-db', guards: WORKING_AREA_GUARDS, loadChildren: AREA_CODE['player-db'] },
  { path: 'pel-components', guards: [], loadChildren: AREA_CODE['pel-components'] },
  { path: ':tournamentId', guards: WORKING_AREA_GUARDS, loadChildren: AREA_CODE.tournament },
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
