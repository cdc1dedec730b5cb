import { signal } from '@angular/core';

import { courtAssignmentId, generateId } from '../../store/records/ids';
import type { Court, CourtAssignment, CourtId, Discipline, DisciplineId, Group, TournamentId } from '../../store/records/entities';
import { distributeEvenly } from './distribute-evenly';

/** A tick of the grid with its changed flag. */
export interface Tick {
  _id: string;
  checked: boolean;
  changed: boolean;
}

export interface DisciplineTick extends Tick {
  groups: Tick[];
}

/** One court of the editor. */
export interface CourtRow {
  _id: CourtId;
  tournamentId: TournamentId;
  active: boolean;
  number: number;
  name: string;
  disciplines: DisciplineTick[];
  changed: { active: boolean; number: boolean; name: boolean };
}

/** A column of the tick grid: a discipline and a group position within it. */
export interface GridColumn {
  discipline: number;
  group: number;
}

/** What the editor works on: read when the page opens and after each save. */
export interface CourtsSnapshot {
  tournamentId: TournamentId;
  disciplines: Discipline[];
  groupsByDiscipline: Map<DisciplineId, Group[]>;
  courts: Court[];
  assignments: Map<CourtId, CourtAssignment>;
}

function setTick(tick: Tick, value: boolean): void {
  if (tick.checked === value) return;
  tick.checked = value;
  tick.changed = true;
}

/** The editable courts: rows with ticks per discipline and group, each control with its changed flag. */
export class CourtsForm {
  rows: CourtRow[] = [];
  showGroups = false;
  /** Once the organiser switched the group view, every save writes the assignments of all rows. */
  showGroupsTouched = false;
  private listChanged = false;
  private snapshot: CourtsSnapshot = {
    tournamentId: '', disciplines: [], groupsByDiscipline: new Map(), courts: [], assignments: new Map(),
  };
  /** Bumped on every edit, so that views reading the rows redraw. */
  readonly revision = signal(0);

  get disciplines(): Discipline[] {
    return this.snapshot.disciplines;
  }

  groupsOf(disciplineIndex: number): Group[] {
    const discipline = this.snapshot.disciplines[disciplineIndex];
    return discipline ? this.snapshot.groupsByDiscipline.get(discipline._id) ?? [] : [];
  }

  /** Some listed discipline has more than one group. */
  get hasGroups(): boolean {
    return this.snapshot.disciplines.some((_, d) => this.groupsOf(d).length > 1);
  }

  initForm(snapshot: CourtsSnapshot): void {
    this.snapshot = snapshot;
    if (this.hasGroups && !this.showGroups) this.showGroups = this.someCourtServesPartOfADiscipline();
    this.rebuild();
  }

  private someCourtServesPartOfADiscipline(): boolean {
    const assignments = [...this.snapshot.assignments.values()];
    return this.snapshot.disciplines.some((_, d) => {
      const groupIds = this.groupsOf(d).map((g) => g._id);
      return groupIds.length > 0 && assignments.some((a) => groupIds.some((id) => !a.groupIds.includes(id)));
    });
  }

  private rebuild(): void {
    this.rows = [];
    this.listChanged = false;
    for (const court of [...this.snapshot.courts].sort((a, b) => a.number - b.number)) {
      this.addCourt(court, this.snapshot.assignments.get(court._id));
    }
    this.touch();
  }

  reset(): void {
    if (!this.showGroups && this.hasGroups) this.showGroups = this.someCourtServesPartOfADiscipline();
    this.rebuild();
  }

  setShowGroups(value: boolean): void {
    this.showGroups = value;
    this.showGroupsTouched = true;
    this.touch();
  }

  /** The first number not carried by the row at its position fills a gap left by a removed court. */
  private firstFreeNumber(): number {
    const gap = this.rows.findIndex((row, index) => row.number !== index + 1);
    return gap === -1 ? this.rows.length + 1 : gap + 1;
  }

  addCourt(court?: Court, assignment?: CourtAssignment): CourtRow {
    const number = court?.number ?? this.firstFreeNumber();
    const unsaved = !court || !assignment;
    const disciplines = this.snapshot.disciplines.map((discipline, d) => ({
      _id: discipline._id,
      checked: assignment ? assignment.disciplineIds.includes(discipline._id) : true,
      changed: unsaved,
      groups: this.groupsOf(d).map((group) => ({
        _id: group._id,
        checked: assignment ? assignment.groupIds.includes(group._id) : true,
        changed: unsaved,
      })),
    }));
    const row: CourtRow = {
      _id: court?._id ?? generateId(),
      tournamentId: assignment?.tournamentId ?? this.snapshot.tournamentId,
      active: assignment?.active ?? true,
      number,
      name: court?.name ?? String(number),
      disciplines,
      changed: { active: unsaved, number: !court, name: !court },
    };
    this.rows.splice(number - 1, 0, row);
    if (!court) this.listChanged = true;
    this.touch();
    return row;
  }

