import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';

import { RoundNameComponent } from '../../../kit/atoms/round-name.component';
import { IconComponent } from '../../../kit/buttons';
import { SidebarAccordionComponent } from '../../../kit/widgets/sidebar-accordion.component';
import type { GroupStatistics, RoundStatistics, StageStatistics, TournamentStatisticsDocument } from '../../../management/statistics/tournament-statistics';
import { DateService } from '../../../shell/i18n';
import { injectTournaments } from '../../workspace-engine';
import { stagesByDiscipline } from './duration-groups';

type DurationKind = 'match' | 'round';

/** The expansion of stages and groups, remembered for the widget's life; everything starts collapsed. */
abstract class DurationWidget {
  private readonly dates = inject(DateService);
  protected abstract readonly kind: DurationKind;
  readonly statistics = toSignal(injectTournaments().statistics.statistics$, { initialValue: null });
  readonly disciplines = computed(() => stagesByDiscipline(this.statistics()?.stages ?? []));
  private readonly expandedStages = signal(new Set<string>());
  private readonly expandedGroups = signal(new Set<string>());

  readonly titleSuffix = computed(() => this.format(this.average(this.statistics())));

  average(level: Pick<TournamentStatisticsDocument, 'averageMatchDuration' | 'averageRoundDuration'> | null | undefined): number {
    if (!level) return 0;
    return this.kind === 'match' ? level.averageMatchDuration : level.averageRoundDuration;
  }

  /** A round shows its average match duration, or its own span once it has no match left. */
  roundValue(round: RoundStatistics): string {
    if (this.kind === 'match') return this.format(round.averageMatchDuration);
    return round.numMatchesLeft === 0 ? this.format(round.duration) : ' - ';
  }

  format(ms: number): string {
    return this.dates.formatDuration(ms);
  }

  toggleStageExpansion(stageId: string): void {
    this.expandedStages.update((set) => toggled(set, stageId));
  }

  isStageExpanded(stageId: string): boolean {
    return this.expandedStages().has(stageId);
  }

  toggleGroupExpansion(groupId: string): void {
    this.expandedGroups.update((set) => toggled(set, groupId));
  }

  isGroupExpanded(groupId: string): boolean {
    return this.expandedGroups().has(groupId);
  }

  trackStage = (stage: StageStatistics) => stage.stageId;
  trackGroup = (group: GroupStatistics) => group.groupId;
}

function toggled(set: ReadonlySet<string>, id: string): Set<string> {
  const next = new Set(set);
  if (!next.delete(id)) next.add(id);
  return next;
}

const TEMPLATE = `
  <pel-sidebar-accordion [headline]="headline" [titleSuffix]="titleSuffix()" [open]="false">
    <div class="widget-body">
      @for (part of disciplines(); track part.disciplineId) {
        @if (disciplines().length > 1) {
          <div class="discipline-heading">{{ part.name }}</div>
        }
        @for (stage of part.stages; track stage.stageId) {
          <button type="button" class="toggle stage-row" (click)="toggleStageExpansion(stage.stageId)">
            <pel-icon [icon]="isStageExpanded(stage.stageId) ? 'expand_more' : 'chevron_right'" />
            <span class="grow">{{ stage.name }}</span><span class="value">{{ format(average(stage)) }}</span>
          </button>
          @if (isStageExpanded(stage.stageId)) {
            @if (stage.groups.length > 1) {
              @for (group of stage.groups; track group.groupId) {
                <button type="button" class="toggle group-row indent-1" (click)="toggleGroupExpansion(group.groupId)">
                  <pel-icon [icon]="isGroupExpanded(group.groupId) ? 'expand_more' : 'chevron_right'" />
                  <span class="grow">{{ group.name }}</span><span class="value">{{ format(average(group)) }}</span>
                </button>
                @if (isGroupExpanded(group.groupId)) {
                  @for (round of group.rounds; track round.roundId) {
                    <div class="line round-row indent-2"><pel-round-name class="grow" [round]="round" /><span class="value">{{ roundValue(round) }}</span></div>
                  }
                }
              }
            } @else if (stage.groups.length === 1) {
              @for (round of stage.groups[0]!.rounds; track round.roundId) {
                <div class="line round-row indent-1"><pel-round-name class="grow" [round]="round" /><span class="value">{{ roundValue(round) }}</span></div>
              }
            }
          }
        }
      }
    </div>
  </pel-sidebar-accordion>
`;

/** Average match durations per stage, group and round. */
@Component({
  selector: 'app-match-duration-widget',
  imports: [IconComponent, RoundNameComponent, SidebarAccordionComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: TEMPLATE,
  styleUrl: './widgets.scss',
})
export class MatchDurationWidgetComponent extends DurationWidget {
  protected readonly kind = 'match';
  readonly headline = 'TOURNAMENT-MANAGER_HEADLINE-AVERAGE_MATCH_DURATION';
}

/** Average round durations per stage and group, and each finished round's own duration. */
@Component({
  selector: 'app-round-duration-widget',
  imports: [IconComponent, RoundNameComponent, SidebarAccordionComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: TEMPLATE,
  styleUrl: './widgets.scss',
})
export class RoundDurationWidgetComponent extends DurationWidget {
  protected readonly kind = 'round';
  readonly headline = 'TOURNAMENT-MANAGER_HEADLINE-AVERAGE_ROUND_DURATION';
}
