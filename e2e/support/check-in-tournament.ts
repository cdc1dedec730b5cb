// A tournament at the check-in desk, made through the engine's own manager in Node, and its event log
// as the browser's database holds it.
import 'fake-indexeddb/auto';
import { BehaviorSubject, NEVER } from 'rxjs';

import {
  CLIENT_ID, createAccount, newDataDir, signIn, startServiceProcess, userPool, type ServiceProcess,
} from '../../services/testing/service-process';
import { createTournamentEngine } from '../../web/management/engine/tournament-engine';
import { EventLogDatabase } from '../../web/store/event-log/tournament-db-service';
import type { DisciplineEntryType } from '../../web/store/records/entities';
import type { EventLogRows } from './swiss-tournament';

export interface CheckInDiscipline {
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  numPlayersPerTeam?: number;
}

export interface SeededCheckIn {
  tournamentId: string;
  disciplineIds: string[];
  rows: EventLogRows;
}

/**
 * A tournament in the state `check-in` with its disciplines, each with a planned swiss stage, and no entries;
 * stored in the event log of the user it belongs to.
 */
export async function checkInTournament(
  id: string, disciplines: CheckInDiscipline[], { userId, sport = 'table_soccer' }: { userId: string; sport?: string },
): Promise<SeededCheckIn> {
  const engine = createTournamentEngine({
    sport,
    appVersion: 'e2e',
    clock: { now: () => Date.now() },
    user$: new BehaviorSubject({ _id: userId } as never),
    machineId: () => 'e2e-machine',
    router: { navigate: async () => true, navigateByUrl: async () => true },
    sync: { emitNewTransactions: async () => undefined, tournamentReloadFeed: () => NEVER },
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }), confirm: async () => false },
    wizzards: { getBeforePreliminaryHook: () => undefined, getSettingsUrl: () => undefined },
    unknownPlayers: { saveUnknownPlayersFromTournament: async () => undefined },
    translate: (key) => key,
    reloadApplication: () => undefined,
  });
  const tournaments = engine.tournaments;
  await tournaments.newTournament({ id });
  const manager = tournaments.manager;
  const tournamentId = tournaments.tournamentId();
  await manager.updateTournament({ name: 'Desk Cup' });
  await manager.prepareForCheckIn();
  // The desk works through the disciplines one choice at a time.
  await manager.updateTournamentSettings({ disableSingleDisciplineCheckInMode: true });
  const disciplineIds: string[] = [];
  for (const d of disciplines) {
    const options = d.numPlayersPerTeam ? { numPlayersPerTeam: d.numPlayersPerTeam } : {};
    disciplineIds.push((await manager.addDisciplineWithStage(d.name, d.shortName, d.name, d.entryType, 'swiss', options, {}))._id);
  }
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
  return { tournamentId, disciplineIds, rows };
}

export interface DeskServices {
  services: ServiceProcess;
  userId: string;
  /** The identity client's local-storage entries of the signed-in organiser. */
  storage: Record<string, string>;
  /** Sign-in, user documents and the club registration service from these services; no tournament sync. */
  editionConfig(text: string): string;
}

/** Nothing listens there: the seeded tournaments are not the sync service's business here. */
export const NO_BACKEND = 'http://127.0.0.1:9';

/** The local services on free ports with one organiser, a member of the club customer's group, signed in. */
export async function startDeskServices(): Promise<DeskServices> {
  const dataDir = newDataDir();
  const account = createAccount(dataDir, { username: 'desk', email: 'desk@example.test', groups: ['yrd'] });
  const services = await startServiceProcess(dataDir);
  const outcome = await signIn(userPool(services), account.username, account.password);
  if (outcome.kind !== 'signedIn') throw new Error('the new account asks for a new password');
  const username = outcome.user.getUsername();
  const prefix = `CognitoIdentityServiceProvider.${CLIENT_ID}`;
  const storage = {
    [`${prefix}.LastAuthUser`]: username,
    [`${prefix}.${username}.idToken`]: outcome.session.getIdToken().getJwtToken(),
    [`${prefix}.${username}.accessToken`]: outcome.session.getAccessToken().getJwtToken(),
    [`${prefix}.${username}.refreshToken`]: outcome.session.getRefreshToken().getToken(),
    [`${prefix}.${username}.clockDrift`]: '0',
  };
  const editionConfig = (text: string) => {
    const config = JSON.parse(text) as Record<string, any>;
    const both = (url: string) => ({ development: url, production: url });
    config['backendUrl'] = both(`${NO_BACKEND}/v1`);
    config['socketUrl'] = both('ws://127.0.0.1:9');
    config['couchDb'] = both(services.documentUrl);
    config['registrationApiUrl'] = both(`${services.backendUrl}/registration`);
    config['awsConfig'].Auth.endpoint = services.identityUrl;
    return JSON.stringify(config);
  };
  return { services, userId: account.sub, storage, editionConfig };
}
