import { ChangeDetectionStrategy, Component, computed, ElementRef, inject, input, signal, viewChild } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { map, switchMap } from 'rxjs';

import { MatchResultComponent } from '../../kit/atoms/match-result.component';
import { ButtonComponent, IconButtonComponent, IconComponent, LinkButtonDirective } from '../../kit/buttons';
import { Logger } from '../../shell/logging';
import type { Match } from '../../store/records/entities';
import { EntryNameComponent } from '../entry-name/entry-name.component';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectTournaments } from '../workspace-engine';
import { matchStateEditable } from './match-state';

const SLIDE_MS = 250;

/** One match of a round card, with its result button and an action strip behind its right end. */
@Component({
  selector: 'app-match-row',
  imports: [
    ButtonComponent, EntryNameComponent, IconButtonComponent, IconComponent, LinkButtonDirective, MatchResultComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './match-row.component.html',
  styleUrl: './match-row.component.scss',
  host: {
    class: 'match-row',
    '[class]': 'match()?.state',
    '[class.last-row]': 'lastRow()',
  },
})
export class MatchRowComponent {
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);
  private readonly log = Logger.get('MatchRowComponent');

  readonly matchId = input.required<string>();
  readonly lastRow = input(false);

  readonly settingsOpen$ = signal(false);
  readonly settingsWidth$ = signal('');
  private sliding = false;
  private readonly strip = viewChild<ElementRef<HTMLElement>>('strip');

  private readonly matchId$ = toObservable(this.matchId);
  readonly match = toSignal(this.matchId$.pipe(switchMap((id) => this.tournaments.streams.matchById(id))));
  readonly courts = toSignal(
    this.matchId$.pipe(
      switchMap((id) => this.tournaments.streams.courtsByMatch(id)),
      map((courts) => courts.map((c) => c.name).join(',')),
    ),
    { initialValue: '' },
  );
  readonly disciplineId = computed(() => {
    const match = this.match();
    return match ? this.tournaments.reader.stageById(match.stageId).disciplineIds[0] : undefined;
  });
  readonly editable = computed(() => matchStateEditable(this.match()));
  readonly showCourt = computed(() => {
    const state = this.match()?.state;
    return (state === 'running' || state === 'planned') && this.courts() !== '';
  });

  openResult(): void {
    const match = this.match();
    if (!matchStateEditable(match)) return;
    openResultDialog(this.dialog, match!._id);
  }

  openSettings(): void {
    this.settingsOpen$.set(true);
    // Measured once the strip is on screen.
    setTimeout(() => {
      const strip = this.strip()?.nativeElement;
      if (strip && !this.sliding) this.shift(`translateX(-${strip.offsetWidth}px)`);
    });
  }

  closeSettings(): Promise<void> {
    this.shift('translateX(0px)');
    return new Promise((resolve) =>
      setTimeout(() => {
        this.settingsOpen$.set(false);
        resolve();
      }, SLIDE_MS),
    );
  }

  private shift(transform: string): void {
    setTimeout(() => {
      if (transform === this.settingsWidth$()) return;
      this.sliding = true;
      this.settingsWidth$.set(transform);
      setTimeout(() => (this.sliding = false), SLIDE_MS);
    });
  }

  pause(): Promise<void> {
    return this.afterClosing((match) => this.tournaments.manager.pauseMatch(match._id), 'pause');
  }

  resume(): Promise<void> {
    return this.afterClosing((match) => this.tournaments.manager.resumeMatch(match._id), 'resume');
  }

  reset(): Promise<void> {
    return this.afterClosing((match) => this.tournaments.manager.resetMatch(match._id), 'reset');
  }

  /** The row slides back first; a failing call is only logged, the row shows the match as stored. */
  private async afterClosing(action: (match: Match) => Promise<void>, name: string): Promise<void> {
    await this.closeSettings();
    const match = this.match();
    if (!match) return;
    try {
      await action(match);
    } catch (error) {
      this.log.error(`${name} of ${match._id} failed`, error);
    }
  }
}
