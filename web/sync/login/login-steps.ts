import type { LoginViewState } from '../identity/authentication.service';

/** What one step of the sign-in flow shows: its heading, message and main button (translation keys). */
export interface LoginStep {
  readonly headline: string;
  readonly message: string;
  readonly mainButton: string;
}

export const LOGIN_STEPS: Readonly<Record<LoginViewState, LoginStep>> = {
  login: { headline: 'ACCOUNT-DIALOG_HEADLINE-LOGIN', message: 'ACCOUNT-DIALOG_MESSAGE-LOGIN', mainButton: 'ACCOUNT-DIALOG_BTN-LOGIN' },
  signup: { headline: 'ACCOUNT-DIALOG_HEADLINE-SIGNUP', message: 'ACCOUNT-DIALOG_MESSAGE-SIGNUP', mainButton: 'ACCOUNT-DIALOG_BTN-SIGNUP' },
  verify: { headline: 'ACCOUNT-DIALOG_HEADLINE-VERIFY', message: 'ACCOUNT-DIALOG_MESSAGE-VERIFY', mainButton: 'ACCOUNT-DIALOG_BTN-VERIFY' },
  forgot: { headline: 'ACCOUNT-DIALOG_HEADLINE-FORGOT', message: 'ACCOUNT-DIALOG_MESSAGE-FORGOT', mainButton: 'ACCOUNT-DIALOG_BTN-FORGOT' },
  confirm: { headline: 'ACCOUNT-DIALOG_HEADLINE-CONFIRM', message: 'ACCOUNT-DIALOG_MESSAGE-CONFIRM', mainButton: 'ACCOUNT-DIALOG_BTN-CONFIRM' },
  newPassword: {
    headline: 'ACCOUNT-DIALOG_HEADLINE-NEW_PASSWORD',
    message: 'ACCOUNT-DIALOG_MESSAGE-NEW_PASSWORD',
    mainButton: 'ACCOUNT-DIALOG_BTN-NEW_PASSWORD',
  },
};

/** Alt+Shift+D on the physical D key, whatever the keyboard layout makes of it. */
export function isDebugToggle(event: KeyboardEvent): boolean {
  return event.altKey && event.shiftKey && event.code === 'KeyD';
}
