import type { Court, CourtAssignment, Discipline, Group } from '../../store/records/entities';
import { CourtsForm, type CourtsSnapshot } from './courts-form';
import { readCourtsSnapshot } from './courts-snapshot';
import { distributeEvenly } from './distribute-evenly';

const discipline = (id: string): Discipline => ({ _id: id, name: id, shortName: id.toUpperCase() }) as Discipline;
const group = (id: string, order: number): Group => ({ _id: id, order }) as Group;
const court = (number: number): Court => ({ _id: `court-${number}`, number, name: String(number) }) as Court;
const assignment = (courtNumber: number, fields: Partial<CourtAssignment> = {}): CourtAssignment =>
  ({ _id: `court-${courtNumber}_t`, courtId: `court-${courtNumber}`, tournamentId: 't', active: true, disciplineIds: [], groupIds: [], ...fields }) as CourtAssignment;

function snapshot(fields: Partial<CourtsSnapshot>): CourtsSnapshot {
  return { tournamentId: 't', disciplines: [], groupsByDiscipline: new Map(), courts: [], assignments: new Map(), ...fields };
}

/** Which columns each row has ticked, as text per row ("-" for none). */
function ticks(form: CourtsForm): string[] {
  const columns = form.columns();
  return form.rows.map((row) => columns.map((c, i) => (form.isTicked(row, c) ? String(i + 1) : '')).join('') || '-');
}

describe('distributing courts evenly', () => {
  it.each<[string, number, number, string]>([
    ['4 courts, 2 columns: two courts per column', 4, 2, '0:0 1:0 2:1 3:1'],
    ['5 courts, 2 columns: the first column gets one court fewer', 5, 2, '0:0 1:0 2:1 3:1 4:1'],
    ['7 courts, 3 columns: the first column gets one court more', 7, 3, '0:0 1:0 2:0 3:1 4:1 5:2 6:2'],
    ['2 courts, 5 columns: each court a run of columns', 2, 5, '0:0 0:1 1:2 1:3 1:4'],
    ['equal counts: one column per court', 3, 3, '0:0 1:1 2:2'],
    ['no active court: nothing', 0, 3, ''],
    ['no column: nothing', 3, 0, ''],
  ])('%s', (_case, courts, columns, expected) => {
    expect([...distributeEvenly(courts, columns)].map(({ court, column }) => `${court}:${column}`).join(' ')).toBe(expected);
  });

  it('ticks only active rows, in their order, after clearing every tick', () => {
    const form = new CourtsForm();
    const courts = [1, 2, 3, 4, 5, 6].map(court);
    const assignments = new Map(courts.map((c) => [c._id, assignment(c.number, { active: ![2, 5].includes(c.number), disciplineIds: ['a', 'b'] })]));
    form.initForm(snapshot({ disciplines: [discipline('a'), discipline('b')], courts, assignments }));
    form.distribute();
    expect(ticks(form)).toEqual(['1', '-', '1', '2', '-', '2']);
  });

  it('in the group view gives a discipline with several groups a column per group', () => {
    const form = new CourtsForm();
    const groupsByDiscipline = new Map([['a', [group('A', 0), group('B', 1), group('C', 2)]], ['b', [group('D', 0)]]]);
    form.initForm(snapshot({ disciplines: [discipline('a'), discipline('b')], groupsByDiscipline, courts: [court(1), court(2)] }));
    form.setShowGroups(true);
    form.distribute();
    expect(ticks(form)).toEqual(['12', '34']);
    // The second court serves group C of the first discipline and the whole second one.
    expect(form.getChangedAssignments().map((a) => a.groupIds)).toEqual([['A', 'B'], ['C', 'D']]);
  });

  it('with no active court clears every tick', () => {
    const form = new CourtsForm();
    form.initForm(snapshot({ disciplines: [discipline('a')], courts: [court(1)], assignments: new Map([['court-1', assignment(1, { active: false, disciplineIds: ['a'] })]]) }));
    form.distribute();
    expect(ticks(form)).toEqual(['-']);
  });
});

