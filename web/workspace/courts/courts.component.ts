import { ChangeDetectionStrategy, Component, computed, ElementRef, inject, signal, viewChild } from '@angular/core';
import { MatCheckbox } from '@angular/material/checkbox';
import { MatSlideToggle } from '@angular/material/slide-toggle';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent, IconButtonComponent } from '../../kit/buttons';
import { NumberDropdownButtonComponent } from '../../kit/buttons/number-dropdown-button.component';
import { CardComponent } from '../../kit/dialogs/card.component';
import { FormAreaComponent } from '../../kit/forms/form-area.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { TournamentOverflowMenuComponent } from '../tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../workspace-engine';
import { CourtsForm, type CourtRow, type GridColumn } from './courts-form';
import { readCourtsSnapshot } from './courts-snapshot';
import type { SavablePage } from './unsaved-changes.guard';

/** A heading of the tick grid, with the discipline label shown above the first group of a discipline. */
interface ColumnHeading extends GridColumn {
  label: string;
  disciplineLabel?: string;
  firstOfDiscipline: boolean;
}

/** The tournament's courts and which disciplines and groups each of them serves. */
@Component({
  selector: 'app-courts',
  imports: [
    ButtonComponent, CardComponent, FormAreaComponent, HeaderActionsComponent, HeaderComponent, IconButtonComponent, MatCheckbox,
    MatSlideToggle, NumberDropdownButtonComponent, TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './courts.component.html',
  styleUrl: './courts.component.scss',
})
export class CourtsComponent implements SavablePage {
  private readonly tournaments = injectTournaments();
  private readonly snackbar = inject(SnackbarService);
  private readonly log = Logger.get('CourtsComponent');
  private readonly card = viewChild('rowsCard', { read: ElementRef });

  readonly form = new CourtsForm();
  readonly multiDiscipline = signal(false);

  /** Everything the template shows, recomputed on each edit of the form. */
  readonly view = computed(() => {
    this.form.revision();
    const form = this.form;
    const disciplines = form.disciplines;
    // A multi-discipline tournament has a tick column per discipline even while it lists only one,
    // so that its select-all line always has columns to select.
    const showTicks = form.showGroups || this.multiDiscipline();
    return {
      rows: [...form.rows],
      showGroups: form.showGroups,
      showTicks,
      hasGroups: disciplines.some((_, d) => form.groupsOf(d).length > 0),
      columns: showTicks ? this.headings() : [],
      twoLineHeader: form.showGroups && this.multiDiscipline(),
      selectAllLine: form.showGroups || (form.rows.length > 0 && this.multiDiscipline()),
    };
  });

  constructor() {
    this.initForm();
  }

  private headings(): ColumnHeading[] {
    const form = this.form;
    return form.columns().map((column) => {
      const discipline = form.disciplines[column.discipline]!;
      const groups = form.groupsOf(column.discipline);
      const byGroup = form.showGroups && groups.length > 1;
      const label = byGroup
        ? String(groups[column.group]!.order + 1)
        : form.showGroups ? ` [${discipline.shortName}] ` : `[${discipline.shortName}]`;
      return {
        ...column,
        label,
        firstOfDiscipline: column.group === 0,
        disciplineLabel: byGroup && column.group === 0 ? ` [${discipline.shortName}] ` : undefined,
      };
    });
  }

  private initForm(): void {
    const tournamentId = this.tournaments.tournamentId();
    const reader = this.tournaments.reader;
    this.multiDiscipline.set(!!reader.tournamentById(tournamentId).options?.multiDisciplineTournament);
    this.form.initForm(readCourtsSnapshot(reader, tournamentId));
  }

  private logged(action: string): void {
    this.log.info(action);
  }

  addCourt(count: number): void {
    this.logged(`addCourt(${count})`);
    for (let i = 0; i < count; i++) this.form.addCourt();
    setTimeout(() => {
      const element = this.card()?.nativeElement.querySelector('.rows') as HTMLElement | null;
      element?.scrollTo({ top: element.scrollHeight });
    }, 10);
  }

  activateAll(): void {
    this.logged('activateAll()');
    this.form.activateAll();
  }

  deactivateAll(): void {
    this.logged('deactivateAll()');
    this.form.deactivateAll();
  }

  autoDistribute(): void {
    this.logged('autoDistribute()');
    this.form.distribute();
  }

  assignAllCourts(): void {
    this.logged('assignAllCourts()');
    this.form.selectAll(true);
  }

  unassignAllCourts(): void {
    this.logged('unassignAllCourts()');
    this.form.selectAll(false);
  }

  selectRow(index: number): void {
    this.logged(`selectRow(${index})`);
    this.form.selectRow(this.form.rows[index]!);
  }

  selectColumn(disciplineIndex: number, groupIndex: number): void {
    this.logged(`selectColumn(${disciplineIndex}, ${groupIndex})`);
    this.form.selectColumn(disciplineIndex, groupIndex);
  }

  selectAll(): void {
    this.logged('selectAll()');
    this.form.selectAll();
  }

  removeCourt(index: number): void {
    this.logged(`removeCourt(${index})`);
    this.form.removeCourt(index);
  }

  toggleTick(row: CourtRow, column: GridColumn, value: boolean): void {
    this.form.selectByIndex(row, column.discipline, column.group, value);
  }

  isTicked(row: CourtRow, column: GridColumn): boolean {
    return this.form.isTicked(row, column);
  }

  reset(): void {
    this.logged('reset()');
    this.form.reset();
  }

  isDirty(): boolean {
    return this.form.isDirty();
  }

  /** Courts first, so that a new court exists before its assignment is written; failures reach the global handler. */
  async save(): Promise<boolean> {
    this.logged('save()');
    const manager = this.tournaments.manager;
    await manager.saveCourts(this.form.getChangedCourts());
    await manager.saveCourtAssignments(this.form.getChangedAssignments());
    await manager.removeCourts(this.form.getRemovedCourts());
    this.initForm();
    this.snackbar.toast('TOURNAMENT-SNACKBAR-COURTS_SAVED');
    return true;
  }
}
