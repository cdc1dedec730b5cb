import { inject } from '@angular/core';
import type { Routes } from '@angular/router';

import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION } from '../../kit/widgets/sidebar-session';
import { AuthenticationService } from '../../sync';
import { TournamentComponent } from './tournament.component';

/** The pages of an open tournament, all inside the tournament page's outlet. */
export const TOURNAMENT_ROUTES: Routes = [
  {
    path: '',
    component: TournamentComponent,
    providers: [
      // The side bar's user area: the tournament routes are only reached signed in.
      { provide: SIDEBAR_SESSION, useExisting: AuthenticationService },
      // The sign-in dialog where the application provides one.
      { provide: LOGIN_DIALOG_COMPONENT, useFactory: () => inject(LOGIN_DIALOG_COMPONENT, { optional: true, skipSelf: true }) },
    ],
    children: [
      { path: 'displays', loadComponent: () => import('../../display/manage/manage-displays.component').then((m) => m.ManageDisplaysComponent) },
      {
        path: ':disciplineId/:stageId/:view',
        loadComponent: () => import('../discipline/discipline.component').then((m) => m.DisciplineComponent),
      },
    ],
  },
];