describe('the courts form', () => {
  it('fills the gap a removed court leaves and saves the new court, its assignment and the removal', () => {
    const form = new CourtsForm();
    const courts = [court(1), court(2), court(3)];
    const assignments = new Map(courts.map((c) => [c._id, assignment(c.number, { disciplineIds: ['a'] })]));
    form.initForm(snapshot({ disciplines: [discipline('a')], courts, assignments }));
    expect(form.isDirty()).toBe(false);
    form.removeCourt(1);
    const added = form.addCourt();
    expect(form.rows.map((r) => r.number)).toEqual([1, 2, 3]);
    expect(added._id).not.toBe('court-2');
    expect(form.getChangedCourts()).toEqual([{ _id: added._id, number: 2, name: '2' }]);
    expect(form.getChangedAssignments().map((a) => [a._id, a.disciplineIds])).toEqual([[`${added._id}_t`, ['a']]]);
    expect(form.getRemovedCourts()).toEqual(['court-2']);
  });

  it('opens already changed for a stored court without assignment', () => {
    const form = new CourtsForm();
    form.initForm(snapshot({ disciplines: [discipline('a')], courts: [court(1)] }));
    expect(form.isDirty()).toBe(true);
    expect(form.getChangedCourts()).toEqual([]);
    expect(form.getChangedAssignments()).toHaveLength(1);
  });

  it.each<[string, string[], string[], string[]]>([
    ['only group B ticked: the discipline and group B', ['a'], ['B'], ['a', 'B']],
    ['nothing ticked: the discipline is left out', [], [], []],
  ])('in the group view, %s', (_case, disciplineIds, groupIds, expected) => {
    const form = new CourtsForm();
    const groupsByDiscipline = new Map([['a', [group('A', 0), group('B', 1)]]]);
    form.initForm(snapshot({ disciplines: [discipline('a')], groupsByDiscipline, courts: [court(1)], assignments: new Map([['court-1', assignment(1, { disciplineIds, groupIds })]]) }));
    // The stored assignment serves part of the discipline, so the group view opens switched on.
    expect(form.showGroups).toBe(true);
    form.setRowActive(form.rows[0]!, false);
    const [saved] = form.getChangedAssignments();
    expect([...saved!.disciplineIds, ...saved!.groupIds]).toEqual(expected);
  });

  it('clears a column that is ticked in every row, the discipline tick included, and ticks any other', () => {
    const form = new CourtsForm();
    form.initForm(snapshot({ disciplines: [discipline('a'), discipline('b')], courts: [court(1), court(2)] }));
    form.selectColumn(0, 0);
    expect(ticks(form)).toEqual(['2', '2']);
    form.selectByIndex(form.rows[0]!, 0, 0, true);
    form.selectColumn(0, 0);
    form.selectColumn(0, 0);
    expect(ticks(form)).toEqual(['2', '2']);
  });
});

describe('the courts snapshot', () => {
  it('takes the groups from the same stage as the disciplines, never from a later cancelled one', () => {
    const stages = [
      { _id: 'poules', state: 'running', cancelled: false },
      { _id: 'elimination', state: 'cancelled', cancelled: true },
    ];
    const groups: Record<string, Group[]> = { poules: [group('P1', 0), group('P2', 1)], elimination: [group('E1', 0)] };
    const reader = {
      runningDisciplinesByTournament: () => [discipline('a')],
      latestStageByDiscipline: (_id: string, { includeCancelled = true } = {}) => stages.filter((s) => includeCancelled || !s.cancelled).at(-1)!,
      groupsByStage: (stageId: string) => groups[stageId]!,
      courtsByTournament: () => [],
      courtAssignmentsByTournament: () => new Map(),
    };
    const read = readCourtsSnapshot(reader as unknown as Parameters<typeof readCourtsSnapshot>[0], 't');
    expect(read.groupsByDiscipline.get('a')!.map((g) => g._id)).toEqual(['P1', 'P2']);
  });
});
