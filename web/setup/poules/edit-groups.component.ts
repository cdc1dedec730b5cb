import { CdkDrag, CdkDropList, CdkDropListGroup, type CdkDragDrop } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, computed, input, signal } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { catchError, of, switchMap } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { CardComponent, CounterHeadlineComponent } from '../../kit/dialogs';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { InvalidPoulesEntryCountError } from '../../modes/core';
import { isValidPoulesEntryCount, PoulesService } from '../../modes/poules';
import { getTournamentModeConfig } from '../../modes/registry';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../setup-engine';
import { DragableEntryListItemComponent } from './dragable-entry-list-item.component';
import { GroupFiller } from './group-filler';
import { dropOnList, saveList, SUBSTITUTES, type DropListData } from './group-lists';
import { GroupComponent } from './group.component';

/** The groups of a stage in group creation; every change is written at once. */
@Component({
  selector: 'app-edit-groups',
  imports: [
    ButtonComponent, CardComponent, CdkDrag, CdkDropList, CdkDropListGroup, CounterHeadlineComponent, DragableEntryListItemComponent, GroupComponent,
    HeaderActionsComponent, HeaderComponent, TournamentOverflowMenuComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './edit-groups.component.html',
  styleUrl: './edit-groups.component.scss',
})
export class EditGroupsComponent {
  readonly tournamentId = input.required<string>();
  readonly disciplineId = input.required<string>();
  readonly stageId = input.required<string>();

  private readonly tournaments = injectTournaments();
  readonly entries = toSignal(
    toObservable(this.disciplineId).pipe(
      switchMap((id) => this.tournaments.streams.entriesWithoutGroup(id)),
      catchError((error: unknown) => {
        console.error(error);
        return of([] as string[]);
      }),
    ),
  );
  readonly groups = toSignal(toObservable(this.disciplineId).pipe(switchMap((id) => this.tournaments.streams.groupsByDiscipline(id))));
  readonly allGroupsEmpty = computed(() => {
    this.entries();
    return this.tournaments.reader.allGroupsEmpty(this.disciplineId());
  });
  readonly isPoules = computed(() => !!getTournamentModeConfig(this.tournaments.reader.stageById(this.stageId()).tournamentMode).pouleBracket);
  readonly seedNumbers = computed(() => {
    this.entries();
    if (!this.isPoules()) return undefined;
    const ids = this.tournaments.reader.entryIdsByDiscipline(this.disciplineId());
    return Object.fromEntries(ids.map((id, index) => [id, index + 1]));
  });
  readonly substitutes = computed<DropListData>(() => ({ source: SUBSTITUTES, list: this.entries() ?? [] }));
  readonly isScrolled = signal(false);

  onScroll(event: Event): void {
    this.isScrolled.set((event.target as HTMLElement).scrollTop > 10);
  }

  nextFreePouleName(): string {
    const taken = new Set(this.tournaments.reader.groupsByDisciplines([this.disciplineId()]).map((group) => group.name));
    let index = 0;
    while (taken.has(PoulesService.pouleName(index))) index++;
    return PoulesService.pouleName(index);
  }

  async addGroup(): Promise<void> {
    if (this.isPoules()) await this.tournaments.manager.addGroup(this.disciplineId(), this.stageId(), this.nextFreePouleName());
    else await this.tournaments.manager.addGroup(this.disciplineId());
  }

  private groupLists(): { id: string; list: string[] }[] {
    return this.tournaments.reader
      .groupsByDisciplines([this.disciplineId()])
      .map((group) => ({ id: group._id, list: this.tournaments.reader.entryIdsByGroup(group._id, { includeDeactivated: true }) }));
  }

  private async saveGroups(groups: { id: string; list: string[] }[]): Promise<void> {
    for (const group of groups) await saveList(this.tournaments, this.stageId(), { source: group.id, list: group.list });
  }

  async distributeEntries(): Promise<void> {
    if (this.isPoules()) return this.distributePoules();
    const pool = [...(this.entries() ?? [])];
    const groups = this.groupLists();
    GroupFiller.addOrderedTeamsToGroups(pool, groups.map((group) => group.list));
    await this.saveGroups(groups);
  }

  async distributePoules(): Promise<void> {
    const { manager, reader } = this.tournaments;
    const entries = reader.entryIdsByDiscipline(this.disciplineId());
    if (!isValidPoulesEntryCount(entries.length)) throw new InvalidPoulesEntryCountError(entries.length);
    const poules = PoulesService.snakeDistribution(entries);
    for (let index = reader.groupsByStage(this.stageId()).length; index < poules.length; index++)
      await manager.addGroup(this.disciplineId(), this.stageId(), PoulesService.pouleName(index));
    const groups = reader.groupsByDisciplines([this.disciplineId()]);
    for (const [index, poule] of poules.entries()) await manager.assignEntriesToGroup(poule, this.stageId(), groups[index]!._id);
  }

  async shuffle(): Promise<void> {
    const groups = this.groupLists();
    GroupFiller.shuffleGroups(groups.map((group) => group.list));
    await this.saveGroups(groups);
  }

  async clearGroups(): Promise<void> {
    await this.tournaments.manager.assignEntriesToGroup(this.tournaments.reader.entryIdsByDiscipline(this.disciplineId()), this.stageId());
  }

  drop(event: CdkDragDrop<DropListData>): Promise<void> {
    return dropOnList(this.tournaments, this.stageId(), event);
  }

  startDiscipline(): Promise<void> {
    return this.tournaments.finishGroupCreation(this.stageId());
  }
}
