export { AppComponent } from './app.component';
export { BACKGROUND_SERVICES, LOG_STORAGE, USER_SETTINGS, type ShellUserSettings, type UserSettingsSource } from './root-services';
