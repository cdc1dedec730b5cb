import { CdkDrag, CdkDropList } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, computed } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import type { Observable } from 'rxjs';

import { CounterBadgeComponent } from '../../kit/dialogs/counter-badge.component';
import { CounterHeadlineComponent } from '../../kit/dialogs/counter-headline.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import type { DisciplineId, EntryId } from '../../store/records/entities';
import { CheckInBucketLegendComponent } from '../buckets/bucket-legend.component';
import { EntryListBase } from './entry-list-base';
import { EntryListItemComponent } from './entry-list-item.component';

/** The checked-in entries: every player in the overview, the first stage's entries per discipline. */
@Component({
  selector: 'app-check-in-entry-list',
  imports: [
    CdkDrag, CdkDropList, CheckInBucketLegendComponent, CounterBadgeComponent, CounterHeadlineComponent, EntryListItemComponent, TabComponent, TabsComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-list.component.html',
  styleUrl: './entry-list.component.scss',
})
export class CheckInEntryListComponent extends EntryListBase {
  readonly headline = 'CHECK_IN-HEADER-REGISTERED_PARTICIPANTS';
  readonly preRegistration = false;
  protected readonly limit = computed(() => Number.MAX_SAFE_INTEGER);
  protected readonly headlineCount = computed(() => this.shownIds().length);

  constructor() {
    super();
    // Every new discipline list starts on the first tab.
    this.tournaments.streams.disciplines(this.tid).pipe(takeUntilDestroyed()).subscribe(() => this.onDisciplineChange(0));
  }

  protected contents(disciplineId: DisciplineId | undefined): Observable<EntryId[]> {
    const { streams } = this.tournaments;
    return disciplineId ? streams.entriesOfFirstStage(disciplineId, { includeDeactivated: true }) : streams.allCheckedInPlayers(this.tid);
  }
  protected allCount() {
    return this.tournaments.streams.checkedInPlayerCount(this.tid);
  }
  protected disciplineCount(disciplineId: DisciplineId) {
    return this.tournaments.streams.entryCountInFirstStage(disciplineId);
  }
  protected saveOrder(entryIds: EntryId[], disciplineId: DisciplineId) {
    return this.tournaments.manager.saveCheckInOrder(entryIds, disciplineId);
  }
}
