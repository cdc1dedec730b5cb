import type { Side } from '../../modes/core';

/** A match of a bracket preview: drawn, never stored. */
export interface PreviewMatch {
  _id: string;
  entries: Side[];
  entryIds: string[];
  state: 'bye' | 'planned' | 'open';
  encounters: [];
  confirmations: [];
  adminConfirmation: true;
}
