import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import type { EngineTournamentService } from '../../management/engine';
import { AppConfigService } from '../../shell/config';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import { SnackbarService } from '../../shell/toasts';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../settings/testing-config';
import { defaultStageOptions, type MatchConfiguration, type StageOptions } from '../../modes/core';
import type { Discipline } from '../../store/records/entities';
import { untickMultipleEncounters } from '../match-settings/match-settings-testing';
import { CreateEliminationComponent } from './create-elimination.component';
import { EliminationTreesForm, type TreeConfig } from './elimination-trees-form';

/** Where the page moves after a start. */
@Component({ template: '' })
class StagePage {}

const names = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];

/** A swiss stage shared by a singles and a team-name discipline, eight entries each, round 1 drawn. */
async function sharedStage(options: Partial<StageOptions> = {}) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({
    providers: [provideRouter([{ path: '**', component: StagePage }]), provideTranslateService(), provideTournamentEngine(), { provide: AppConfigService, useValue: testAppConfig() }],
  });
  const service = TestBed.inject(TournamentService) as EngineTournamentService;
  await service.newTournament({ id: `ko-${Math.random().toString(36).slice(2)}` });
  const { manager } = service;
  await manager.prepareForCheckIn();
  const singles = await manager.addDiscipline('Singles', 'S', 'single');
  const teams = await manager.addDiscipline('Teams', 'T', 'team_name');
  const stage = await manager.addStage('Swiss', 'swiss', {}, options, [singles._id, teams._id]);
  await manager.addEntriesToDiscipline(names.map((n) => ({ _id: `s-${n}`, type: 'player_name', name: n }) as Entry), singles._id);
  await manager.addEntriesToDiscipline(names.map((n) => ({ _id: `t-${n}`, type: 'team_name', name: n }) as Entry), teams._id);
  await manager.startStages([stage._id]);
  const fixture = TestBed.createComponent(CreateEliminationComponent);
  fixture.componentRef.setInput('tournamentId', service.tournamentId());
  fixture.componentRef.setInput('stageId', stage._id);
  fixture.detectChanges();
  await fixture.whenStable();
  const page = fixture.componentInstance;
  const newStages = () => service.reader.stagesByTournament(service.tournamentId()).filter((s) => s._id !== stage._id);
  return { service, fixture, page, newStages, singles, teams };
}

