// A running swiss tournament with courts and automatic announcement, made through the engine's own
// manager in Node: ten matches for eight courts, so two wait for a court to become free.
import { namedPlayers, seedTournament } from './engine-seed';
import type { SeededTournament } from './swiss-tournament';

const PLAYERS = [
  'Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas',
  'Karla', 'Lukas', 'Mia', 'Noah', 'Olga', 'Paul', 'Quirin', 'Rosa', 'Simon', 'Tara',
];
export const COURT_COUNT = 8;
export const PLAYER_NAMES = PLAYERS;

export function courtsTournament(id: string, sport = 'table_soccer'): Promise<SeededTournament> {
  return seedTournament({ id, sport }, async (tournaments) => {
    const manager = tournaments.manager;
    await manager.updateTournament({ name: 'Court Cup' });
    await manager.updateTournamentSettings({ matchAnnouncement: 'automatic' });
    await manager.prepareForCheckIn(COURT_COUNT);
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
    await manager.addEntriesToDiscipline(namedPlayers(PLAYERS), discipline._id);
    const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
    await tournaments.finishCheckInForStage(stage._id, false);
    return { disciplineId: discipline._id, stageId: stage._id };
  });
}
