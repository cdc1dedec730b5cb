import { Component, inject, Injector, signal, type Type } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { BehaviorSubject } from 'rxjs';

import { TournamentManager } from '../../management/tournament-manager/tournament-manager';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import type { Transaction } from '../../store/transactions/transaction';
import { EntryNameComponent } from '../../workspace/entry-name/entry-name.component';
import { APP_STATE } from '../routing/session-services';
import { SESSION_USER, SYNCHRONISED_CLOCK } from './engine-session';
import { useFakeIndexedDB } from '../testing/fake-indexed-db';
import { UNKNOWN_PLAYER_SERVICE } from '../../players/player-db-tokens';
import { provideTournamentEngine } from './provide-tournament-engine';
import { AbstractTournamentService, ENTRY_NAME_COMPONENT, TOURNAMENT_ENGINE } from './tokens';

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

describe('provideTournamentEngine with the player database', () => {
  it('hands the ended tournament to the unknown-player service', async () => {
    useFakeIndexedDB();
    // Records the call only: what the service keeps of the tournament is tested with the player database.
    const saved: unknown[] = [];
    const unknownPlayers = { saveUnknownPlayersFromTournament: async (reader: unknown) => void saved.push(reader) };
    TestBed.configureTestingModule({
      providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine(), { provide: UNKNOWN_PLAYER_SERVICE, useValue: unknownPlayers }],
    });
    const service = TestBed.inject(TournamentService);
    await service.newTournament({ id: 'ended-cup' });
    await service.endTournamentWithSideEffects();
    expect(saved).toEqual([service.reader]);
    service.destroy();
  });
});

describe('provideTournamentEngine with sign-in', () => {
  it('stores transactions in the signed-in user\'s event log, stamped with the synchronised clock and the machine id', async () => {
    const user$ = new BehaviorSubject<{ _id: string } | undefined>(undefined);
    const syncedNow = Date.UTC(2030, 0, 1);
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]),
        provideTranslateService(),
        provideTournamentEngine(),
        { provide: SESSION_USER, useValue: { user$ } },
        { provide: SYNCHRONISED_CLOCK, useValue: { now: () => syncedNow } },
        { provide: APP_STATE, useValue: { machineId: signal('machine-7'), applicationReady: signal(true), markApplicationReady: () => {} } },
      ],
    });
    const { db } = TestBed.inject(TOURNAMENT_ENGINE);
    const anonymous = db.databaseName;
    user$.next({ _id: 'user-a' });
    expect(db.databaseName).not.toBe(anonymous);
    expect(db.databaseName).toContain('user-a');

    const transaction: Transaction = {
      _id: 'bound-cup:0000000000:t0', tournamentId: 'bound-cup', number: 0, basedOn: null, internalId: 't0', timestamp: 1, changes: [],
      name: 'ADD_TOURNAMENT' as Transaction['name'],
    };
    const [stored] = await db.saveTournament('bound-cup', [transaction]);
    expect(stored!.sync).toEqual({ timestamp: syncedNow, deleted: 0, userId: 'user-a', machineId: 'machine-7' });

    user$.next(undefined);
    expect(db.databaseName).toBe(anonymous);
    db.close();
  });
});
