// The browser tests' tournaments are made through the engine's own manager in Node, and handed over
// as the event-log rows the browser's database holds, ready to be written into a page's IndexedDB.
import 'fake-indexeddb/auto';

import { createStandaloneEngine } from '../../web/management/engine/standalone-engine';
import type { EngineTournamentService } from '../../web/management/engine/tournament-engine';
import { EventLogDatabase } from '../../web/store/event-log/tournament-db-service';

export interface EventLogRows {
  databaseName: string;
  tournamentMeta: unknown[];
  tournamentTransactions: unknown[];
}

export interface EngineSeedOptions {
  id: string;
  sport?: string;
  /** The user whose event log holds the tournament; nobody by default. */
  userId?: string;
  wizzard?: string;
}

/** An engine without sync, dialogs or navigation: the seed only builds and stores. */
function seedEngine({ sport = 'table_soccer', userId }: EngineSeedOptions) {
  return createStandaloneEngine({ sport, appVersion: 'e2e', machineId: 'e2e-machine', userId });
}

/**
 * A new tournament, built by `build` through the manager, stored, and read back as the rows of its
 * event log; with what `build` returns.
 */
export async function seedTournament<T>(
  options: EngineSeedOptions,
  build: (tournaments: EngineTournamentService) => Promise<T>,
): Promise<T & { tournamentId: string; rows: EventLogRows }> {
  const engine = seedEngine(options);
  const tournaments = engine.tournaments;
  await tournaments.newTournament({ id: options.id, wizzard: options.wizzard });
  const tournamentId = tournaments.tournamentId();
  const built = await build(tournaments);
  await tournaments.persistTournament();
  const databaseName = engine.db.databaseName;
  await tournaments.destroy();

  const db = new EventLogDatabase(databaseName);
  const rows: EventLogRows = {
    databaseName,
    tournamentMeta: await db.tournamentMeta.toArray(),
    tournamentTransactions: (await db.tournamentTransactions.toArray()).filter((t) => t.tournamentId === tournamentId),
  };
  db.close();
  return { ...built, tournamentId, rows };
}

/** Single players by name, with ids made of the prefix and the name. */
export function namedPlayers(names: readonly string[], prefix = 'player') {
  return names.map((name) => ({ _id: `${prefix}-${name.toLowerCase()}`, type: 'player_name' as const, name }));
}
