import type { Routes } from '@angular/router';

/** The settings page below /<tournamentId>/settings: its three tabs, "Info" first. */
export const SETTINGS_ROUTES: Routes = [
  {
    path: '',
    loadComponent: () => import('./settings/new-tournament.component').then((m) => m.NewTournamentComponent),
    children: [
      { path: '', pathMatch: 'full', redirectTo: 'info' },
      { path: 'info', loadComponent: () => import('./settings/info.component').then((m) => m.InfoComponent) },
      { path: 'settings', loadComponent: () => import('./disciplines/discipline-settings.component').then((m) => m.DisciplineSettingsComponent) },
      { path: 'expert', loadComponent: () => import('./settings/expert.component').then((m) => m.ExpertComponent) },
    ],
  },
];

/** The challenger wizard's own settings page. */
export const CHALLENGER_SETTINGS_ROUTES: Routes = [
  { path: '', loadComponent: () => import('./wizard/gnvb-challenger.component').then((m) => m.GnvbChallengerComponent) },
];
