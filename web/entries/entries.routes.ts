import type { Routes } from '@angular/router';

/** The entries area below an open tournament: the frame, and the pre-registration or check-in view in it. */
export const ENTRIES_ROUTES: Routes = [
  {
    path: '',
    loadComponent: () => import('./entries-page/entries.component').then((m) => m.EntriesComponent),
    children: [
      {
        path: ':viewState',
        loadComponent: () => import('./add-entries/add-entries.component').then((m) => m.CheckInComponent),
      },
    ],
  },
];
