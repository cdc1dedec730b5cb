export { appReadyGuard, forcedLoginGuard, mainTabGuard, notMainTabGuard, WORKING_AREA_GUARDS } from './guards';
export type { SerializedRouterState } from './router-state';
export { RouterStateService } from './router-state.service';
export { APP_STATE, AUTHENTICATION, USER_GROUPS, type AppState, type Authentication, type UserGroups } from './session-services';
export type { MainTabState } from './tab-election';
export { TabMasterElectionService } from './tab-master-election.service';
