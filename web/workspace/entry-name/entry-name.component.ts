import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, map, of, switchMap } from 'rxjs';

import { IconComponent } from '../../kit/buttons/icon.component';
import { ContextMenuService } from '../../kit/dialogs/context-menu.service';
import { Logger } from '../../shell/logging';
import { EntryNameService, type EntriesSignals } from '../../store/entry-names/entry-name-service';
import type { EntryId, Match } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import type { EntryMenuData } from './entry-name-context-menu.component';
import { deactivatedIds, entryViews, type EntryView } from './entry-name-view';

/** The names of an entry or of a match side with their marks; a click opens the entry's menu. */
@Component({
  selector: 'app-entry-name',
  imports: [IconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-name.component.html',
  styleUrl: './entry-name.component.scss',
  host: { class: 'entry-names', '[class.vertical]': 'vertical()', '[class.right]': "align() === 'right'", '[attr.title]': 'fullNames() || null' },
})
export class EntryNameComponent {
  private readonly names = inject(EntryNameService);
  private readonly tournaments = injectTournaments();
  private readonly contextMenu = inject(ContextMenuService);
  private readonly log = Logger.get('EntryNameComponent');

  readonly entryId = input<EntryId | readonly EntryId[] | null | undefined>();
  readonly vertical = input(false);
  readonly align = input<'left' | 'right'>('left');
  readonly interactive = input(true);
  readonly match = input<Match>();
  readonly disciplineId = input<string>();
  readonly numReannouncements = input<number>();
  readonly entryFeeEnabled = input(false);
  readonly preRegistration = input(false);
  readonly checkIn = input(false);

  private readonly signals = computed<EntriesSignals>(() => this.names.getEntriesSignalsFromIds(this.entryId() ?? undefined));
  private readonly entries = toSignal(toObservable(this.signals).pipe(switchMap((s) => s.entries.changes$)), { initialValue: [] });
  private readonly assignments = toSignal(toObservable(this.signals).pipe(switchMap((s) => s.assignments.changes$)), {
    initialValue: [],
  });

  readonly relevantDisciplines = computed(() => {
    const disciplineId = this.disciplineId();
    if (disciplineId) return [disciplineId];
    const match = this.match();
    return match ? this.tournaments.reader.disciplineIdsByStage(match.stageId) : [];
  });

  /** One live flag per shown player, only while entry fees are shown. */
  private readonly unpaid = toSignal(
    combineLatest([toObservable(this.entries), toObservable(this.entryFeeEnabled), toObservable(this.disciplineId)]).pipe(
      switchMap(([entries, enabled, disciplineId]) => {
        if (!enabled) return of(new Set<EntryId>());
        const players = entries.flatMap((e) => (e ? (e.players ?? [e.data]) : []));
        if (!players.length) return of(new Set<EntryId>());
        const streams = this.tournaments.streams;
        const flags = players.map((p) =>
          disciplineId ? streams.isDisciplineUnpaid(p._id, disciplineId) : streams.hasUnPaidDisciplines(this.tournaments.tournamentId(), p._id),
        );
        return combineLatest(flags).pipe(map((list) => new Set(players.filter((_, i) => list[i]).map((p) => p._id))));
      }),
    ),
    { initialValue: new Set<EntryId>() },
  );

  readonly deactivated = computed(() => deactivatedIds(this.assignments(), this.relevantDisciplines()));
  readonly views = computed<EntryView[]>(() => {
    const unpaid = this.unpaid();
    return entryViews(this.entries(), this.deactivated(), (id) => unpaid.has(id));
  });
  /** Every name in full, for the pointer: a narrow side shortens them. */
  readonly fullNames = computed(() => this.views().flatMap((view) => view.names.map((name) => name.text)).join(' / '));

  /** The menu and its dialogs are loaded with the first menu opened: entry names stand on many pages that never open one. */
  openContextMenu(event: MouseEvent, view: EntryView): void {
    if (!this.interactive()) return;
    event.preventDefault();
    event.stopPropagation();
    const position = { x: event.clientX, y: event.clientY };
    const data: EntryMenuData = {
      entry: view.entry,
      match: this.match,
      discipline: this.relevantDisciplines()[0],
      disciplineIds: this.relevantDisciplines(),
      numReannouncements: this.numReannouncements,
      entryFeeEnabled: this.entryFeeEnabled,
      isDeactivated: this.deactivated().has(view.entry.data._id),
      assignments: this.assignments,
      checkIn: computed(() => this.checkIn() || this.preRegistration()),
      preRegistration: this.preRegistration(),
      log: this.log,
    };
    import('./entry-name-context-menu.component')
      .then(({ EntryNameContextMenuComponent }) =>
        this.contextMenu.open({ component: EntryNameContextMenuComponent, data, panelClass: 'pel-menu', position }),
      )
      .catch((error: unknown) => this.log.error('The entry menu could not be loaded', error));
  }
}
