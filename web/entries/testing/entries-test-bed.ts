import type { Provider } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';

export const namedPlayer = (id: string): Entry => ({ _id: id, type: 'player_name', name: id.toUpperCase() }) as Entry;

/**
 * The application's engine with a new tournament in check-in holding one singles discipline of the
 * given mode and stage options, the entries checked in; translations give their keys and every
 * address leads to an empty page.
 */
export async function checkInTournament(
  { mode = 'swiss', options = {}, entryIds = [], wizzard, providers = [] }:
  { mode?: string; options?: Record<string, unknown>; entryIds?: readonly string[]; wizzard?: string; providers?: Provider[] } = {},
) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({ providers: [provideRouter([{ path: '**', children: [] }]), provideTranslateService(), provideTournamentEngine(), ...providers] });
  const service = TestBed.inject(TournamentService);
  await service.newTournament({ id: `desk-${Math.random().toString(36).slice(2)}`, ...(wizzard ? { wizzard } : {}) });
  const { manager, reader } = service;
  await manager.prepareForCheckIn();
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', mode, options, {});
  if (entryIds.length > 0) await manager.addEntriesToDiscipline(entryIds.map(namedPlayer), discipline._id);
  const stage = reader.stagesByDiscipline(discipline._id)[0]!;
  return { service, manager, reader, discipline, stage, tournamentId: service.tournamentId() };
}

/** Lets streams, timers and change detection catch up, three times over. */
export async function settle(fixture: { whenStable(): Promise<unknown>; detectChanges(): void }): Promise<void> {
  for (let i = 0; i < 3; i++) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    fixture.detectChanges();
    await fixture.whenStable();
  }
}
