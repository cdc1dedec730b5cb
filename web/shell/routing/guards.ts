import { inject } from '@angular/core';
import { Router, type CanActivateFn } from '@angular/router';

import { AppConfigService } from '../config';
import { Logger } from '../logging';
import { APP_STATE, AUTHENTICATION, USER_GROUPS } from './session-services';
import { TabMasterElectionService } from './tab-master-election.service';

// Guards inject everything before their first await: the injection context ends there.

export const mainTabGuard: CanActivateFn = async () => {
  const router = inject(Router);
  return (await inject(TabMasterElectionService).isMainTab()) || router.parseUrl('/not-main-tab');
};

export const notMainTabGuard: CanActivateFn = async () => {
  const router = inject(Router);
  return (await inject(TabMasterElectionService).isMainTab()) ? router.parseUrl('/') : true;
};

const appReadyLog = Logger.get('appReadyGuard');

/** Never blocks: the first guarded navigation marks the application ready and starts sign-in. */
export const appReadyGuard: CanActivateFn = () => {
  appReadyLog.debug('Checking if application is ready');
  const appState = inject(APP_STATE);
  if (!appState.applicationReady()) {
    appState.markApplicationReady();
    inject(AUTHENTICATION)
      .initialize()
      .catch((error: unknown) => appReadyLog.error('Error initializing authentication', error));
  }
  return true;
};

/** Where the edition demands it, only a signed-in user (of one of the named groups) passes. */
export const forcedLoginGuard: CanActivateFn = async () => {
  const { forcedLogin, forceLoginGroups } = inject(AppConfigService).getFeatureFlags();
  if (!forcedLogin) return true;
  const toLogin = inject(Router).parseUrl('/login');
  const userGroups = inject(USER_GROUPS);
  let groups: string[];
  try {
    groups = await userGroups.getUserGroups();
  } catch {
    return toLogin;
  }
  if (!forceLoginGroups) return true;
  return groups.some((group) => forceLoginGroups.includes(group)) || toLogin;
};

/** The guards of every working area, in the order that decides the redirect. */
export const WORKING_AREA_GUARDS: CanActivateFn[] = [mainTabGuard, appReadyGuard, forcedLoginGuard];
