import { Component, inject, Injector, type Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import { TournamentManager } from '../../management/tournament-manager/tournament-manager';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';
import { useFakeIndexedDB } from '../testing/fake-indexed-db';
import { AbstractTournamentService, ENTRY_NAME_COMPONENT, provideTournamentEngine } from './provide-tournament-engine';

@Component({ template: '' })
class ScreenComponent {
  readonly tournaments = inject(AbstractTournamentService);
  readonly names = inject(EntryNameService);
}

describe('provideTournamentEngine', () => {
  beforeEach(() => {
    useFakeIndexedDB();
    TestBed.configureTestingModule({ providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine()] });
  });

  it('gives screens one tournament service under its contract, its entry names and the entry-name component', async () => {
    const screen = TestBed.createComponent(ScreenComponent).componentInstance;
    const service = TestBed.inject(TournamentService);
    expect(screen.tournaments).toBe(service);
    await service.newTournament({ id: 'provided-cup' });
    expect(service.manager).toBeInstanceOf(TournamentManager);
    await service.manager.prepareForCheckIn();
    const discipline = await service.manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
    await service.manager.addEntriesToDiscipline([{ _id: 'anna', type: 'player_name', name: 'Anna' }], discipline._id);
    expect(screen.names.getEntryNameString('anna')).toBe('Anna');
    expect(TestBed.inject(Injector).get<Type<unknown>>(ENTRY_NAME_COMPONENT as never)).toBe(EntryNameComponent);
    service.destroy();
  });
});
