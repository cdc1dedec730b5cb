import { ManagerFixture, players } from '../group-manager/manager-fixture';
import { QUALIFICATION_GROUP_NAME, StageManager } from './stage-manager';

async function plannedStage(mode: 'round_robin' | 'swiss', entryIds: string[], groups: string[] = []) {
  const t = await ManagerFixture.create();
  const stage = await t.stage(mode, entryIds);
  const stages = new StageManager(t.persistence, stage._id);
  for (const name of groups) await stages.addGroup(name, undefined, mode);
  return { t, stage, stages, state: () => t.reader.stageById(stage._id).state, groups: () => t.reader.groupsByStage(stage._id) };
}

describe('StageManager start', () => {
  it('stops a stage of a mode with groups at group creation, then starts its groups', async () => {
    const { t, stages, state, groups } = await plannedStage('round_robin', ['a', 'b', 'c', 'd']);
    expect((await stages.start()).state).toBe('group-creation');
    expect(groups()).toEqual([]);
    const started = await stages.start();
    expect(started.state).toBe('running');
    expect(state()).toBe('running');
    expect(groups().map((g) => [g.name, g.state])).toEqual([[QUALIFICATION_GROUP_NAME, 'running']]);
    expect(t.matches(groups()[0]!._id).length).toBeGreaterThan(0);
  });

  it('puts every unassigned entry of the stage into one qualification group in check-in order', async () => {
    const { t, stage, stages, groups } = await plannedStage('swiss', ['c', 'a', 'b']);
    // An entry of a later stage of the same discipline stays where it is.
    const later = await t.stage('swiss', []);
    await t.writer.addEntriesToDiscipline(players('z'), t.tournamentId, t.disciplineId, later._id);
    await stages.start();
    const [group] = groups();
    expect(group!.name).toBe(QUALIFICATION_GROUP_NAME);
    expect(t.reader.entryIdsByGroup(group!._id)).toEqual(['c', 'a', 'b']);
    const late = t.reader.assignmentsByDiscipline(t.disciplineId).find((a) => a.entryId === 'z');
    expect([late?.stageId, late?.groupId]).toEqual([later._id, undefined]);
    expect(t.reader.stageById(stage._id).state).toBe('running');
  });

  it('writes nothing when the stage already runs', async () => {
    const { t, stages } = await plannedStage('swiss', ['a', 'b', 'c', 'd']);
    await stages.start();
    t.storedChanges();
    await stages.start();
    expect(t.storedChanges()).toEqual([]);
  });
});

describe('StageManager ending, resuming and unpreparing', () => {
  it('cancels a planned stage with its groups and resumes both to planned', async () => {
    const { stages, state, groups } = await plannedStage('round_robin', [], ['A', 'B']);
    await stages.endStage();
    expect([state(), ...groups().map((g) => g.state)]).toEqual(['cancelled', 'cancelled', 'cancelled']);
    await stages.resumeStage();
    expect([state(), ...groups().map((g) => g.state)]).toEqual(['planned', 'planned', 'planned']);
  });

  it('finishes a running stage and resumes it running', async () => {
    const { stages, state, groups } = await plannedStage('swiss', ['a', 'b', 'c', 'd']);
    await stages.start();
    await stages.endStage();
    expect([state(), groups()[0]!.state]).toEqual(['finished', 'finished']);
    await stages.resumeStage();
    expect([state(), groups()[0]!.state]).toEqual(['running', 'running']);
  });

  it('deletes the only group when unpreparing, but keeps several groups empty and planned', async () => {
    const single = await plannedStage('swiss', ['a', 'b', 'c', 'd']);
    await single.stages.start();
    await single.stages.unprepare();
    expect(single.groups()).toEqual([]);
    expect(single.state()).toBe('planned');
    expect(single.t.reader.entriesWithoutGroup([single.t.disciplineId])).toEqual(['a', 'b', 'c', 'd']);

    const three = await plannedStage('round_robin', [], ['A', 'B', 'C']);
    for (const [i, group] of three.groups().entries()) {
      const ids = [`${i}a`, `${i}b`, `${i}c`];
      await three.t.writer.addEntriesToDiscipline(players(...ids), three.t.tournamentId, three.t.disciplineId, three.stage._id, group._id);
    }
    await three.stages.start();
    await three.stages.unprepare();
    expect(three.groups().map((g) => g.state)).toEqual(['planned', 'planned', 'planned']);
    expect(three.groups().flatMap((g) => three.t.matches(g._id))).toEqual([]);
  });

  it('deletes the stage with its groups and their rounds', async () => {
    const { t, stage, stages, groups } = await plannedStage('swiss', ['a', 'b', 'c', 'd']);
    await stages.start();
    const groupId = groups()[0]!._id;
    await stages.deleteStage();
    expect(t.reader.stageOrNullById(stage._id)).toBeUndefined();
    expect(t.reader.groupOrNullById(groupId)).toBeUndefined();
    expect(t.reader.matchesByStage(stage._id)).toEqual([]);
  });
});

describe('StageManager entries and rounds', () => {
  it('refuses entries for a stage of several groups without a group and writes nothing', async () => {
    const { t, stages } = await plannedStage('round_robin', [], ['A', 'B']);
    t.storedChanges();
    await expect(stages.addEntries(players('x'), 'single', t.disciplineId)).rejects.toThrow(
      'Cannot add entries to stage with multiple groups, without specifying the group',
    );
    expect(t.storedChanges()).toEqual([]);
  });

  it('puts entries for a stage without groups on the check-in list of the discipline', async () => {
    const { t, stages } = await plannedStage('swiss', ['a']);
    await stages.addEntries(players('x'), 'single', t.disciplineId);
    expect(t.reader.entriesWithoutGroup([t.disciplineId])).toEqual(['a', 'x']);
  });

  it('draws the next round in every group and fails with the reader texts for missing records', async () => {
    const { t, stage, stages, groups } = await plannedStage('swiss', []);
    for (const name of ['A', 'B']) {
      const group = await stages.addGroup(name, undefined, 'swiss');
      await t.writer.addEntriesToDiscipline(players(`${name}1`, `${name}2`, `${name}3`, `${name}4`), t.tournamentId, t.disciplineId, stage._id, group._id);
    }
    await stages.start();
    for (const group of groups()) for (const match of t.matches(group._id)[0]!) await t.play(stages, match, [[13, 1]]);
    await stages.newRound();
    expect(groups().map((g) => t.matches(g._id).length)).toEqual([2, 2]);
    await stages.removeLastRound();
    expect(groups().map((g) => t.matches(g._id).length)).toEqual([1, 1]);

    await expect(new StageManager(t.persistence, 'nope').newRound()).rejects.toThrow('Stage not found: nope');
    const match = { ...t.matches(groups()[0]!._id)[0]![0]!, groupId: 'gone' };
    await expect(stages.resetMatch(match)).rejects.toThrow('Group not found: gone');
  });
});
