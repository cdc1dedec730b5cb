import { inject } from '@angular/core';
import type { Routes } from '@angular/router';

import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION } from '../../kit/widgets/sidebar-session';
import { AuthenticationService } from '../identity/authentication.service';
import { AccountInfoComponent } from './account-info/account-info.component';
import { AccountGuard } from './account.guard';
import { AccountComponent } from './account.component';
import { ApiComponent } from './api/api.component';
import { OrganizationsComponent } from './organizations/organizations.component';
import { PreferencesComponent } from './preferences/preferences.component';
import { ResultsPageComponent } from './result-page/result-page.component';

/**
 * The side bar's session is the sign-in service wherever the application has not bound one. The
 * sign-in dialog is the application's; until it binds one there is none here: the area opens only
 * for a signed-in user, and signing out leaves it.
 */
const SIDEBAR_PROVIDERS = [
  {
    provide: SIDEBAR_SESSION,
    useFactory: () => inject(SIDEBAR_SESSION, { skipSelf: true, optional: true }) ?? inject(AuthenticationService),
  },
  {
    provide: LOGIN_DIALOG_COMPONENT,
    useFactory: () => inject(LOGIN_DIALOG_COMPONENT, { skipSelf: true, optional: true }),
  },
];

export const ACCOUNT_ROUTES: Routes = [
  {
    path: '',
    component: AccountComponent,
    canActivate: [AccountGuard],
    providers: SIDEBAR_PROVIDERS,
    children: [
      { path: '', pathMatch: 'full', redirectTo: 'info' },
      { path: 'info', component: AccountInfoComponent },
      { path: 'results-page', component: ResultsPageComponent },
      { path: 'api', component: ApiComponent },
      { path: 'organizations', component: OrganizationsComponent },
      { path: 'preferences', component: PreferencesComponent },
    ],
  },
];
