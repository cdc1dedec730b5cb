import { ChangeDetectionStrategy, Component, computed, inject, InjectionToken } from '@angular/core';

import { EntryNameInputs } from '../../kit/atoms/entry-name-inputs';
import type { StoredTransaction } from '../../store/transactions/transaction';
import { addedEntryLine } from '../transaction-views/change-details.components';

/** Entry names by id, as the shown transactions added them. */
export const TIMELINE_ENTRY_NAMES = new InjectionToken<ReadonlyMap<string, string>>('TimelineEntryNames');

interface AddedEntry {
  _id?: string;
  type?: string;
  players?: (string | null)[];
}

/**
 * The names every added entry of the transactions carries, teams as their members joined with " / ".
 * The graph is shown while its tournament is being loaded, when the open tournament can answer no name.
 */
export function entryNamesOf(transactions: readonly StoredTransaction[]): ReadonlyMap<string, string> {
  const added: AddedEntry[] = transactions.flatMap((transaction) =>
    (transaction.changes as unknown as { change: string; entries?: unknown }[])
      .filter((change) => change.change === 'ADD_ENTRIES' && Array.isArray(change.entries))
      .flatMap((change) => change.entries as AddedEntry[]),
  );
  const names = new Map<string, string>();
  for (const entry of added) if (entry._id && entry.type !== 'team') names.set(entry._id, addedEntryLine(entry).trim());
  for (const entry of added) {
    if (entry._id && entry.type === 'team') names.set(entry._id, (entry.players ?? []).map((id) => (id && names.get(id)) || 'N.N.').join(' / '));
  }
  return names;
}

/** An entry's name in the branch graph's card, from the names the shown transactions carry. */
@Component({
  selector: 'app-timeline-entry-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `{{ text() }}`,
})
export class TimelineEntryNameComponent extends EntryNameInputs {
  private readonly names = inject(TIMELINE_ENTRY_NAMES);
  protected readonly text = computed(() => {
    const id = this.entryId();
    const ids: readonly string[] = typeof id === 'string' ? [id] : id;
    return ids.map((each) => this.names.get(each) ?? '–').join(' / ');
  });
}
