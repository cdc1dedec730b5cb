import type { Routes } from '@angular/router';

export { TournamentProcessorService, type TournamentProcessorDeps } from './tournament-processor/tournament-processor.service';
export * from './list-ports';

/** The start page, loaded on first use. */
export const LIST_ROUTES: Routes = [
  { path: '', loadComponent: () => import('./tournament-list/tournament-list.component').then((m) => m.TournamentListComponent) },
];
