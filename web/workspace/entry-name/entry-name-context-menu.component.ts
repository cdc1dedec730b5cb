import { ChangeDetectionStrategy, Component, computed, inject, output, signal, type Signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent, IconComponent, LinkButtonDirective } from '../../kit/buttons';
import { ContextMenuService, DIALOG_FRAME, PEL_CONTEXT_MENU_DATA } from '../../kit/dialogs';
import { ColorCircleComponent } from '../../kit/palette/color-circle.component';
import { ColorSelectorComponent } from '../../kit/palette/color-selector.component';
import type { PaletteColor } from '../../kit/palette/palette-color';
import type { NamedLogger } from '../../shell/logging';
import type { FullEntry } from '../../store/entry-names/entry-name-service';
import type { DisciplineId, EntryRelation, Match } from '../../store/records/entities';
import { EditEntryDialogComponent, type EditEntryDialogData } from '../entry-dialogs/edit-entry-dialog.component';
import { RemoveEntryDialogComponent, type RemoveEntryDialogData } from '../entry-dialogs/remove-entry-dialog.component';
import { EntryFeePaymentsDialogComponent, type EntryFeePaymentsDialogData } from '../entry-dialogs/entry-fee-payments-dialog.component';
import { injectTournaments } from '../workspace-engine';

/** What the entry menu receives from the entry name that opened it. */
export interface EntryMenuData {
  entry: FullEntry;
  match: Signal<Match | undefined>;
  discipline: DisciplineId | undefined;
  disciplineIds: DisciplineId[];
  numReannouncements: Signal<number | undefined>;
  entryFeeEnabled: Signal<boolean>;
  isDeactivated: boolean;
  assignments: Signal<EntryRelation[]>;
  checkIn: Signal<boolean>;
  preRegistration: boolean;
  log: NamedLogger;
}

/** The actions on one entry: reannounce, pause, mark, edit, deactivate and reactivate. */
@Component({
  selector: 'app-entry-name-context-menu',
  imports: [ColorCircleComponent, ColorSelectorComponent, IconButtonComponent, IconComponent, LinkButtonDirective, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-name-context-menu.component.html',
  styleUrl: './entry-name-context-menu.component.scss',
})
export class EntryNameContextMenuComponent {
  protected readonly data = inject<EntryMenuData>(PEL_CONTEXT_MENU_DATA);
  private readonly tournaments = injectTournaments();
  private readonly contextMenu = inject(ContextMenuService);
  private readonly dialog = inject(MatDialog);

  readonly closeMenu = output<void>();
  readonly selectingColor = signal(false);
  /** The selector's switches: a colour picked next carries them, not the flags stored so far. */
  protected readonly markPublic = signal(false);
  protected readonly markGlow = signal(false);

  private readonly entryId = this.data.entry.data._id;
  /** Pause and deactivation as they were when the menu opened; the mark follows the live entry. */
  protected readonly paused = !!this.data.entry.data.paused;
  protected readonly liveEntry = toSignal(this.tournaments.streams.entry(this.entryId), { initialValue: this.data.entry.data });
  protected readonly title = this.data.entry.names.join(' / ');
  protected readonly team = !!this.data.entry.players;
  protected readonly matchState = computed(() => this.data.match()?.state);
  protected readonly canPause = computed(() => !this.paused && !this.data.isDeactivated && !this.data.checkIn());
  protected readonly matchActive = computed(() => this.matchState() === 'running' || this.matchState() === 'planned');

  close(): void {
    this.closeMenu.emit();
    this.contextMenu.close();
  }

  viewEntryFeePayments(): void {
    this.close();
    this.dialog.open<EntryFeePaymentsDialogComponent, EntryFeePaymentsDialogData>(EntryFeePaymentsDialogComponent, {
      data: { entryIds: [this.entryId] },
      width: '750px',
      maxWidth: '95vw',
      ...DIALOG_FRAME,
    });
  }

  reannounce(): void {
    const match = this.data.match();
    this.run(() => (match ? this.tournaments.manager.reannounce(this.entryId, match._id) : Promise.resolve()));
  }

  clearReannouncement(): void {
    const match = this.data.match();
    this.run(() => (match ? this.tournaments.manager.clearReannouncements(this.entryId, match._id) : Promise.resolve()));
  }

  pauseEntry(sendBack: boolean): void {
    this.run(() => this.tournaments.manager.pauseEntry(this.entryId, sendBack));
  }

  unpauseEntry(): void {
    this.run(() => this.tournaments.manager.unpauseEntry(this.entryId));
  }

  unmark(): void {
    this.run(() => this.tournaments.manager.markParticipant(this.entryId, undefined, false, false));
  }

  markParticipant(color: PaletteColor | undefined, isPublic: boolean, glow: boolean): void {
    this.tournaments.manager
      .markParticipant(this.entryId, color, isPublic, glow)
      .catch((error) => this.data.log.error('markParticipant failed', error));
  }

  openColorSelector(): void {
    const entry = this.liveEntry();
    this.markPublic.set(!!entry?.colorPublic);
    this.markGlow.set(!!entry?.colorGlow);
    this.selectingColor.set(true);
  }

  onPublicChange(isPublic: boolean): void {
    this.markPublic.set(isPublic);
    this.rewriteMark();
  }

  onGlowChange(glow: boolean): void {
    this.markGlow.set(glow);
    this.rewriteMark();
  }

  /** A switch changed: an entry with a colour keeps it with the new switches; without one nothing is written. */
  private rewriteMark(): void {
    const color = this.liveEntry()?.color;
    if (color) this.markParticipant(color as PaletteColor, this.markPublic(), this.markGlow());
  }

  reactivate(): void {
    const disciplines = [...new Set(this.data.assignments().map((a) => a.disciplineId))];
    this.run(() => this.tournaments.manager.reactivateEntry(this.entryId, disciplines));
  }

  /** The dialog opens without taking the focus. */
  editEntry(): void {
    this.close();
    this.dialog.open<EditEntryDialogComponent, EditEntryDialogData>(EditEntryDialogComponent, {
      data: { entryId: this.entryId, disciplineIds: this.data.disciplineIds, preRegistration: this.data.preRegistration },
      width: '824px',
      maxWidth: '95vw',
      autoFocus: false,
      ...DIALOG_FRAME,
    });
  }

  removeEntry(): void {
    this.close();
    this.dialog.open<RemoveEntryDialogComponent, RemoveEntryDialogData>(RemoveEntryDialogComponent, {
      data: { entry: this.data.entry },
      width: '750px',
      maxWidth: '95vw',
      ...DIALOG_FRAME,
    });
  }

  /** The menu closes first; a failing manager call is only logged. */
  private run(action: () => Promise<void>): void {
    this.close();
    action().catch((error) => this.data.log.error('Entry action failed', error));
  }
}