  removeCourt(index: number): void {
    this.rows.splice(index, 1);
    this.listChanged = true;
    this.touch();
  }

  activateAll(): void {
    this.setActive(true);
  }

  deactivateAll(): void {
    this.setActive(false);
  }

  private setActive(value: boolean): void {
    for (const row of this.rows) this.setRowActive(row, value);
  }

  setRowActive(row: CourtRow, value: boolean): void {
    if (row.active === value) return;
    row.active = value;
    row.changed.active = true;
    this.touch();
  }

  /** The grid's columns: per group of a discipline with several groups in the group view, else per discipline. */
  columns(): GridColumn[] {
    return this.snapshot.disciplines.flatMap((_, d) => {
      const groups = this.groupsOf(d).length;
      return this.showGroups && groups > 1
        ? Array.from({ length: groups }, (_, g) => ({ discipline: d, group: g }))
        : [{ discipline: d, group: 0 }];
    });
  }

  selectByIndex(row: CourtRow, disciplineIndex: number, groupIndex: number, value: boolean): void {
    const discipline = row.disciplines[disciplineIndex];
    if (!discipline) return;
    setTick(discipline, value);
    const group = discipline.groups[groupIndex];
    if (group) setTick(group, value);
    this.touch();
  }

  isRowFullyTicked(row: CourtRow): boolean {
    return row.disciplines.every((d) => d.checked && (!this.showGroups || d.groups.every((g) => g.checked)));
  }

  selectRow(row: CourtRow, value = !this.isRowFullyTicked(row)): void {
    for (const discipline of row.disciplines) {
      setTick(discipline, value);
      discipline.groups.forEach((group) => setTick(group, value));
    }
    this.touch();
  }

  /** Whether the tick of a column is set in a row: the group's tick, or the discipline's where it has no such group. */
  isTicked(row: CourtRow, { discipline, group }: GridColumn): boolean {
    const tick = row.disciplines[discipline];
    return !!(tick?.groups[group] ?? tick)?.checked;
  }

  selectColumn(disciplineIndex: number, groupIndex: number): void {
    const column = { discipline: disciplineIndex, group: groupIndex };
    const value = !this.rows.every((row) => this.isTicked(row, column));
    for (const row of this.rows) this.selectByIndex(row, disciplineIndex, groupIndex, value);
    this.touch();
  }

  selectAll(value = !this.rows.every((row) => this.isRowFullyTicked(row))): void {
    for (const row of this.rows) this.selectRow(row, value);
  }

  /** Clears every tick, then gives each active court its even share of the columns. */
  distribute(): void {
    const columns = this.columns();
    const active = this.rows.filter((row) => row.active);
    this.selectAll(false);
    for (const { court, column } of distributeEvenly(active.length, columns.length)) {
      const target = columns[column]!;
      this.selectByIndex(active[court]!, target.discipline, target.group, true);
    }
  }

  isDirty(): boolean {
    return this.listChanged || this.rows.some((row) => isRowChanged(row));
  }

  getChangedCourts(): Pick<Court, '_id' | 'number' | 'name'>[] {
    return this.rows.filter((row) => row.changed.number || row.changed.name).map(({ _id, number, name }) => ({ _id, number, name }));
  }

  getChangedAssignments(): CourtAssignment[] {
    const rows = this.showGroupsTouched ? this.rows : this.rows.filter((row) => row.changed.active || ticksChanged(row));
    return rows.map((row) => this.assignmentOf(row));
  }

  private assignmentOf(row: CourtRow): CourtAssignment {
    const disciplineIds: DisciplineId[] = [];
    const groupIds: string[] = [];
    row.disciplines.forEach((tick) => {
      const byGroup = this.showGroups && tick.groups.length > 1;
      if (byGroup) {
        const ticked = tick.groups.filter((g) => g.checked).map((g) => g._id);
        if (ticked.length) disciplineIds.push(tick._id);
        groupIds.push(...ticked);
      } else if (tick.checked) {
        disciplineIds.push(tick._id);
        groupIds.push(...tick.groups.map((g) => g._id));
      }
    });
    return {
      _id: courtAssignmentId(row._id, this.snapshot.tournamentId),
      courtId: row._id,
      tournamentId: this.snapshot.tournamentId,
      active: row.active,
      disciplineIds,
      groupIds,
    } as CourtAssignment;
  }

  getRemovedCourts(): CourtId[] {
    const kept = new Set(this.rows.map((row) => row._id));
    return this.snapshot.courts.filter((court) => !kept.has(court._id)).map((court) => court._id);
  }

  private touch(): void {
    this.revision.update((n) => n + 1);
  }
}

function ticksChanged(row: CourtRow): boolean {
  return row.disciplines.some((d) => d.changed || d.groups.some((g) => g.changed));
}

function isRowChanged(row: CourtRow): boolean {
  return row.changed.active || row.changed.number || row.changed.name || ticksChanged(row);
}
