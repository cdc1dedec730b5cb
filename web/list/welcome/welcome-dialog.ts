/** Session-storage key: the welcome dialog was considered in this session. */
export const WELCOME_DIALOG_CHECKED_KEY = 'pel-welcome-dialog-checked';

/** The welcome dialog opens at most once a session, and never once dismissed for good. */
export class WelcomeDialogDecision {
  private checked: boolean;

  constructor(private readonly session: Pick<Storage, 'getItem' | 'setItem'> | undefined) {
    this.checked = session?.getItem(WELCOME_DIALOG_CHECKED_KEY) === 'true';
  }

  get welcomeDialogChecked(): boolean {
    return this.checked;
  }

  /** True when the dialog is to open now; it is then marked as considered for the session. */
  shouldOpen(dismissed: boolean): boolean {
    if (this.checked || dismissed) return false;
    this.checked = true;
    this.session?.setItem(WELCOME_DIALOG_CHECKED_KEY, 'true');
    return true;
  }
}
