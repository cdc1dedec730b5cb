import { Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import type { EngineTournamentService } from '../../management/engine';
import type { MatchConfiguration, StageOptions } from '../../modes/core';
import { AppConfigService } from '../../shell/config';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../settings/testing-config';
import { untickMultipleEncounters } from '../match-settings/match-settings-testing';
import { CreatePoulesComponent } from './create-poules.component';

/** Where the page moves after a start. */
@Component({ template: '' })
class StagePage {}

/** The poules page of a swiss stage of eight entries whose standings are known. */
async function poulesPage(options: Partial<StageOptions> = {}) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({
    providers: [provideRouter([{ path: '**', component: StagePage }]), provideTranslateService(), provideTournamentEngine(), { provide: AppConfigService, useValue: testAppConfig() }],
  });
  const service = TestBed.inject(TournamentService) as EngineTournamentService;
  await service.newTournament({ id: `poules-${Math.random().toString(36).slice(2)}` });
  const { manager, reader } = service;
  await manager.prepareForCheckIn();
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', options, {});
  const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];
  await manager.addEntriesToDiscipline(ids.map((id) => ({ _id: id, type: 'player_name', name: id }) as Entry), discipline._id);
  const stage = reader.stagesByDiscipline(discipline._id)[0]!;
  await manager.startStages([stage._id]);
  await service.persistence.standingsSettled();
  const fixture = TestBed.createComponent(CreatePoulesComponent);
  fixture.componentRef.setInput('tournamentId', service.tournamentId());
  fixture.componentRef.setInput('stageId', stage._id);
  fixture.detectChanges();
  await fixture.whenStable();
  const laterStages = () => reader.stagesByDiscipline(discipline._id).filter((s) => s._id !== stage._id);
  return { page: fixture.componentInstance, fixture, laterStages };
}

describe('CreatePoulesComponent', () => {
  it('makes one poules stage however often "Start Poules" is clicked while it works', async () => {
    const { page, fixture, laterStages } = await poulesPage();
    expect(page.poulesValid()).toBe(true);
    const button = (fixture.nativeElement as HTMLElement).querySelector('.start-poules button') as HTMLButtonElement;
    const first = page.startPoules();
    fixture.detectChanges();
    expect(button.disabled).toBe(true);
    await Promise.all([first, page.startPoules()]);
    expect(laterStages()).toHaveLength(1);
    expect(page.starting()).toBe(false);
  });

  it('writes the encounters hidden by unticking "Play with Multiple Encounters" into the new stage, switched off', async () => {
    const encounter = (name: string): MatchConfiguration => ({ name, draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false });
    const threeEncounters = { hasMatchConfiguration: true, matchConfigurations: ['Singles', 'Doubles', 'Triples'].map(encounter) };
    const { fixture, laterStages } = await poulesPage(threeEncounters);
    const host = fixture.nativeElement as HTMLElement;
    await untickMultipleEncounters(fixture, host.querySelector('app-match-settings-summary')!);
    (host.querySelector('.start-poules button') as HTMLButtonElement).click();
    await expect.poll(() => laterStages().length).toBe(1);
    expect(laterStages()[0]!.options).toMatchObject({
      hasMatchConfiguration: false,
      matchConfigurations: ['Singles', 'Doubles', 'Triples'].map((name) => ({ ...encounter(name), twoAhead: true })),
    });
  });
});
