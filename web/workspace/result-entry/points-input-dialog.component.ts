import { afterRenderEffect, ChangeDetectionStrategy, Component, computed, DestroyRef, ElementRef, inject, signal, viewChildren } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, switchMap } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, enterPressesFocusedControl } from '../../kit/dialogs';
import { ImpossibleResultError } from '../../management/evaluation';
import { defaultStageOptions, type MatchConfiguration, type StageOptions } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';
import { SnackbarService } from '../../shell/toasts';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import type { Match, MatchId, MatchSide } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import type { SetPair } from './completion-rules';
import { ResultEntryModel } from './result-entry-model';
import { SetPointsInputComponent } from './set-points-input.component';
import { SetQuickEntryComponent } from './set-quick-entry.component';

/** A side is complete when it names an entry, or a non-empty list of entries none of which is missing. */
export function sideComplete(side: MatchSide | undefined): boolean {
  if (typeof side === 'string') return side !== '';
  return Array.isArray(side) && side.length > 0 && side.every((id) => !!id);
}

function hasTwoSides(match: Match | undefined): match is Match {
  return !!match && match.entries.length >= 2 && sideComplete(match.entries[0]) && sideComplete(match.entries[1]);
}

const sideIds = (side: MatchSide): string[] => (typeof side === 'string' ? [side] : (side ?? []).filter((id): id is string => !!id));

/** Records the score of one match per encounter and set. */
@Component({
  selector: 'app-points-input-dialog',
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, SetPointsInputComponent,
    SetQuickEntryComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './points-input-dialog.component.html',
  styleUrl: './points-input-dialog.component.scss',
  host: { '(keydown.enter)': 'onEnter($event)', '(document:keydown)': 'onKeyBeforeFocus($event)' },
})
export class PointsInputDialogComponent {
  private readonly matchId = inject<MatchId | undefined>(MAT_DIALOG_DATA);
  private readonly dialogRef = inject(MatDialogRef<PointsInputDialogComponent>);
  private readonly tournaments = injectTournaments();
  private readonly names = inject(EntryNameService);
  private readonly toasts = inject(SnackbarService);
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly shownAt = performance.now();
  private readonly pointRows = viewChildren(SetPointsInputComponent);

  readonly match$ = signal<Match | undefined>(undefined);
  private model?: ResultEntryModel;
  private lastStored?: string;
  readonly encounters$ = signal<SetPair[][]>([]);
  readonly matchResult$ = signal<[number | undefined, number | undefined]>([undefined, undefined]);
  readonly names$ = signal<[string, string]>(['', '']);
  readonly configurations = signal<MatchConfiguration[]>([]);
  /** Why Save took nothing: a translation key and its parameters. */
  readonly refusal = signal<{ key: string; params?: object } | undefined>(undefined);
  readonly multipleEncounters = computed(() => this.encounters$().length > 1);

  constructor() {
    if (!this.matchId) {
      this.dialogRef.close();
      throw new Error('No match id given');
    }
    const destroyed = inject(DestroyRef);
    this.tournaments.streams
      .matchById(this.matchId)
      .pipe(takeUntilDestroyed(destroyed))
      .subscribe((match) => this.onMatch(match));
    this.tournaments.streams
      .matchById(this.matchId)
      .pipe(
        switchMap((match) => combineLatest([this.names.getStringFromIds(sideIds(match.entries[0] ?? null)), this.names.getStringFromIds(sideIds(match.entries[1] ?? null))])),
        takeUntilDestroyed(destroyed),
      )
      .subscribe((names) => this.names$.set(names));
    // Typing starts on the left side of the first set as soon as it is drawn.
    let focused = false;
    afterRenderEffect(() => {
      const first = this.pointRows()[0];
      if (focused || !first) return;
      focused = true;
      if (!this.host.contains(document.activeElement)) first.focusSide(0);
    });
  }

  /** Every change of the stored match starts the entry again from what is stored. */
  private onMatch(match: Match | undefined): void {
    if (!hasTwoSides(match)) {
      this.dialogRef.close();
      return;
    }
    // The stream also answers events that left the result as it was (bookkeeping of a save); those keep what is being entered.
    const { entries, encounters, state, stageId, groupId } = match;
    const stored = JSON.stringify({ entries, encounters, state, stageId, groupId });
    if (stored === this.lastStored) return;
    this.lastStored = stored;
    this.match$.set(match);
    const stage = this.tournaments.reader.stageById(match.stageId);
    const group = this.tournaments.reader.groupById(match.groupId);
    const options = { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>), ...(group.options as Partial<StageOptions>) };
    this.model = new ResultEntryModel(options, match.encounters);
    this.configurations.set([...this.model.configurations]);
    this.refusal.set(undefined);
    this.show();
  }

  private show(): void {
    this.encounters$.set(this.model!.encounters);
    this.matchResult$.set(this.model!.result());
  }

  setPoints(encounterIndex: number, setIndex: number, set: SetPair): void {
    this.model!.setPoints(encounterIndex, setIndex, set);
    this.refusal.set(undefined);
    this.show();
  }

  cancel(): void {
    this.dialogRef.close();
  }

  /** Enter on a button presses that button (a step of a picker, Cancel); anywhere else it saves. */
  onEnter(event: Event): void {
    if (enterPressesFocusedControl(event)) return;
    event.preventDefault();
    void this.save();
  }

  /**
   * Keys typed after the dialog was shown but before the focus reached it (the dialog draws its rows
   * once the match is known) are typed on the left side of the first set, so none is lost.
   */
  onKeyBeforeFocus(event: KeyboardEvent): void {
    const target = event.target;
    if (event.defaultPrevented || event.timeStamp < this.shownAt || !(target instanceof Element) || this.host.contains(target)) return;
    // Keys meant for another overlay (a menu, a toast) stay there; the dialog's own frame does not count.
    const pane = target.closest('.cdk-overlay-pane');
    if (pane && pane !== this.host.closest('.cdk-overlay-pane')) return;
    const first = this.pointRows()[0];
    if (!first) return;
    first.focusSide(0);
    if (event.key !== 'Enter') return first.onKey(event, 0);
    // The focus is still on what opened the dialog: Enter saves instead of pressing that again.
    event.preventDefault();
    void this.save();
  }

  /**
   * An incomplete result is stored and leaves the match unfinished, and the user is told so; for a
   * match already played it is refused, since its winner and points would no longer fit its sets.
   * A failing save keeps the dialog open; the error reaches the global error handler.
   */
  async save(): Promise<void> {
    const match = this.match$();
    const stored = match ? this.tournaments.reader.matchOrNullById(match._id) : undefined;
    if (!hasTwoSides(stored) || !this.model) {
      this.dialogRef.close();
      return;
    }
    const mode = this.tournaments.reader.groupById(stored.groupId).tournamentMode ?? this.tournaments.reader.stageById(stored.stageId).tournamentMode;
    const decision = this.model.decide(stored.state, !!getTournamentModeConfig(mode).drawAllowed);
    if (decision === 'refused') {
      this.refusal.set({ key: 'TOURNAMENT-RESULT_DIALOG-INCOMPLETE_PLAYED' });
      return;
    }
    // The manager refuses the same; said here beside the sets instead of as an error toast.
    if (typeof decision === 'object') {
      this.refusal.set({ key: ImpossibleResultError.KEY, params: decision.impossible });
      return;
    }
    await this.tournaments.manager.saveMatchResult(stored._id, this.model.toEncounters(), true);
    if (decision === 'incomplete') this.toasts.toast('TOURNAMENT-RESULT_DIALOG-SAVED_INCOMPLETE');
    this.dialogRef.close();
  }
}
