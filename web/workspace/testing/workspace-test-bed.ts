import type { Provider } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';

export const player = (id: string): Entry => ({ _id: id, type: 'player_name', name: id.toUpperCase() }) as Entry;

/**
 * The application's engine with a new tournament holding one discipline of the given mode and
 * entries, its first stage started; translations give their keys. `providers` are added to the test
 * module; with `skipGroupCreation` a mode with groups starts playing its one group at once.
 */
export async function startedTournament(
  mode: string,
  entryIds: readonly string[],
  { providers = [], skipGroupCreation = false }: { providers?: Provider[]; skipGroupCreation?: boolean } = {},
) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({ providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine(), ...providers] });
  const service = TestBed.inject(TournamentService);
  await service.newTournament({ id: `cup-${Math.random().toString(36).slice(2)}` });
  const { manager, reader } = service;
  await manager.prepareForCheckIn();
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', mode, {}, {});
  await manager.addEntriesToDiscipline(entryIds.map(player), discipline._id);
  const stage = reader.stagesByDiscipline(discipline._id)[0]!;
  await manager.startStages([stage._id], { skipGroupCreation });
  const group = reader.groupsByStage(stage._id)[0]!;
  return { service, manager, reader, discipline, stage, group };
}
