import { ChangeDetectionStrategy, Component, computed, inject, input, signal } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { map, switchMap } from 'rxjs';

import { LinkButtonDirective } from '../../kit/buttons/link-button.directive';
import { BucketBadgeComponent } from '../../kit/dialogs/bucket-badge.component';
import type { BucketCategory } from '../../modes/core/buckets';
import type { BucketAssignment, DisciplineId, EntryId, Stage } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { EntriesPopoverComponent } from '../popover/entries-popover.component';
import { bucketBadges, bucketChoices, stageBucketCategories, withChosenBucket, type BucketBadgeView } from './bucket-view';

interface OpenMenu {
  anchor: HTMLElement;
  category: BucketCategory;
  badge: BucketBadgeView;
}

/** The buckets of one registered entry as a group of badges; a badge opens the menu that moves the entry to another bucket. */
@Component({
  selector: 'app-check-in-bucket-badges',
  imports: [BucketBadgeComponent, EntriesPopoverComponent, LinkButtonDirective, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './bucket-badges.component.html',
  styleUrl: './bucket-badges.component.scss',
})
export class CheckInBucketBadgesComponent {
  private readonly tournaments = injectTournaments();
  private readonly tid = this.tournaments.tournamentId();
  private readonly translate = inject(TranslateService);

  readonly entryId = input.required<EntryId>();
  readonly disciplineId = input.required<DisciplineId>();
  readonly stage = input.required<Stage>();
  readonly isPreRegistration = input(false);

  private readonly assignments = toSignal(
    toObservable(computed(() => ({ entry: this.entryId(), discipline: this.disciplineId(), pre: this.isPreRegistration() }))).pipe(
      switchMap(({ entry, discipline, pre }) =>
        pre
          ? this.tournaments.streams.preRegistrationByEntryIdAndDiscipline(this.tid, entry, discipline)
          : this.tournaments.streams.directAssignmentByEntryIdAndDiscipline(this.tid, entry, discipline),
      ),
      map((assignment): BucketAssignment[] => assignment?.entryMeta?.bucketAssignments ?? []),
    ),
    { initialValue: [] as BucketAssignment[] },
  );

  protected readonly categories = computed(() => stageBucketCategories(this.stage()));
  protected readonly badges = computed(() => bucketBadges(this.categories(), this.assignments()));
  protected readonly menu = signal<OpenMenu | undefined>(undefined);
  protected readonly choices = computed(() => {
    const category = this.menu()?.category;
    return category ? bucketChoices(category) : [];
  });

  protected openMenu(anchor: HTMLElement, index: number): void {
    this.menu.set({ anchor, category: this.categories()[index]!, badge: this.badges()[index]! });
  }

  protected menuHeadline(category: BucketCategory): string {
    const name = (this.translate.instant(`COMMON-BUCKET_CATEGORIES-${category.categoryId}`) as string).toUpperCase();
    return this.translate.instant('CHECK_IN-MENU-CHANGE_CATEGORY', { category: name }) as string;
  }

  /** Sends the whole new list; a refusal reaches the global error handler. */
  protected async choose(bucketId: string | null): Promise<void> {
    const open = this.menu();
    if (!open) return;
    this.menu.set(undefined);
    const buckets = withChosenBucket(this.assignments(), { categoryId: open.category.categoryId, bucketId });
    const { manager } = this.tournaments;
    await (this.isPreRegistration()
      ? manager.updatePreRegistrationBuckets(this.entryId(), this.disciplineId(), buckets)
      : manager.updateEntryBuckets(this.entryId(), this.disciplineId(), buckets));
  }
}
