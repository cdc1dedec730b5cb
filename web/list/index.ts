import type { Routes } from '@angular/router';

export { TournamentProcessorService, type TournamentProcessorDeps } from './tournament-processor/tournament-processor.service';
export * from './list-ports';

const loadListPage = () => import('./tournament-list/tournament-list.component').then((m) => m.TournamentListComponent);

/**
 * The start page, loaded on first use. The router loads these routes before it asks the guards
 * and the page only after they allowed; its code is requested with the routes, so it loads while
 * the guards decide (the main-tab election takes its time) and the guards need not wait for it.
 * A failed request is made again when the page is opened.
 */
const listPage = loadListPage().catch(() => undefined);
export const LIST_ROUTES: Routes = [{ path: '', loadComponent: async () => (await listPage) ?? loadListPage() }];
