import 'fake-indexeddb/auto';
import { BehaviorSubject, NEVER } from 'rxjs';

import { player } from '../../store/testing/store-test-fixture';
import { TournamentManager } from '../tournament-manager/tournament-manager';
import { createTournamentEngine, type TournamentEnginePorts } from './tournament-engine';

function ports(): TournamentEnginePorts & { paths: string[] } {
  const paths: string[] = [];
  return {
    paths,
    sport: 'petanque',
    appVersion: '1.0.0',
    clock: { now: () => Date.UTC(2026, 4, 1) },
    user$: new BehaviorSubject({ _id: 'engine-user' }),
    machineId: () => 'machine',
    router: {
      navigate: async (path) => paths.push(path),
      navigateByUrl: async (url) => paths.push(url) > 0,
    },
    sync: { emitNewTransactions: async () => undefined, tournamentReloadFeed: () => NEVER },
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }), confirm: async () => false },
    wizzards: { getBeforePreliminaryHook: () => undefined, getSettingsUrl: () => undefined },
    unknownPlayers: { saveUnknownPlayersFromTournament: async () => undefined },
    translate: (key) => key,
    reloadApplication: () => undefined,
  };
}

describe('createTournamentEngine', () => {
  it('opens a tournament whose manager, standings and entry names work on one engine instance', async () => {
    const engine = createTournamentEngine(ports());
    await engine.tournaments.newTournament({ id: 'engine-cup' });
    const manager = engine.tournaments.manager;
    expect(manager).toBeInstanceOf(TournamentManager);
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
    await manager.addEntriesToDiscipline([player('anna'), player('ben')], discipline._id);
    expect(engine.entryNames.getEntryNameString('anna')).toBe('anna Player');
    await engine.tournaments.persistTournament();
    const stored = await engine.db.getTransactions(engine.tournaments.tournamentId());
    expect(stored.map((t) => t.number)).toEqual(stored.map((_t, i) => i));
    engine.tournaments.destroy();
  });
});
