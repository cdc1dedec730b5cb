// A tournament at the check-in desk, made through the engine's own manager in Node, and its event log
// as the browser's database holds it.
import type { ServiceProcess } from '../../services/testing/service-process';
import type { DisciplineEntryType } from '../../web/store/records/entities';
import { seedTournament, type EventLogRows } from './engine-seed';
import { startServicesWithAccount } from './signed-in';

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
export function checkInTournament(
  id: string, disciplines: CheckInDiscipline[], { userId, sport = 'table_soccer' }: { userId: string; sport?: string },
): Promise<SeededCheckIn> {
  return seedTournament({ id, sport, userId }, async ({ manager }) => {
    await manager.updateTournament({ name: 'Desk Cup' });
    await manager.prepareForCheckIn();
    // The desk works through the disciplines one choice at a time.
    await manager.updateTournamentSettings({ disableSingleDisciplineCheckInMode: true });
    const disciplineIds: string[] = [];
    for (const d of disciplines) {
      const options = d.numPlayersPerTeam ? { numPlayersPerTeam: d.numPlayersPerTeam } : {};
      disciplineIds.push((await manager.addDisciplineWithStage(d.name, d.shortName, d.name, d.entryType, 'swiss', options, {}))._id);
    }
    return { disciplineIds };
  });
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
  const { services, userId, storage } = await startServicesWithAccount({ username: 'desk', email: 'desk@example.test', groups: ['yrd'] });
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
  return { services, userId, storage, editionConfig };
}
