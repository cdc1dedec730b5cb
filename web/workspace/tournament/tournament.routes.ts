import type { Routes } from '@angular/router';

import { TournamentComponent } from './tournament.component';

/** The pages of an open tournament, all inside the tournament page's outlet. */
export const TOURNAMENT_ROUTES: Routes = [
  {
    path: '',
    component: TournamentComponent,
    children: [
      {
        path: ':disciplineId/:stageId/:view',
        loadComponent: () => import('../discipline/discipline.component').then((m) => m.DisciplineComponent),
      },
    ],
  },
];
