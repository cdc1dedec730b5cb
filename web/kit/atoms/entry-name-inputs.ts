import { Directive, input } from '@angular/core';

import type { EntryId, Match } from '../../store/records/entities';

/** The six inputs every entry-name component of a window takes, so the placeholder can hand them on. */
@Directive()
export abstract class EntryNameInputs {
  readonly entryId = input.required<EntryId | readonly EntryId[]>();
  readonly vertical = input(false);
  readonly align = input<'left' | 'right'>('left');
  readonly entryFeeEnabled = input(false);
  readonly disciplineId = input<string>();
  readonly match = input<Match>();
}
