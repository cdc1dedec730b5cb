import type { Route } from '@angular/router';

type AreaCode = NonNullable<Route['loadChildren']>;

/**
 * The code of each first-level area, loaded on demand. Kept apart from the route table so that the
 * entry can ask for the area its address opens beside the rest of the application's code.
 */
export const AREA_CODE = {
  login: () => import('../../sync/login').then((login) => login.LoginModule),
  list: () => import('../../list').then((list) => list.LIST_ROUTES),
  display: () => import('../../display/display.routes').then((m) => m.DISPLAY_ROUTES),
  account: () => import('../../sync/account/account.routes').then((account) => account.ACCOUNT_ROUTES),
  'player-db': () => import('../../players/player-db.routes').then((area) => area.PLAYER_DB_ROUTES),
  'pel-components': () => import('../../kit/demo').then((demo) => demo.PelComponentsDemoModule),
  tournament: () => import('../../workspace/tournament/tournament.routes').then((m) => m.TOURNAMENT_ROUTES),
} satisfies Record<string, AreaCode>;

/** The area a first address opens: "/" leads to the list, any other unnamed first part to a tournament. */
export function startArea(path: string): keyof typeof AREA_CODE | undefined {
  const first = path.split('/').find((part) => part !== '') ?? 'list';
  if (first === 'not-main-tab') return undefined;
  return Object.hasOwn(AREA_CODE, first) ? (first as keyof typeof AREA_CODE) : 'tournament';
}

/** Asks for the code of the area the page opens at; the router finds it loaded or on its way. */
export function loadStartAreaCode(path: string): void {
  const area = startArea(path);
  // A failure shows when the router asks for the same code.
  if (area) AREA_CODE[area]().catch(() => undefined);
}
