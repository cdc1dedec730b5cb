import { vi } from 'vitest';

import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentManager } from '../../management/tournament-manager/tournament-manager';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { PersistenceService } from '../../store/persistence/persistence-service';
import type { Entry } from '../../store/records/entities';
import { generateId } from '../../store/records/ids';
import { FIXED_NOW } from '../../store/testing/store-test-fixture';
import { MemoryDocumentServer, openUserStore } from '../../sync/testing/memory-pouch';
import { PelDatabasePouch } from '../../sync/user-documents/pel-database-pouch';
import { LOCAL_SETTINGS } from '../testing/player-db-test-bed';
import { UnknownPlayerService } from './unknown-player.service';
import { unknownPlayersOfTournament } from './unknown-players-of-tournament';

const named = (id: string, name: string): Entry => ({ _id: id, type: 'player_name', name });
const fromDatabase = (id: string, database: string): Entry => ({
  _id: id,
  type: 'player',
  firstName: id,
  lastName: 'Player',
  categories: [],
  reference: [{ _id: id, database }],
});

/** A swiss tournament of one round with typed names, federation players and a local player, ended. */
async function endedTournament() {
  const tournamentId = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tournamentId, false), {
    manualMode: true,
    standings: StandingsCalculator,
    timestampGenerator: { now: () => FIXED_NOW },
  });
  const manager = new TournamentManager(tournamentId, persistence);
  await manager.createTournament('petanque', { state: 'check-in', name: 'Spring Cup' });
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
  const stage = persistence.reader.stagesByDiscipline(discipline._id)[0]!;
  await manager.prepareForCheckIn(2);
  const entries = [
    named('n1', 'Jan Berg'),
    named('n2', 'Eva Lund'),
    fromDatabase('w1', 'playerdb-petanque-wlmca'),
    fromDatabase('l1', 'local'),
  ];
  await manager.addEntriesToDiscipline(entries, discipline._id);
  await manager.startStages([stage._id], { skipGroupCreation: true });
  for (const active of persistence.reader.activeMatchesByTournament(tournamentId)) await manager.saveMatchResult(active.matchId, [[[7, 5]]], true);
  await manager.endTournament();
  return { reader: persistence.reader, tournamentId };
}

describe('unknown players of an ended tournament', () => {
  it('lists typed names with their rank and federation players with their result, never local players', async () => {
    const { reader, tournamentId } = await endedTournament();
    const list = unknownPlayersOfTournament(reader, { idPrefix: 'petanque-unknown-players-' });
    expect(list).toMatchObject({ _id: `petanque-unknown-players-${tournamentId}`, tournamentId, tournamentName: 'Spring Cup' });
    expect(list.players.map((player) => player._id).sort()).toEqual(['n1', 'n2', 'w1']);
    const federation = list.players.find((player) => player._id === 'w1')!;
    expect(federation).toMatchObject({ firstName: 'w1', lastName: 'Player', source: 'playerdb-petanque-wlmca', disciplineShortName: 'S' });
    for (const player of list.players) {
      expect(player.lastStageName).not.toBe('');
      expect(player.lastStageResult).toBeGreaterThan(0);
    }
  });

  it.each([
    { name: 'with linking on, the list is saved and saving again replaces it', linking: true, lists: 1 },
    { name: 'with linking off, nothing is saved', linking: false, lists: 0 },
  ])('$name', async ({ linking, lists }) => {
    const { reader } = await endedTournament();
    const { store, signIn } = openUserStore();
    signIn();
    await store.saveUserSettings({ enabledPlayerDatabases: ['local'], theme: 'system', localDatabaseSettings: { ...LOCAL_SETTINGS, useExternalDatabase: linking } });
    // Loaded, not only set: a save before the first load would wait for it instead.
    await vi.waitFor(() => expect(store.userSettingsLoaded() && store.userSettings().localDatabaseSettings).toBeTruthy());
    const service = new UnknownPlayerService(store);
    await service.saveUnknownPlayersFromTournament(reader);
    await service.saveUnknownPlayersFromTournament(reader);
    const stored = await service.getUnknownPlayers();
    expect(stored).toHaveLength(lists);
    if (lists) expect(stored[0]!.players).toHaveLength(3);
    await store.close();
  });

  /** A user whose settings (linking on) are on the server only, signed in with the server's answers held. */
  async function signedInBeforeSettings() {
    const { reader } = await endedTournament();
    const server = new MemoryDocumentServer();
    const { store, signIn, userId } = openUserStore({ server });
    const settings = { enabledPlayerDatabases: ['local'], theme: 'system', localDatabaseSettings: { ...LOCAL_SETTINGS, useExternalDatabase: true } };
    await server.database(`userdb-${PelDatabasePouch.convertUserNameToHex(userId)}`).upsert('petanque-pel-user-settings', { ...settings, type: 'user-settings' });
    server.holdPull();
    signIn();
    return { reader, server, store };
  }

  it('a tournament ended just before the settings are known completes its ending once its list is stored', async () => {
    const { reader, server, store } = await signedInBeforeSettings();
    const service = new UnknownPlayerService(store, { settingsWaitMs: 10_000 });
    setTimeout(() => server.releasePull(), 50);
    await service.saveUnknownPlayersFromTournament(reader);
    // No wait after the ending: a page left now keeps the list.
    expect(await service.getUnknownPlayers()).toHaveLength(1);
    await store.close();
  });

  it('a tournament ended right after sign-in, with the settings long in coming, keeps its list once they have', async () => {
    const { reader, server, store } = await signedInBeforeSettings();
    const service = new UnknownPlayerService(store, { settingsWaitMs: 50 });
    await service.saveUnknownPlayersFromTournament(reader);
    expect(store.userSettingsLoaded()).toBe(false);

    server.releasePull();
    await vi.waitFor(async () => expect(await service.getUnknownPlayers()).toHaveLength(1), { timeout: 10_000 });
    await store.close();
  });
});
