import { ChangeDetectionStrategy, Component, computed, inject, input, linkedSignal } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import type { Observable } from 'rxjs';
import { map, switchMap } from 'rxjs';

import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import type { StandingsConfig } from '../../modes/core';
import { AbstractTournamentService } from '../../shell/engine';
import type { Group } from '../../store/records/entities';
import { isEliminationMode } from '../../modes/registry';
import { GroupNameComponent } from './group-name.component';
import { TournamentStandingsTableComponent } from './tournament-standings-table.component';

/** The current group: kept while it is still there, else the first one. */
function keptGroup(groups: readonly Group[], current: string | undefined): string | undefined {
  return groups.some((group) => group._id === current) ? current : groups[0]?._id;
}

/** The standings card of a stage on the discipline page: one tab per group. */
@Component({
  selector: 'app-standings-table',
  imports: [GroupNameComponent, TabsComponent, TabComponent, TournamentStandingsTableComponent],
  template: `
    @if (groups().length > 1) {
      <pel-tabs [selectedIndex]="currentIndex()" (selectedIndexChange)="choose($event)">
        @for (group of groups(); track group._id) {
          @if (treesNamed()) {
            <pel-tab><pel-group-name [group]="group" /></pel-tab>
          } @else {
            <pel-tab>{{ group.order + 1 }}</pel-tab>
          }
        }
      </pel-tabs>
    }
    @if (currentGroup(); as groupId) {
      <pel-tournament-standings-table [groupId]="groupId" [stageId]="stageId()" [config]="config()" [sort]="sort()" [noBorder]="true" [virtualRows]="true" />
    }
  `,
  styles: `
    :host { display: flex; flex-direction: column; min-height: 0; }
    pel-tournament-standings-table { flex: 1 1 auto; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class StandingsTableComponent {
  private readonly tournaments = inject(AbstractTournamentService);

  readonly stageId = input.required<string>();
  readonly config = input<Observable<StandingsConfig>>();
  readonly sort = input(false);

  readonly groups = toSignal(
    toObservable(this.stageId).pipe(
      switchMap((id) => this.tournaments.streams.groupsByStage(id)),
      map((groups) => [...groups].sort((a, b) => a.order - b.order)),
    ),
    { initialValue: [] as Group[] },
  );
  readonly currentGroup = linkedSignal<readonly Group[], string | undefined>({
    source: this.groups,
    computation: (groups, previous) => keptGroup(groups, previous?.value),
  });
  /** The trees of a knock-out stage place from different first places: each tab names its tree. */
  readonly treesNamed = computed(() => {
    const stage = this.tournaments.reader.stageOrNullById(this.stageId());
    return !!stage && isEliminationMode(stage.tournamentMode) && this.groups().every((group) => !!group.name);
  });
  readonly currentIndex = computed(() => Math.max(0, this.groups().findIndex((group) => group._id === this.currentGroup())));

  choose(index: number): void {
    this.currentGroup.set(this.groups()[index]?._id);
  }
}
