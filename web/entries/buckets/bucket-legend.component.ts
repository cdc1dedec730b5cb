import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { map, switchMap } from 'rxjs';

import { BucketBadgeComponent } from '../../kit/dialogs/bucket-badge.component';
import { CounterBadgeComponent } from '../../kit/dialogs/counter-badge.component';
import type { BucketAssignment, DisciplineId, Stage } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { bucketLegend, stageBucketCategories } from './bucket-view';

/** How many entries of the discipline sit in each bucket, one column per category. */
@Component({
  selector: 'app-check-in-bucket-legend',
  imports: [BucketBadgeComponent, CounterBadgeComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @for (column of columns(); track column.categoryId) {
      <div class="column">
        @for (bucket of column.buckets; track bucket.bucketId) {
          <div class="row"><pel-bucket-badge [color]="bucket.color" [code]="bucket.code" /> <span class="name">{{ bucket.name }}</span> <pel-counter-badge [value]="bucket.count" /></div>
        }
        <div class="row not-set">
          <pel-bucket-badge color="muted" code="–" /> <span class="name">{{ 'COMMON-NOT_SET' | translate }}</span> <pel-counter-badge [value]="column.notSetCount" />
        </div>
      </div>
    }
  `,
  styles: `
    :host { display: flex; gap: 32px; }
    .column { display: flex; flex-direction: column; gap: 8px; }
    .row { display: flex; align-items: center; gap: 8px; }
    .name { flex: 1; }
  `,
})
export class CheckInBucketLegendComponent {
  private readonly tournaments = injectTournaments();

  readonly disciplineId = input.required<DisciplineId>();
  readonly stage = input.required<Stage>();
  readonly isPreRegistration = input(false);

  private readonly assignments = toSignal(
    toObservable(computed(() => ({ discipline: this.disciplineId(), pre: this.isPreRegistration() }))).pipe(
      switchMap(({ discipline, pre }) =>
        pre ? this.tournaments.streams.preRegistrationsByDiscipline(discipline) : this.tournaments.streams.assignmentsByDiscipline(discipline),
      ),
      map((records): (BucketAssignment[] | undefined)[] => records.map((record) => record.entryMeta?.bucketAssignments)),
    ),
    { initialValue: [] },
  );

  protected readonly columns = computed(() => bucketLegend(stageBucketCategories(this.stage()), this.assignments()));
}
