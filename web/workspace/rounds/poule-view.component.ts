import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { catchError, combineLatest, of, switchMap } from 'rxjs';

import type { Match } from '../../store/records/entities';
import { eliminationBoxHeight } from '../elimination/layout/elimination-tree-options';
import { DEFAULT_POULE_BRACKET_OPTIONS, type PouleBracketOptions } from '../elimination/poule-bracket/poule-bracket-layout';
import { PouleBracketComponent } from '../elimination/poule-bracket/poule-bracket.component';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectTournaments } from '../workspace-engine';

/** The poule bracket of one group; a click on a match opens its result dialog. */
@Component({
  selector: 'app-poule-view',
  imports: [PouleBracketComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (matches().length) {
      <pel-poule-bracket [matches]="matches()" [options]="options()" [quickEntry]="quickEntry()" (matchClicked)="openResult($event)" />
    }
  `,
  styles: `:host { display: block; overflow: auto; max-width: 100vw; }`,
})
export class PouleViewComponent {
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);
  readonly groupId = input.required<string>();

  private readonly group = toSignal(toObservable(this.groupId).pipe(switchMap((id) => this.tournaments.streams.groupById(id))));
  readonly options = computed<PouleBracketOptions>(() => ({
    ...DEFAULT_POULE_BRACKET_OPTIONS,
    boxHeight: eliminationBoxHeight(this.group()?.options?.['numPlayersPerTeam'] as number | undefined),
  }));
  readonly quickEntry = computed(() => {
    const configurations = this.group()?.options?.['matchConfigurations'] as { quickEntry?: boolean }[] | undefined;
    return !!configurations?.[0]?.quickEntry;
  });
  /** Every round of the group with its live matches. */
  readonly matches = toSignal(
    toObservable(this.groupId).pipe(
      switchMap((groupId) => this.tournaments.streams.roundIdsByGroup(groupId)),
      switchMap((roundIds) => (roundIds.length ? combineLatest(roundIds.map((id) => this.tournaments.streams.matchesByRound(id))) : of([]))),
      catchError((error: unknown) => {
        console.error(error);
        return of([] as Match[][]);
      }),
    ),
    { initialValue: [] as Match[][] },
  );

  openResult(matchId: string): void {
    openResultDialog(this.dialog, matchId);
  }
}
