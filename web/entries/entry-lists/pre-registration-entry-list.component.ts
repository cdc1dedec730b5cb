import { CdkDrag, CdkDropList } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, computed } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';
import type { Observable } from 'rxjs';

import { CounterBadgeComponent } from '../../kit/dialogs/counter-badge.component';
import { CounterHeadlineComponent } from '../../kit/dialogs/counter-headline.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import type { DisciplineId, EntryId } from '../../store/records/entities';
import { CheckInBucketLegendComponent } from '../buckets/bucket-legend.component';
import { EntryListBase } from './entry-list-base';
import { EntryListItemComponent } from './entry-list-item.component';

/** The pre-registered entries; beyond a discipline's limit they are on the waitlist. */
@Component({
  selector: 'app-pre-registration-entry-list',
  imports: [
    CdkDrag, CdkDropList, CheckInBucketLegendComponent, CounterBadgeComponent, CounterHeadlineComponent, EntryListItemComponent, TabComponent, TabsComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-list.component.html',
  styleUrl: './entry-list.component.scss',
})
export class PreRegistrationEntryListComponent extends EntryListBase {
  readonly headline = 'CHECK_IN-HEADER-PRE_REGISTERED_PARTICIPANTS';
  readonly preRegistration = true;
  /** Follows the discipline: a limit changed while the tab is open moves the waitlist at once. */
  protected readonly limit = computed(() => this.disciplines()[this.currentDiscipline()]?.preRegistrationLimit || Number.MAX_SAFE_INTEGER);
  /** "L + waitlist" for a discipline over its limit, else "n + 0". */
  protected readonly headlineCount = computed(() => {
    const n = this.shownIds().length;
    const limit = this.limit();
    return n > limit ? `${limit} + ${n - limit}` : `${n} + 0`;
  });

  constructor() {
    super();
    this.onDisciplineChange(0);
  }

  protected contents(disciplineId: DisciplineId | undefined): Observable<EntryId[]> {
    const { streams } = this.tournaments;
    return disciplineId ? streams.preRegisteredEntriesByDiscipline(disciplineId) : streams.allPreRegisteredPlayerIds(this.tid);
  }
  protected allCount() {
    return this.tournaments.streams.simplePreregisteredPlayerCount(this.tid);
  }
  protected disciplineCount(disciplineId: DisciplineId) {
    return this.tournaments.streams.preRegisteredEntryCountByDiscipline(disciplineId);
  }
  protected saveOrder(entryIds: EntryId[], disciplineId: DisciplineId) {
    return this.tournaments.manager.savePreRegistrationOrder(entryIds, disciplineId);
  }
}