describe('CreateEliminationComponent', () => {
  it('decides per discipline whether players are single, so only the singles may draw teams', async () => {
    const { page } = await sharedStage();
    expect(page.forms().map((form) => [form.discipline.name, form.singlePlayer])).toEqual([
      ['Singles', true],
      ['Teams', false],
    ]);
    expect(page.treeSeeds().length).toBe(1);
    expect(page.previewTreeMatches().length).toBeGreaterThan(0);
  });

  it('a second start while the first runs creates nothing more: one stage per discipline', async () => {
    const { page, newStages } = await sharedStage();
    await Promise.all([page.startElimination(), page.startElimination()]);
    expect(newStages().map((stage) => stage.disciplineIds)).toHaveLength(2);
  });

  it('a failing creation takes back the stages made before it and tells the user', async () => {
    const { service, page, newStages } = await sharedStage();
    const errToast = vi.spyOn(TestBed.inject(SnackbarService), 'errToast').mockImplementation(() => ({ dismiss: () => undefined }));
    const create = service.manager.createStageFromSeeds.bind(service.manager);
    let calls = 0;
    vi.spyOn(service.manager, 'createStageFromSeeds').mockImplementation(async (...args) => {
      if (++calls === 2) throw new Error('disk full');
      return create(...args);
    });
    await page.startElimination();
    expect(newStages()).toEqual([]);
    expect(errToast).toHaveBeenCalledWith('TOURNAMENT_SETUP-ERROR-ELIMINATION_FAILED', 'disk full');
    expect(page.starting()).toBe(false);
  });

  it('refuses a tree whose places the trees before it took, and says which', async () => {
    const { page, newStages } = await sharedStage();
    const errToast = vi.spyOn(TestBed.inject(SnackbarService), 'errToast').mockImplementation(() => ({ dismiss: () => undefined }));
    const form = page.forms()[0]!;
    form.numberOfTrees.setValue(2);
    form.trees.at(0).get('toPlace')!.setValue(8);
    expect(form.treeValues().map((tree) => [tree.fromPlace, tree.toPlace])).toEqual([[1, 8], [9, 8]]);
    await page.startElimination();
    expect(newStages()).toEqual([]);
    expect(errToast).toHaveBeenCalledWith('TOURNAMENT_SETUP-ERROR-EMPTY_TREE', 'TOURNAMENT_SETUP-ERROR-EMPTY_TREE_DETAIL');
  });

  it.each([
    ['automatic', ['TOURNAMENT-MESSAGE-MATCH_ANNOUNCEMENT_MANUAL']],
    ['manual', []],
  ] as const)('starting the trees under %s announcement leaves it manual, with these notices: %j', async (announcement, notices) => {
    const { service, fixture, newStages } = await sharedStage();
    await service.manager.updateTournamentSettings({ matchAnnouncement: announcement });
    (fixture.nativeElement.querySelector('.start-elimination button') as HTMLButtonElement).click();
    await expect.poll(() => newStages().every((stage) => stage.state === 'running') && newStages().length).toBe(2);
    expect(service.reader.tournamentById(service.tournamentId()).options.matchAnnouncement).toBe('manual');
    await expect.poll(() => [...document.querySelectorAll('.mat-mdc-simple-snack-bar')].map((label) => label.textContent!.trim())).toEqual(notices);
  });

  it('writes the encounters hidden by unticking "Play with Multiple Encounters" into the tree\'s stage, switched off', async () => {
    const encounter = (name: string): MatchConfiguration => ({ name, draw: false, numPoints: 11, numSets: 2, twoAhead: false, quickEntry: false });
    const names = ['Singles', 'Doubles', 'Triples'];
    const { fixture, newStages, singles, teams } = await sharedStage({ hasMatchConfiguration: true, matchConfigurations: names.map(encounter) });
    const host = fixture.nativeElement as HTMLElement;
    await untickMultipleEncounters(fixture, host.querySelector('app-match-settings-summary')!);
    (host.querySelector('.start-elimination button') as HTMLButtonElement).click();
    await expect.poll(() => newStages().length).toBe(2);
    const written = names.map((name) => ({ ...encounter(name), twoAhead: true }));
    const stageOf = (discipline: Discipline) => newStages().find((stage) => stage.disciplineIds.includes(discipline._id))!;
    expect(stageOf(singles).options).toMatchObject({ hasMatchConfiguration: false, matchConfigurations: written });
    expect(stageOf(teams).options).toMatchObject({ hasMatchConfiguration: true, matchConfigurations: written });
  });
});

/** The trees form of one discipline of `numEntries` with the preset's trees. */
function presetTrees(numEntries: number, trees: Partial<TreeConfig>[]): EliminationTreesForm {
  return new EliminationTreesForm({
    discipline: { _id: 'd', name: 'Singles', shortName: 'S' } as Discipline,
    numEntries,
    singlePlayer: true,
    defaultOptions: defaultStageOptions(),
    knownTreeNames: [],
    unknownTreeName: (index) => `Tree ${index}`,
    preset: { mutable: true, trees },
  });
}

describe('the empty trees of a discipline', () => {
  it('are named by their place among all trees, poule-seeded ones included', () => {
    const form = presetTrees(8, [
      { name: 'A', poulesSeeding: 'poules-principale', fromPlace: 1, toPlace: 4 },
      { name: 'C', fromPlace: 5, toPlace: 8 },
      { name: 'D', fromPlace: 9, toPlace: 8 },
    ]);
    expect(form.rangeCheck().emptyTrees.map((index) => form.treeValues()[index]!.name)).toEqual(['D']);
  });
});

describe('the places of the trees', () => {
  it("write each tree's first place into its options: the complémentaire of 16 places from 9", () => {
    const form = presetTrees(16, [
      { name: 'Principale', poulesSeeding: 'poules-principale', fromPlace: 1, toPlace: 8, thirdPlace: true },
      { name: 'Complémentaire', poulesSeeding: 'poules-complementaire', fromPlace: 9, toPlace: 16, thirdPlace: false },
    ]);
    expect(form.generateStageTransitionGroups().map((tree) => [tree.name, tree.options.firstPlace])).toEqual([['Principale', 1], ['Complémentaire', 9]]);
  });
});
