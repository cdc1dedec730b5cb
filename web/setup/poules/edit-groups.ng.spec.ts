import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import type { EngineTournamentService } from '../../management/engine';
import { AppConfigService } from '../../shell/config';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../settings/testing-config';
import { EditGroupsComponent } from './edit-groups.component';
import { dropOnList, SUBSTITUTES } from './group-lists';

/** A round-robin discipline of five entries whose stage waits in group creation with two empty groups. */
async function groupCreation() {
  useFakeIndexedDB();
  TestBed.configureTestingModule({
    providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine(), { provide: AppConfigService, useValue: testAppConfig() }],
  });
  const service = TestBed.inject(TournamentService) as EngineTournamentService;
  await service.newTournament({ id: `groups-${Math.random().toString(36).slice(2)}` });
  const { manager, reader } = service;
  await manager.prepareForCheckIn();
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'round_robin', {}, {});
  await manager.addEntriesToDiscipline(['e1', 'e2', 'e3', 'e4', 'e5'].map((id) => ({ _id: id, type: 'player_name', name: id }) as Entry), discipline._id);
  const stage = reader.stagesByDiscipline(discipline._id)[0]!;
  await manager.startStages([stage._id]);
  for (const group of reader.groupsByStage(stage._id)) await manager.removeGroup(group._id);
  await manager.addGroup(discipline._id);
  await manager.addGroup(discipline._id);
  const fixture = TestBed.createComponent(EditGroupsComponent);
  fixture.componentRef.setInput('tournamentId', service.tournamentId());
  fixture.componentRef.setInput('disciplineId', discipline._id);
  fixture.componentRef.setInput('stageId', stage._id);
  fixture.detectChanges();
  await fixture.whenStable();
  const groups = () => reader.groupsByStage(stage._id).map((group) => reader.entryIdsByGroup(group._id));
  return { service, fixture, page: fixture.componentInstance, stage, groups };
}

describe('EditGroupsComponent', () => {
  it('distributes the entry list in order into the smaller group, and clears the groups again', async () => {
    const { service, page, stage, groups } = await groupCreation();
    expect(service.reader.stageById(stage._id).state).toBe('group-creation');
    await page.distributeEntries();
    expect(groups()).toEqual([['e1', 'e3', 'e5'], ['e2', 'e4']]);
    await page.clearGroups();
    expect(groups()).toEqual([[], []]);
  });

  it('a round robin shows no seed numbers, in the entry list or in the groups', async () => {
    const { fixture, page } = await groupCreation();
    await page.distributeEntries();
    await fixture.whenStable();
    const host = fixture.nativeElement as HTMLElement;
    await expect.poll(() => host.querySelectorAll('app-dragable-entry-list-item').length).toBe(5);
    expect([...host.querySelectorAll('app-dragable-entry-list-item')].map((row) => [...row.querySelectorAll(':scope > .name, :scope > .seed')].map((part) => part.textContent!.trim()).join(' '))).toEqual(['e1', 'e3', 'e5', 'e2', 'e4']);
  });

  it('a drop moves an entry between groups and back to the entry list, each list keeping its order', async () => {
    const { service, page, groups } = await groupCreation();
    await page.distributeEntries();
    const [first, second] = service.reader.groupsByStage(page.stageId()).map((group) => group._id);
    const list = (source: string) => ({ data: { source, list: source === SUBSTITUTES ? [] : groups()[source === first ? 0 : 1]! } });
    await dropOnList(service, page.stageId(), { previousContainer: list(first!), container: list(second!), previousIndex: 0, currentIndex: 1 } as never);
    expect(groups()).toEqual([['e3', 'e5'], ['e2', 'e1', 'e4']]);
    await dropOnList(service, page.stageId(), { previousContainer: list(second!), container: list(SUBSTITUTES), previousIndex: 2, currentIndex: 0 } as never);
    expect(groups()).toEqual([['e3', 'e5'], ['e2', 'e1']]);
    expect(service.reader.entriesWithoutGroup([page.disciplineId()])).toEqual(['e4']);
  });
});
