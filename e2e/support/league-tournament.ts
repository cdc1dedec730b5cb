// A season's league as a long event log: a swiss discipline set up and started through the manager,
// then played round after round, each match called to a court and given its result in transactions
// of its own, until the chain holds the asked number of transactions. The rounds past the first are
// written directly, paired in turn, since a chain this long would otherwise spend the seed's time on
// standings that no stored transaction holds.
import { namedPlayers, seedTournament } from './engine-seed';
import type { SeededTournament } from './swiss-tournament';

const PLAYERS = 64;
const COURTS = 16;

export async function leagueTournament(id: string, transactions: number): Promise<SeededTournament & { transactions: number }> {
  const names = Array.from({ length: PLAYERS }, (_, index) => `Player ${String(index + 1).padStart(2, '0')}`);
  return seedTournament({ id }, async (tournaments) => {
    const manager = tournaments.manager;
    await manager.updateTournament({ name: 'Season League' });
    await manager.addCourts(COURTS);
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'League', 'single', 'swiss', {}, {});
    const players = namedPlayers(names);
    await manager.addEntriesToDiscipline(players, discipline._id);
    const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
    await manager.startStages([stage._id], { skipGroupCreation: true });

    const persistence = tournaments.persistence;
    // The seed's engine follows neither standings nor statistics from here on; it is closed once the chain is stored.
    persistence.destroy();
    tournaments.statistics.destroy();
    const { reader, writer } = persistence;
    const close = () => persistence.changeHandler.createTransaction();
    close();
    const group = reader.groupsByStage(stage._id)[0]!;
    const courts = reader.courtsByTournament(tournaments.tournamentId());
    const ids = players.map((player) => player._id);
    let round = reader.roundsByGroup(group._id).at(-1)!;
    for (let index = round.index; ; ) {
      for (const [i, match] of reader.matchesByRound(round._id).entries()) {
        if (match.state !== 'open') continue;
        const court = courts[i % courts.length]!._id;
        await writer.addActiveMatch(court, match._id, true);
        close();
        await writer.updateMatch(match._id, { encounters: [[[7, i % 7]]], points: [1, 0], winner: 0, state: 'played' });
        await writer.removeActiveMatch(match.tournamentId, court);
        close();
      }
      if (persistence.getCurrentTransactionNumber() + 1 >= transactions) break;
      index++;
      round = await writer.addRound(group.tournamentId, stage._id, group._id, group.order, { index });
      // Everyone meets a new opponent: the second half turns by one place each round.
      const shift = index % (PLAYERS / 2);
      const pairs = Array.from({ length: PLAYERS / 2 }, (_, i) => [ids[i]!, ids[PLAYERS / 2 + ((i + shift) % (PLAYERS / 2))]!]);
      await writer.addMatches(
        group.tournamentId,
        stage._id,
        group._id,
        round._id,
        round.order,
        pairs.map((entries, order) => ({
          _id: `${round._id}-${order}`,
          entries,
          entryIds: entries,
          state: 'open' as const,
          encounters: [],
          confirmations: [],
          adminConfirmation: false,
        })),
      );
      close();
    }
    return { disciplineId: discipline._id, stageId: stage._id, transactions: persistence.getCurrentTransactionNumber() + 1 };
  });
}
