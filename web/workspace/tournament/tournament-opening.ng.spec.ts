import { ApplicationRef, Component } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Router, type Routes } from '@angular/router';

import { TournamentNotInDatabaseError } from '../../store/tournament-service/tournament-loader';
import { AuthenticationService } from '../../sync';
import { FastSyncRunner } from '../../sync/provide-synchronisation';
import { startedTournament } from '../testing/workspace-test-bed';
import { openTournamentGuard, TournamentOpening } from './tournament-opening';

@Component({ template: 'page' })
class PageComponent {}

const refused = () => false;

/** A stored tournament, closed again: only an opening brings it back. */
async function storedTournament() {
  const routes: Routes = [
    { path: 'refused/:tournamentId', canActivate: [openTournamentGuard, refused], children: [] },
    { path: ':tournamentId', canActivate: [openTournamentGuard], component: PageComponent },
  ];
  const started = await startedTournament('swiss', ['a', 'b', 'c', 'd'], {
    providers: [
      { provide: AuthenticationService, useValue: { whenReady: () => Promise.resolve() } },
      // Stored locally only: no synchronisation runs in a component test.
      { provide: FastSyncRunner, useValue: { service: { emitNewTransactions: () => Promise.resolve() } } },
    ],
  });
  const { service } = started;
  const id = service.tournamentId();
  await service.persistTournament();
  await service.destroy();
  TestBed.inject(Router).resetConfig(routes);
  const loads = vi.spyOn(service, 'loadTournament');
  const events: string[] = [];
  service.tournamentLoaded$.subscribe((loaded) => events.push(`loaded ${loaded}`));
  service.tournamentDestroyed$.subscribe((destroyed) => events.push(`closed ${destroyed}`));
  return { service, id, loads, events };
}

describe('TournamentOpening', () => {
  it('is begun by the route and joined by the page, which finds the tournament open once', async () => {
    const { service, id, loads, events } = await storedTournament();
    await expect(TestBed.inject(Router).navigateByUrl(`/${id}`)).resolves.toBe(true);
    // The page's own opening, as the tournament page starts it once it is built.
    await TestBed.inject(TournamentOpening).open(id);
    expect(service.tournamentId()).toBe(id);
    expect(loads).toHaveBeenCalledTimes(1);
    // Opened for the page shown: it stays open once the navigation has ended.
    await TestBed.inject(ApplicationRef).whenStable();
    expect(events).toEqual([`loaded ${id}`]);
    expect(service.tournamentId()).toBe(id);
  });

  it('closes a tournament opened for a navigation that ends elsewhere', async () => {
    const { service, id, events } = await storedTournament();
    await expect(TestBed.inject(Router).navigateByUrl(`/refused/${id}`)).resolves.toBe(false);
    await vi.waitFor(() => expect(events).toEqual([`loaded ${id}`, `closed ${id}`]), { timeout: 10_000 });
    expect(service.tournamentId()).toBe('');
  });

  it('gives the page the failure of a tournament that is not stored', async () => {
    await storedTournament();
    await expect(TestBed.inject(TournamentOpening).open('pel:missing')).rejects.toBeInstanceOf(TournamentNotInDatabaseError);
  });
});
