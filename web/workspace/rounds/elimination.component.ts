import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { catchError, map, of, switchMap } from 'rxjs';

import type { Match } from '../../store/records/entities';
import { eliminationBoxHeight, type EliminationTreeOptionsInit } from '../elimination/layout/elimination-tree-options';
import { EliminationTreeComponent } from '../elimination/tree';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectTournaments } from '../workspace-engine';

/** The bracket of one elimination group; a click on a match opens its result dialog. */
@Component({
  selector: 'app-elimination',
  imports: [EliminationTreeComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (matches(); as matches) {
      <pel-elimination-tree [matches]="matches" [options]="options()" [quickEntry]="quickEntry()" (matchClicked)="openResult($event)" />
    }
  `,
  styles: `:host { display: block; overflow: auto; max-width: 100vw; }`,
})
export class EliminationComponent {
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);
  readonly disciplineId = input<string>();
  readonly groupId = input.required<string>();

  private readonly group = computed(() => this.tournaments.reader.groupById(this.groupId()));
  readonly options = computed<EliminationTreeOptionsInit>(() => {
    const group = this.group();
    const stage = this.tournaments.reader.stageById(group.stageId);
    const mode = group.tournamentMode ?? stage.tournamentMode;
    const option = (key: string) => group.options?.[key] ?? stage.options?.[key];
    return {
      boxWidth: 248, columnGap: 81, labelGap: 10, labelHeight: 24, paddingTopBottom: 10, paddingLeftRight: 64, rowGap: 8, pairGap: 16,
      showLoserBracket: true, showWinnerBracket: true, labelTopPosition: true, showLabels: true, fixedWidth: false, clickEnabled: true,
      centered: false, showUnannouncedCourts: true,
      boxHeight: eliminationBoxHeight(option('numPlayersPerTeam') as number | undefined),
      doubleElimination: mode === 'double_elimination',
      directPlayoffs: mode === 'direct_playoffs',
      thirdPlaceMatch: !!option('eliminationThirdPlace'),
    };
  });
  readonly quickEntry = computed(() => {
    const configurations = this.group().options?.['matchConfigurations'] as { quickEntry?: boolean }[] | undefined;
    return !!configurations?.[0]?.quickEntry;
  });
  /** The group's rounds, each with its matches; re-read only when the rounds change. */
  readonly matches = toSignal(
    toObservable(this.groupId).pipe(
      switchMap((groupId) => this.tournaments.streams.roundIdsByGroup(groupId)),
      map((roundIds) => roundIds.map((id) => this.tournaments.reader.matchesByRound(id))),
      catchError((error: unknown) => {
        console.error(error);
        return of([] as Match[][]);
      }),
    ),
  );

  openResult(matchId: string): void {
    openResultDialog(this.dialog, matchId);
  }
}
