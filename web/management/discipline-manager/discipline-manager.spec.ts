import { ManagerFixture, players, testOptions } from '../group-manager/manager-fixture';
import type { StageSeed } from '../seeding/seed-builder';
import { StageManager } from '../stage-manager/stage-manager';
import { DisciplineManager } from './discipline-manager';

/** A discipline with a running preliminary stage and a planned final stage. */
async function twoStages() {
  const t = await ManagerFixture.create();
  const prelim = await t.stage('swiss', ['a', 'b', 'c', 'd']);
  const final = await t.stage('swiss', []);
  await new StageManager(t.persistence, prelim._id).start();
  const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
  const state = (id: string) => t.reader.stageOrNullById(id)?.state;
  return { t, prelim, final, manager, state };
}

/** A second discipline sharing a new stage with the fixture's one. */
async function sharedStage(t: ManagerFixture) {
  const other = await t.writer.addDiscipline(t.tournamentId, { name: 'Other', shortName: 'O', entryType: 'single' });
  const shared = await t.stage('swiss', ['a', 'b', 'c', 'd'], {}, [t.disciplineId, other._id]);
  return { other, shared };
}

function seed(tournamentMode: StageSeed['tournamentMode'], sides: StageSeed['seed']): StageSeed {
  return { name: 'Tree', tournamentMode, options: testOptions(), seed: sides, newEntries: [] };
}

describe('DisciplineManager stages', () => {
  it('ends the running stage only when it is not the one about to start', async () => {
    const { prelim, final, manager, state } = await twoStages();
    await manager.endRunningStage(prelim._id);
    expect(state(prelim._id)).toBe('running');
    await manager.endRunningStage(final._id);
    expect(state(prelim._id)).toBe('finished');
  });

  it('returns to check-in by unpreparing the first stage and deleting the later ones', async () => {
    const { t, prelim, final, manager, state } = await twoStages();
    await manager.unprepareAllStages();
    expect(state(prelim._id)).toBe('planned');
    expect(state(final._id)).toBeUndefined();
    expect(t.reader.groupsByStage(prelim._id)).toEqual([]);
  });

  it('ends every stage for the end of the tournament and marks the discipline finished', async () => {
    const { t, prelim, final, manager, state } = await twoStages();
    await manager.endTournament();
    expect([state(prelim._id), state(final._id)]).toEqual(['finished', 'cancelled']);
    expect(t.reader.disciplineById(t.disciplineId).finished).toBe(true);
    // A finished discipline is not resumed with the tournament.
    await manager.resumeTournament();
    expect(state(final._id)).toBe('cancelled');
  });

  it('leaves shared stages to their unfinished or finished siblings', async () => {
    const t = await ManagerFixture.create();
    const { other, shared } = await sharedStage(t);
    await new StageManager(t.persistence, shared._id).start();
    const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
    expect(manager.hasUnfinishedSibling(t.reader.stageById(shared._id))).toBe(true);

    await manager.endAllStages({ skipSharedStagesWithUnfinishedSiblings: true });
    expect(t.reader.stageById(shared._id).state).toBe('running');
    await manager.endAllStages();
    expect(t.reader.stageById(shared._id).state).toBe('finished');

    await t.writer.updateDiscipline(other._id, { finished: true });
    await manager.resumeLatestStage({ skipSharedStageWithFinishedSiblings: true });
    expect(t.reader.stageById(shared._id).state).toBe('finished');
    await manager.resumeLatestStage();
    expect(t.reader.stageById(shared._id).state).toBe('running');
  });

  it('keeps a shared stage for the other discipline when deleting, and deletes its own stages', async () => {
    const t = await ManagerFixture.create();
    const { other, shared } = await sharedStage(t);
    const own = await t.stage('swiss', []);
    await new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId).deleteDiscipline();
    expect(t.reader.stageById(shared._id).disciplineIds).toEqual([other._id]);
    expect(t.reader.stageOrNullById(own._id)).toBeUndefined();
    expect(t.reader.disciplineOrNullById(t.disciplineId)).toBeUndefined();
  });
});

