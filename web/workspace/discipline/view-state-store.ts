import { Injectable } from '@angular/core';

import type { Discipline, DisciplineId, GroupId, StageId, TournamentId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';

export type TreeViewState = 'tree' | 'list';

/** What the workspace remembers for the browser tab: last discipline, group and tree or list view. */
@Injectable({ providedIn: 'root' })
export class ViewStateStore {
  private readonly tournaments = injectTournaments();

  saveLastSelectedDiscipline(tournamentId: TournamentId, disciplineId: DisciplineId): void {
    sessionStorage.setItem(`lastDiscipline_${tournamentId}`, disciplineId);
  }

  /** The remembered discipline when it is among the given ones, else the first given one. */
  getLastSelectedDiscipline(tournamentId: TournamentId, disciplines: readonly Discipline[]): DisciplineId {
    const stored = sessionStorage.getItem(`lastDiscipline_${tournamentId}`);
    return disciplines.find((d) => d._id === stored)?._id ?? disciplines[0]!._id;
  }

  saveLastSelectedGroup(disciplineId: DisciplineId, stageId: StageId, groupId: GroupId | undefined): void {
    const key = `lastSelectedGroup_${disciplineId}_${stageId}`;
    if (groupId) sessionStorage.setItem(key, groupId);
    else sessionStorage.removeItem(key);
  }

  /** The remembered group while it is still one of the stage's groups, else the first group. */
  getLastSelectedGroup(disciplineId: DisciplineId, stageId: StageId): GroupId | undefined {
    const stored = sessionStorage.getItem(`lastSelectedGroup_${disciplineId}_${stageId}`);
    const groups = this.tournaments.reader.groupsByStage(stageId);
    return groups.find((g) => g._id === stored)?._id ?? groups[0]?._id;
  }

  saveTreeViewState(disciplineId: DisciplineId, stageId: StageId, view: TreeViewState): void {
    sessionStorage.setItem(`treeViewState_${disciplineId}_${stageId}`, view);
  }

  getTreeViewState(disciplineId: DisciplineId, stageId: StageId, isBracket: boolean): TreeViewState {
    const stored = sessionStorage.getItem(`treeViewState_${disciplineId}_${stageId}`);
    if (stored === 'tree' || stored === 'list') return stored;
    return isBracket ? 'tree' : 'list';
  }
}
