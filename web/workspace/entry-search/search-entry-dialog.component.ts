import { ChangeDetectionStrategy, Component, computed, effect, ElementRef, inject, linkedSignal, signal, viewChild, ViewEncapsulation } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, map, of, switchMap } from 'rxjs';

import { CardComponent } from '../../kit/dialogs/card.component';
import { DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { SearchListComponent, SearchModel, type SearchItem, type SearchRow } from '../../kit/search';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { entryDisplayName } from '../../store/records/entry-functions';
import type { Entry, EntryId, Match, Stage } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { ActiveMatchRowComponent } from '../match-manager/active-match-row.component';
import { NextMatchesRowComponent } from '../match-manager/next-matches-row.component';
import { PreviousMatchesRowComponent } from '../match-manager/previous-matches-row.component';
import { EntryStandingsRowComponent } from './entry-standings-row.component';
import { tournamentEntriesSource } from './tournament-entries-source';

const PLAYED_STATES = new Set(['played', 'bye', 'skipped']);
const FOCUS_DELAYS_MS = [10, 500];

/** An index that no longer fits the list is moved into it. */
function clamp(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}

/** The entry search: a search field over the tournament's entries, then the chosen entry's matches and standings. */
@Component({
  selector: 'app-search-entry-dialog',
  imports: [
    ActiveMatchRowComponent, CardComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, EntryStandingsRowComponent,
    NextMatchesRowComponent, PreviousMatchesRowComponent, SearchListComponent, TabComponent, TabsComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './search-entry-dialog.component.html',
  styleUrl: './search-entry-dialog.component.scss',
  encapsulation: ViewEncapsulation.None,
})
export class SearchEntryDialogComponent {
  private readonly ref = inject(MatDialogRef<SearchEntryDialogComponent>);
  private readonly tournaments = injectTournaments();
  private readonly reader = this.tournaments.reader;
  private readonly streams = this.tournaments.streams;
  private readonly field = viewChild<ElementRef<HTMLInputElement>>('field');

  readonly tournamentId = this.tournaments.tournamentId();
  readonly searchModel = new SearchModel({ showPanelWhenEmptyQuery: false });
  readonly viewState = signal<'search' | 'search-details'>('search');
  readonly selectedEntry = signal<Entry | undefined>(undefined);

  private readonly entry$ = toObservable(this.selectedEntry);
  readonly relations = toSignal(
    this.entry$.pipe(switchMap((entry) => (entry ? this.streams.assignmentsByEntryId(this.tournamentId, [entry._id]) : of([])))),
    { initialValue: [] },
  );
  readonly disciplines = computed(() => {
    const ids = [...new Set(this.relations().map((r) => r.disciplineId))];
    return ids.map((id) => this.reader.disciplineById(id));
  });
  readonly disciplineIndex = linkedSignal<number, number>({
    source: () => this.disciplines().length,
    computation: (count, previous) => clamp(previous?.value ?? 0, count),
  });
  readonly activeMatches = toSignal(this.entry$.pipe(switchMap((entry) => (entry ? this.streams.activeMatchesByEntry(entry._id) : of([])))), {
    initialValue: [],
  });
  private readonly disciplineId = computed(() => this.disciplines()[this.disciplineIndex()]?._id);
  readonly stages = toSignal(
    toObservable(this.disciplineId).pipe(switchMap((id) => (id ? this.streams.stagesByDiscipline(id) : of([] as Stage[])))),
    { initialValue: [] },
  );
  /** Both stage tab rows open on the last stage the first time the stages arrive. */
  readonly matchStageIndex = linkedSignal<number, number>({
    source: () => this.stages().length,
    computation: (count, previous) => (previous === undefined || previous.value < 0 ? count - 1 : clamp(previous.value, count)),
  });
  readonly standingsStageIndex = linkedSignal<number, number>({
    source: () => this.stages().length,
    computation: (count, previous) => (previous === undefined || previous.value < 0 ? count - 1 : clamp(previous.value, count)),
  });

  /** The id that plays in a stage: the entry itself or its team. */
  private playingId(stage: Stage | undefined): EntryId | undefined {
    return stage ? this.relations().find((r) => r.stageId === stage._id)?.entryId : undefined;
  }

  readonly matches = toSignal(
    toObservable(computed(() => ({ stage: this.stages()[this.matchStageIndex()], entry: this.selectedEntry() }))).pipe(
      switchMap(({ stage, entry }) => {
        const playing = this.playingId(stage);
        if (!stage || !entry || !playing) return of([] as Match[]);
        return this.streams
          .matchesByEntryAndStage([...new Set([playing, entry._id])], stage._id, { normalizeEntries: 'left' })
          .pipe(map((matches) => [...matches].sort((a, b) => b.roundOrder - a.roundOrder)));
      }),
    ),
    { initialValue: [] },
  );
  readonly standings = toSignal(
    toObservable(computed(() => this.stages()[this.standingsStageIndex()])).pipe(
      switchMap((stage) => {
        const playing = this.playingId(stage);
        if (!stage || !playing) return of(undefined);
        return combineLatest([this.streams.standingsEntryInStage(playing, stage._id), of(stage)]).pipe(
          map(([row, s]) => (row ? { row, stage: s } : undefined)),
        );
      }),
    ),
  );
  readonly title = computed(() => entryDisplayName(this.selectedEntry(), this.reader));

  constructor() {
    const relations = this.reader.assignments(this.tournamentId);
    this.searchModel.setSources([tournamentEntriesSource(relations, this.reader)]);
    effect(() => {
      if (this.viewState() !== 'search') return;
      for (const delay of FOCUS_DELAYS_MS) setTimeout(() => this.field()?.nativeElement.focus(), delay);
    });
  }

  isPlayed(match: Match): boolean {
    return PLAYED_STATES.has(match.state);
  }

  onInput(event: Event): void {
    this.searchModel.setQuery((event.target as HTMLInputElement).value);
  }

  onKeyDown(event: KeyboardEvent): void {
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      this.searchModel.moveSelection(event.key === 'ArrowDown' ? 1 : -1);
    } else if (event.key === 'Enter') {
      event.preventDefault();
      const item = this.searchModel.confirmSelection();
      if (item) this.onPlayerSelected({ query: this.searchModel.query(), item });
    }
  }

  onRowClicked(row: SearchRow): void {
    if (row.kind === 'item') this.onPlayerSelected({ query: this.searchModel.query(), item: row.item });
  }

  onPlayerSelected({ item }: { query: string; item: SearchItem }): void {
    this.selectedEntry.set(this.reader.entryById(item.id));
    this.viewState.set('search-details');
  }

  disciplineChanged(index: number): void {
    this.disciplineIndex.set(index);
  }

  matchStageChanged(index: number): void {
    this.matchStageIndex.set(index);
  }

  standingsStageChanged(index: number): void {
    this.standingsStageIndex.set(index);
  }

  close(): void {
    this.ref.close();
  }
}
