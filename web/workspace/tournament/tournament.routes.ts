import { inject } from '@angular/core';
import type { Routes } from '@angular/router';

import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION } from '../../kit/widgets/sidebar-session';
import { AuthenticationService } from '../../sync';
import { unsavedChangesGuard } from '../courts/unsaved-changes.guard';
import { TournamentComponent } from './tournament.component';
import { openTournamentGuard } from './tournament-opening';

/** The pages of an open tournament, all inside the tournament page's outlet. */
export const TOURNAMENT_ROUTES: Routes = [
  {
    path: '',
    component: TournamentComponent,
    // The tournament is read and replayed while the code of the page asked for still loads.
    canActivate: [openTournamentGuard],
    providers: [
      // The side bar's user area: the tournament routes are only reached signed in.
      { provide: SIDEBAR_SESSION, useExisting: AuthenticationService },
      // The sign-in dialog where the application provides one.
      { provide: LOGIN_DIALOG_COMPONENT, useFactory: () => inject(LOGIN_DIALOG_COMPONENT, { optional: true, skipSelf: true }) },
    ],
    children: [
      { path: 'entries', loadChildren: () => import('../../entries/entries.routes').then((m) => m.ENTRIES_ROUTES) },
      { path: 'settings', loadChildren: () => import('../../setup/setup.routes').then((m) => m.SETTINGS_ROUTES) },
      {
        path: 'wizard/gnvb-challenger/settings',
        loadChildren: () => import('../../setup/setup.routes').then((m) => m.CHALLENGER_SETTINGS_ROUTES),
      },
      { path: 'active', loadComponent: () => import('../match-manager/active-match.component').then((m) => m.ActiveMatchComponent) },
      {
        path: 'courts',
        loadComponent: () => import('../courts/courts.component').then((m) => m.CourtsComponent),
        canDeactivate: [unsavedChangesGuard],
      },
      { path: 'messages', loadComponent: () => import('../messages/messages.component').then((m) => m.MessagesComponent) },
      { path: 'displays', loadComponent: () => import('../../display/manage/manage-displays.component').then((m) => m.ManageDisplaysComponent) },
      {
        path: ':disciplineId/:stageId/:view',
        loadComponent: () => import('../discipline/discipline.component').then((m) => m.DisciplineComponent),
      },
    ],
  },
];
