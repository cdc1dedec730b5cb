import type { Route } from '@angular/router';

import { USER_STORAGE_KEY } from '../../sync/identity/user';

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

type AreaName = keyof typeof AREA_CODE;

/** The areas behind the working areas' guards, whose sign-in guard may send a first page to sign in. */
const SIGNED_IN_AREAS: ReadonlySet<AreaName> = new Set(['list', 'account', 'player-db', 'tournament']);

/** The area a first address opens: "/" leads to the list, any other unnamed first part to a tournament. */
export function startArea(path: string): AreaName | undefined {
  const first = path.split('/').find((part) => part !== '') ?? 'list';
  if (first === 'not-main-tab') return undefined;
  return Object.hasOwn(AREA_CODE, first) ? (first as AreaName) : 'tournament';
}

/**
 * The areas whose code a first page asks for at once: the one its address opens and, when nobody
 * signed in on an earlier visit, the sign-in page a working area may send it to.
 */
export function startAreas(path: string, { userStored }: { userStored: boolean }): AreaName[] {
  const area = startArea(path);
  if (!area) return [];
  return SIGNED_IN_AREAS.has(area) && !userStored ? [area, 'login'] : [area];
}

/** Asks for the code of the areas the page may open first; the router finds it loaded or on its way. */
export function loadStartAreaCode(path: string, storage: Pick<Storage, 'getItem'> = localStorage): void {
  const userStored = storage.getItem(USER_STORAGE_KEY) !== null;
  // A failure shows when the router asks for the same code.
  for (const area of startAreas(path, { userStored })) AREA_CODE[area]().catch(() => undefined);
}
