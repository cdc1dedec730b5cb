import { moveItemInArray, type CdkDragDrop } from '@angular/cdk/drag-drop';
import { computed, Directive, input, output, signal } from '@angular/core';
import { takeUntilDestroyed, toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, switchMap, type Observable } from 'rxjs';

import type { Discipline, DisciplineId, EntryId, Stage } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { stageBucketCategories } from '../buckets/bucket-view';
import type { RemovalRequest } from './entry-list-item.component';

/** Tabs, contents, numbering, reordering and removal routing shared by the check-in and the pre-registration list. */
@Directive()
export abstract class EntryListBase {
  protected readonly tournaments = injectTournaments();
  protected readonly tid = this.tournaments.tournamentId();

  readonly entryFeeEnabled = input(false);
  readonly removeEntry = output<RemovalRequest>();

  abstract readonly headline: string;
  abstract readonly preRegistration: boolean;

  protected readonly disciplines = toSignal(this.tournaments.streams.disciplines(this.tid), { initialValue: [] as Discipline[] });
  /** -1: the overview of all disciplines. */
  protected readonly currentDiscipline = signal(-1);
  protected readonly currentDisciplineId = computed<DisciplineId | undefined>(() => this.disciplines()[this.currentDiscipline()]?._id);
  protected readonly currentStage = computed<Stage | undefined>(() => {
    const id = this.currentDisciplineId();
    return id ? this.tournaments.reader.latestStageOrNullByDiscipline(id) : undefined;
  });
  /** The legend is due below the list when the selected stage sorts entries into buckets. */
  protected readonly legendStage = computed(() => {
    const stage = this.currentStage();
    return stageBucketCategories(stage).length > 0 ? stage : undefined;
  });
  protected readonly selectedTab = computed(() => (this.disciplines().length > 1 ? this.currentDiscipline() + 1 : 0));
  protected readonly multi = computed(() => this.disciplines().length > 1);

  /** Newest first; the stored order is oldest first. */
  protected readonly shownIds = signal<EntryId[]>([]);

  protected abstract contents(disciplineId: DisciplineId | undefined): Observable<EntryId[]>;
  protected abstract allCount(): Observable<number>;
  protected abstract disciplineCount(disciplineId: DisciplineId): Observable<number>;
  protected abstract saveOrder(entryIds: EntryId[], disciplineId: DisciplineId): Promise<void>;

  constructor() {
    toObservable(this.currentDisciplineId)
      .pipe(switchMap((id) => this.contents(id)), takeUntilDestroyed())
      .subscribe((ids) => this.shownIds.set([...ids].reverse()));
  }

  protected readonly tabCounts = toSignal(
    toObservable(this.disciplines).pipe(
      switchMap((disciplines): Observable<number[]> => combineLatest([this.allCount(), ...disciplines.map((d) => this.disciplineCount(d._id))])),
    ),
    { initialValue: [] as number[] },
  );

  protected countAt(tab: number): number {
    return this.tabCounts()[tab] ?? 0;
  }

  onDisciplineChange(index: number): void {
    const tab = this.disciplines().length === 1 ? 1 : index;
    this.currentDiscipline.set(tab - 1);
  }

  protected onDrop(event: CdkDragDrop<EntryId[]>): void {
    const disciplineId = this.currentDisciplineId();
    if (!disciplineId || event.previousIndex === event.currentIndex) return;
    const ids = [...this.shownIds()];
    moveItemInArray(ids, event.previousIndex, event.currentIndex);
    this.shownIds.set(ids);
    void this.saveOrder([...ids].reverse(), disciplineId);
  }

  /** In a discipline view a removal concerns that discipline only. */
  protected onRemove(request: RemovalRequest): void {
    const disciplineId = this.currentDisciplineId();
    this.removeEntry.emit(request.disciplineId || !disciplineId ? request : { ...request, disciplineId });
  }
}
