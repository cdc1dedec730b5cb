/** The data a `pel-confirmation-dialog` is opened with. */
export interface ConfirmationDialogData {
  /** Icon of the spotlight bubble; "warning" when unset. */
  icon?: string;
  headline: string;
  headlineParams?: Record<string, unknown>;
  /** Translation key of a Markdown text. */
  message: string;
  messageParams?: Record<string, unknown>;
  mainButtonLabel: string;
  /** "COMMON-BTN-CANCEL" when unset. */
  cancelButtonLabel?: string;
  hideCancelButton?: boolean;
}
