import { ChangeDetectionStrategy, Component, computed, inject, input, output, signal } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { of, switchMap } from 'rxjs';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import type { DisciplineId, EntryId, EntryRelation, PreRegistration, Stage } from '../../store/records/entities';
import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';
import { injectTournaments } from '../../workspace/workspace-engine';
import { CheckInBucketBadgesComponent } from '../buckets/bucket-badges.component';
import { stageBucketCategories } from '../buckets/bucket-view';
import { EntriesPopoverComponent } from '../popover/entries-popover.component';
import { DisciplineTagListComponent } from './discipline-tag-list.component';

export interface RemovalRequest {
  entryId: EntryId;
  disciplineId?: DisciplineId;
}

/** One registered entry: its number, its name, its disciplines in the overview, and its removal. */
@Component({
  selector: 'app-check-in-entry-list-item',
  imports: [CheckInBucketBadgesComponent, DisciplineTagListComponent, EntriesPopoverComponent, EntryNameComponent, IconButtonComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-list-item.component.html',
  styleUrl: './entry-list-item.component.scss',
  host: {
    '[class.checked-in]': 'checkedIn()',
    '[class.waitlist]': 'index() + 1 > preRegistrationLimit()',
    '[class.no-delete]': '!removeEnabled()',
  },
})
export class EntryListItemComponent {
  private readonly tournaments = injectTournaments();
  private readonly tid = this.tournaments.tournamentId();
  private readonly entryNames = inject(EntryNameService);

  readonly entryId = input.required<EntryId>();
  readonly disciplineId = input<DisciplineId>();
  readonly stage = input<Stage>();
  readonly index = input.required<number>();
  readonly preRegistration = input(false);
  readonly preRegistrationLimit = input(Number.MAX_SAFE_INTEGER);
  readonly entryFeeEnabled = input(false);
  readonly remove = output<RemovalRequest>();

  /** The removal pop-over hangs from the actions cell while it is open. */
  protected readonly removalAnchor = signal<HTMLElement | undefined>(undefined);
  protected readonly partnerLines = signal<string[]>([]);

  private readonly state = toSignal(this.tournaments.streams.tournamentState(this.tid));
  protected readonly checkedIn = toSignal(
    toObservable(computed(() => ({ id: this.entryId(), pre: this.preRegistration() }))).pipe(
      switchMap(({ id, pre }) => (pre ? this.tournaments.streams.isEntryCheckedIn(this.tid, id) : of(false))),
    ),
    { initialValue: false },
  );

  /** The entry's registrations shown as tags in the overview of all disciplines. */
  protected readonly assignments = toSignal(
    toObservable(computed(() => ({ id: this.entryId(), pre: this.preRegistration(), all: !this.disciplineId() }))).pipe(
      switchMap(({ id, pre, all }) => {
        if (!all) return of<(EntryRelation | PreRegistration)[]>([]);
        return pre
          ? this.tournaments.streams.preRegistrationsByPlayerId(this.tid, id)
          : this.tournaments.streams.disciplineAssignmentsByPlayerId(this.tid, id);
      }),
    ),
    { initialValue: [] },
  );

  protected readonly removeEnabled = computed(() => {
    const stage = this.stage();
    if (stage) return stage.state === 'planned';
    const state = this.state();
    return state === 'pre-registration' || (state === 'check-in' && !this.preRegistration());
  });

  /** The stage whose bucket categories the row shows, when it has a discipline and the stage has categories. */
  protected readonly bucketsShown = computed(() => {
    const stage = this.stage();
    return this.disciplineId() && stageBucketCategories(stage).length > 0 ? stage : undefined;
  });

  protected openRemoval(anchor: HTMLElement): void {
    this.partnerLines.set(this.collectPartners());
    this.removalAnchor.set(anchor);
  }

  protected confirmRemoval(): void {
    this.removalAnchor.set(undefined);
    this.remove.emit({ entryId: this.entryId() });
  }

  /** Who else leaves with the entry: the other players of each team registration that holds it. */
  private collectPartners(): string[] {
    const { reader } = this.tournaments;
    const id = this.entryId();
    const registrations: (EntryRelation | PreRegistration)[] = this.preRegistration()
      ? reader.preRegistrationsByPlayerId(this.tid, id)
      : reader.disciplineAssignmentsByPlayerId(this.tid, id);
    const discipline = this.disciplineId();
    return registrations
      .filter((r) => r.playerIds.length > 1 && (!discipline || r.disciplineId === discipline))
      .map((r) => {
        const others = r.playerIds.filter((p) => p !== id).map((p) => reader.entryOrNullById(p)?.type === 'pre-registration-no-partner' ? 'N.N.' : this.name(p));
        return `[${reader.disciplineById(r.disciplineId).shortName}] ${others.join(' / ')}`;
      });
  }

  protected name(id: EntryId): string {
    return this.entryNames.getEntryNameString(id);
  }
}
