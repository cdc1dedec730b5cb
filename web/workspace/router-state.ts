import { inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ActivatedRouteSnapshot, NavigationEnd, Router } from '@angular/router';
import { filter, map, startWith, type Observable } from 'rxjs';

/** The path segments and the merged parameters of the active route chain. */
export interface RouterStateValue {
  readonly segments: readonly string[];
  readonly params: Readonly<Record<string, string>>;
}

function snapshotOf(router: Router): RouterStateValue {
  const params: Record<string, string> = {};
  let route: ActivatedRouteSnapshot | null = router.routerState.snapshot.root;
  while (route) {
    Object.assign(params, route.params);
    route = route.firstChild;
  }
  const tree = router.parseUrl(router.url);
  const segments = tree.root.children['primary']?.segments.map((s) => s.path) ?? [];
  return { segments, params };
}

/** The router state after every completed navigation, starting with the current one. */
export function routerState$(router: Router = inject(Router)): Observable<RouterStateValue> {
  return router.events.pipe(
    filter((event) => event instanceof NavigationEnd),
    startWith(undefined),
    map(() => snapshotOf(router)),
  );
}

export function routerStateSignal() {
  return toSignal(routerState$(), { requireSync: true });
}
