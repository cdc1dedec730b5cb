// An open tournament in Node, made through the engine's own manager, for the tests of the entry flow and the imports.
import 'fake-indexeddb/auto';

import { createStandaloneEngine, type EngineTournamentService } from '../../management/engine';
import type { DisciplineEntryType } from '../../store/records/entities';

export interface DisciplineSpec {
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  numPlayersPerTeam?: number;
  /** Of the planned stage: swiss unless given, with these options added. */
  mode?: string;
  stageOptions?: Record<string, unknown>;
}

/** `userId` makes the tournament that organiser's, as a browser's event log holds it. */
export async function openCheckInTournament(
  id: string, disciplines: DisciplineSpec[], { sport = 'petanque', userId }: { sport?: string; userId?: string } = {},
): Promise<EngineTournamentService> {
  const engine = createStandaloneEngine({ sport, appVersion: 'test', machineId: 'test-machine', userId });
  const tournaments = engine.tournaments;
  await tournaments.newTournament({ id });
  await tournaments.manager.updateTournament({ name: 'Desk Cup' });
  await tournaments.manager.prepareForCheckIn();
  for (const d of disciplines) {
    const options = { ...(d.numPlayersPerTeam ? { numPlayersPerTeam: d.numPlayersPerTeam } : {}), ...d.stageOptions };
    await tournaments.manager.addDisciplineWithStage(d.name, d.shortName, d.name, d.entryType, d.mode ?? 'swiss', options, {});
  }
  return tournaments;
}
