import { BehaviorSubject, NEVER } from 'rxjs';

import { createTournamentEngine, type TournamentEngine } from './tournament-engine';

export interface StandaloneEngineOptions {
  sport: string;
  appVersion: string;
  machineId: string;
  /** The user whose event log holds the tournaments; nobody by default. */
  userId?: string;
  /** The engine's clock; the system clock by default. */
  now?: () => number;
}

/**
 * An engine without sync, dialogs or navigation, for tools and tests in Node that only build and
 * store tournaments through the manager.
 */
export function createStandaloneEngine({ sport, appVersion, machineId, userId, now = () => Date.now() }: StandaloneEngineOptions): TournamentEngine {
  return createTournamentEngine({
    sport,
    appVersion,
    clock: { now },
    user$: new BehaviorSubject(userId ? ({ _id: userId } as never) : null),
    machineId: () => machineId,
    router: { navigate: async () => true, navigateByUrl: async () => true },
    sync: { emitNewTransactions: async () => undefined, tournamentReloadFeed: () => NEVER },
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }), confirm: async () => false },
    wizzards: { getBeforePreliminaryHook: () => undefined, getSettingsUrl: () => undefined },
    unknownPlayers: { saveUnknownPlayersFromTournament: async () => undefined },
    translate: (key) => key,
    reloadApplication: () => undefined,
  });
}
