import type { ImportField, ImportIssue } from '../import-engine/import-types';

/** The text of each issue under a review row. */
export const ISSUE_TEXTS: Record<ImportIssue, string> = {
  'team-line-not-allowed': 'CHECK_IN-IMPORT_DIALOG-ISSUE-team-line-not-allowed',
  'single-line-in-team-input': 'CHECK_IN-IMPORT_DIALOG-ISSUE-single-line-in-team-input',
  'team-size-mismatch': 'CHECK_IN-IMPORT_DIALOG-ISSUE-team-size-mismatch',
  'unresolved-link': 'CHECK_IN-IMPORT_DIALOG-ISSUE-unresolved-link',
  'empty-name': 'CHECK_IN-IMPORT_DIALOG-ISSUE-empty-name',
  'player-already-in-discipline': 'CHECK_IN-IMPORT_DIALOG-ISSUE-player-already-in-discipline',
  'player-duplicate-in-input': 'CHECK_IN-IMPORT_DIALOG-ISSUE-player-duplicate-in-input',
  'duplicate-in-input': 'CHECK_IN-IMPORT_DIALOG-ISSUE-duplicate-in-input',
  'already-in-discipline': 'CHECK_IN-IMPORT_DIALOG-ISSUE-already-in-discipline',
  'ambiguous-name': 'CHECK_IN-IMPORT_DIALOG-ISSUE-ambiguous-name',
};

export const FIELD_TEXTS: Record<ImportField | 'ignore', string> = {
  ignore: 'CHECK_IN-IMPORT_DIALOG-FIELD-ignore',
  fullName: 'CHECK_IN-IMPORT_DIALOG-FIELD-fullName',
  firstName: 'CHECK_IN-IMPORT_DIALOG-FIELD-firstName',
  lastName: 'CHECK_IN-IMPORT_DIALOG-FIELD-lastName',
  id: 'CHECK_IN-IMPORT_DIALOG-FIELD-id',
  club: 'CHECK_IN-IMPORT_DIALOG-FIELD-club',
};