describe('DisciplineManager seeded stages', () => {
  it('assigns the players, not the teams, of a stage whose mode builds its own teams', async () => {
    const t = await ManagerFixture.create();
    await t.stage('swiss', ['a', 'b', 'c', 'd']);
    const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
    const stage = await manager.createStageFromSeeds('KO', { columns: [] }, [
      seed('lord_have_mercy', [
        [
          ['a', 'b'],
          ['c', 'd'],
        ],
      ]),
    ]);
    expect(stage).toMatchObject({ tournamentMode: 'lord_have_mercy', state: 'planned', disciplineIds: [t.disciplineId] });
    expect(t.reader.entryIdsByDisciplineAndStage(t.disciplineId, stage._id).sort()).toEqual(['a', 'b', 'c', 'd']);
    const [group] = t.reader.groupsByStage(stage._id);
    expect(group!.name).toBe('Tree');
    expect(t.matches(group!._id)[0]![0]!.entries).toEqual([
      ['a', 'b'],
      ['c', 'd'],
    ]);
  });

  it('previews a bracket without writing and refuses modes without seeded brackets', async () => {
    const t = await ManagerFixture.create();
    const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
    t.storedChanges();
    const rounds = manager.createSeededRounds(seed('elimination', [['a', 'd'], ['b', 'c']]));
    expect(rounds[0]).toEqual([['a', 'd'], ['b', 'c']]);
    expect(() => manager.createSeededRounds(seed('swiss', [['a', 'b']]))).toThrow('Unsupported tournament mode');
    expect(t.storedChanges()).toEqual([]);
  });
});

describe('DisciplineManager entries', () => {
  it('gives entries to the latest stage, or stores them and fails when the discipline has no stage', async () => {
    const t = await ManagerFixture.create();
    const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
    await expect(manager.addEntries(players('x'))).rejects.toThrow(`No stage found for discipline ${t.disciplineId}`);
    expect(t.reader.entryOrNullById('x')).toBeDefined();

    const first = await t.stage('swiss', []);
    const latest = await t.stage('swiss', []);
    const group = await new StageManager(t.persistence, latest._id).addGroup('A', undefined, 'swiss');
    await manager.addEntries(players('y'), undefined, group._id);
    expect(t.reader.entryIdsByGroup(group._id)).toEqual(['y']);
    // A stage without groups sends them to the check-in list, which is the first stage's.
    await manager.addEntries(players('w'), first._id);
    expect(t.reader.entryIdsByDisciplineAndStage(t.disciplineId, first._id)).toEqual(['w']);
    await expect(manager.addEntries(players('z'), 'nope')).rejects.toThrow('Stage not found: nope');
  });

  it('deactivates, reactivates and pre-registers within an existing discipline only', async () => {
    const t = await ManagerFixture.create();
    await t.stage('swiss', ['a']);
    const manager = new DisciplineManager(t.persistence, t.tournamentId, t.disciplineId);
    await manager.deactivateEntry('a');
    expect(t.reader.deactivatedEntryIdsByDiscipline([t.disciplineId])).toEqual(['a']);
    await manager.reactivateEntry('a');
    expect(t.reader.deactivatedEntryIdsByDiscipline([t.disciplineId])).toEqual([]);
    await manager.addPreRegistration(players('p'));
    expect(t.reader.preRegistrationEntryIdsByDiscipline(t.disciplineId)).toEqual(['p']);

    const missing = new DisciplineManager(t.persistence, t.tournamentId, 'gone');
    await expect(missing.deactivateEntry('a')).rejects.toThrow('Discipline not found: gone');
    await expect(missing.endTournament()).rejects.toThrow('Discipline not found: gone');
  });
});
