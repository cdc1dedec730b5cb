import { CdkVirtualForOf, CdkVirtualScrollViewport } from '@angular/cdk/scrolling';
import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { combineLatest, map, of, switchMap, type Observable } from 'rxjs';

import { CardComponent } from '../../kit/dialogs';
import { ScrollbarComponent } from '../../kit/widgets/scrollbar.component';
import { RowHeightsDirective } from '../../kit/widgets/scrollbar-virtual';
import { getTournamentModeConfig } from '../../modes/registry';
import type { MatchId, RoundId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { RoundListItemComponent } from './round-list-item.component';
import { MatchRowComponent } from './match-row.component';

/** Fixed heights of the list's lines (see the header's and the row's styles); a card ends with a gap. */
const ROUND_HEADER_PX = 35;
const MATCH_ROW_PX = 50;
const CARD_GAP_PX = 16;

/** One line of the list: a round card's header, or one of its match rows. */
export type RoundListLine =
  | { kind: 'round'; key: string; roundIds: RoundId[]; isLast: boolean; empty: boolean }
  | { kind: 'match'; key: string; matchId: MatchId; lastRow: boolean };

/**
 * The round rows of one stage, one card per row, the newest marked. The cards' headers and match
 * rows are lines of one virtual list: only the lines on screen are drawn, each a fixed height.
 */
@Component({
  selector: 'app-round-list',
  imports: [CardComponent, CdkVirtualForOf, CdkVirtualScrollViewport, MatchRowComponent, RoundListItemComponent, RowHeightsDirective, ScrollbarComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-card class="round-list-card scroll">
      <pel-scrollbar>
        <cdk-virtual-scroll-viewport [pelRowHeights]="heights()">
          <ng-container *cdkVirtualFor="let line of lines(); trackBy: lineKey">
            @if (line.kind === 'round') {
              <app-round-list-item
                [class.empty]="line.empty"
                [roundIds]="line.roundIds"
                [isLast]="line.isLast"
                [removeLastRoundAllowed]="!!config().removeLastRoundAllowed"
                (removeLastRound)="removeLastRound()"
              />
            } @else {
              <app-match-row [matchId]="line.matchId" [lastRow]="line.lastRow" />
            }
          </ng-container>
        </cdk-virtual-scroll-viewport>
      </pel-scrollbar>
    </pel-card>
  `,
  styles: `
    :host { display: block; flex: 1; min-height: 0; }
    .round-list-card { height: 100%; }
    // As wide as the list, not as its longest row: a long side is shortened rather than cut off.
    cdk-virtual-scroll-viewport ::ng-deep .cdk-virtual-scroll-content-wrapper { right: 0; }
    app-round-list-item.empty, app-match-row.last-row { margin-bottom: ${CARD_GAP_PX}px; }
  `,
})
export class RoundListComponent {
  private readonly tournaments = injectTournaments();
  readonly stageId = input.required<string>();

  private readonly stage = toSignal(toObservable(this.stageId).pipe(switchMap((id) => this.tournaments.streams.stageById(id))));
  readonly config = computed(() => getTournamentModeConfig(this.stage()?.tournamentMode ?? 'round_robin'));

  readonly rows = toSignal(
    toObservable(this.stageId).pipe(
      switchMap((id) => combineLatest([this.tournaments.streams.stageById(id), this.tournaments.streams.roundIdsByStage(id)])),
      map(([stage, rows]) => {
        const config = getTournamentModeConfig(stage.tournamentMode);
        if (!config.extraThirdPlaceMatch) return rows;
        return dropThirdPlaceRows(rows, (roundId) => this.thirdPlaceOfGroup(roundId));
      }),
    ),
    { initialValue: [] as RoundId[][] },
  );

  /** Every card's match ids, in the cards' order; a card's list changes only when matches come, go or are skipped. */
  private readonly matchIds = toSignal(
    toObservable(this.rows).pipe(switchMap((rows) => (rows.length ? combineLatest(rows.map((row) => this.matchIdsOfRow(row))) : of([])))),
    { initialValue: [] as MatchId[][] },
  );

  readonly lines = computed(() => {
    const rows = this.rows();
    const matchIds = this.matchIds();
    if (matchIds.length !== rows.length) return [];
    return roundListLines(rows, matchIds, { reverseRoundOrder: !!this.config().reverseRoundOrder });
  });
  readonly heights = computed(() => this.lines().map(lineHeight));

  protected readonly lineKey = (_index: number, line: RoundListLine) => line.key;

  /** The live match ids of every round of the row without skipped ones, interleaved in row order. */
  private matchIdsOfRow(row: RoundId[]): Observable<MatchId[]> {
    if (!row.length) return of([]);
    return combineLatest(row.map((id) => this.tournaments.streams.matchIdsByRound(id, { includeSkipped: false }))).pipe(map(interleave));
  }

  /** Whether the tree of the round plays for third place; the tree's own option wins over the stage's. */
  private thirdPlaceOfGroup(roundId: RoundId): boolean {
    const round = this.tournaments.reader.roundById(roundId);
    const group = this.tournaments.reader.groupById(round.groupId);
    const stage = this.tournaments.reader.stageById(round.stageId);
    return !!(group.options?.['eliminationThirdPlace'] ?? stage.options?.['eliminationThirdPlace']);
  }

  /** Failures reach the global error handler. */
  removeLastRound(): Promise<void> {
    return this.tournaments.manager.removeLastRound(this.stageId());
  }
}

/**
 * The list's lines: per round row its card header, then its match rows. `isLast` marks the newest
 * round: the last row, or the first when the mode lists rounds newest first.
 */
export function roundListLines(rows: readonly RoundId[][], matchIds: readonly MatchId[][], { reverseRoundOrder }: { reverseRoundOrder: boolean }): RoundListLine[] {
  const lines: RoundListLine[] = [];
  rows.forEach((roundIds, at) => {
    if (!roundIds.length) return;
    const ids = matchIds[at] ?? [];
    const isLast = reverseRoundOrder ? at === 0 : at === rows.length - 1;
    lines.push({ kind: 'round', key: `round:${roundIds.join(',')}`, roundIds, isLast, empty: !ids.length });
    ids.forEach((matchId, index) => lines.push({ kind: 'match', key: `match:${matchId}`, matchId, lastRow: index === ids.length - 1 }));
  });
  return lines;
}

function lineHeight(line: RoundListLine): number {
  if (line.kind === 'round') return ROUND_HEADER_PX + (line.empty ? CARD_GAP_PX : 0);
  return MATCH_ROW_PX + (line.lastRow ? CARD_GAP_PX : 0);
}

/** The first of every list, then the second of every list, and so on. */
export function interleave<T>(lists: readonly (readonly T[])[]): T[] {
  const longest = Math.max(0, ...lists.map((l) => l.length));
  const result: T[] = [];
  for (let i = 0; i < longest; i++) for (const list of lists) if (i < list.length) result.push(list[i]!);
  return result;
}

/**
 * The third-place round is the row before the last; it is dropped for the trees that play none,
 * and never from a bracket of one row (its only row is the final).
 */
export function dropThirdPlaceRows(rows: RoundId[][], playsThirdPlace: (roundId: RoundId) => boolean): RoundId[][] {
  if (rows.length < 2) return rows;
  const at = rows.length - 2;
  const kept = rows[at]!.filter(playsThirdPlace);
  if (kept.length === rows[at]!.length) return rows;
  const result = [...rows];
  if (kept.length) result[at] = kept;
  else result.splice(at, 1);
  return result;
}
