import type { ActivatedRouteSnapshot, Params } from '@angular/router';

/** The router state as plain data, for the main-tab election, the problem report and the tournament page. */
export interface SerializedRouterState {
  /** The URL split at "/" without empty parts; a query string stays on the last part. */
  url: string[];
  /** Parameters of the active route chain, a deeper route's value replacing a higher one's. */
  params: Record<string, string>;
  queryParams: Params;
}

export function serializeRouterState(url: string, root: ActivatedRouteSnapshot): SerializedRouterState {
  const params: Record<string, string> = {};
  for (let route: ActivatedRouteSnapshot | null = root; route; route = route.firstChild) {
    Object.assign(params, route.params);
  }
  return { url: url.split('/').filter((part) => part !== ''), params, queryParams: { ...root.queryParams } };
}
