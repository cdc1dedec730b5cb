import { openCheckInTournament } from '../testing/entries-engine';
import { buildPlayerIndex, linkRows, parseImportText, validateRows } from '../import-engine';
import { existingIdsFor } from './existing-ids';

describe('ids a discipline holds already', () => {
  it('counts the members of a deactivated team, so they cannot be imported into a second team', async () => {
    const tournaments = await openCheckInTournament('existing-ids', [{ name: 'Doubles', shortName: 'D', entryType: 'byp', numPlayersPerTeam: 2 }]);
    const { manager, reader } = tournaments;
    const [doubles] = reader.disciplinesByTournament(tournaments.tournamentId());
    await manager.addEntriesToDiscipline(
      [
        { _id: 'anna', type: 'player_name', name: 'Anna' },
        { _id: 'ben', type: 'player_name', name: 'Ben' },
        { _id: 'anna_ben', type: 'team', players: ['anna', 'ben'] },
      ],
      doubles!._id,
    );
    await manager.deactivateEntry('anna_ben', [doubles!._id]);

    const existing = existingIdsFor('check-in', doubles!._id, reader);
    expect([...existing].sort()).toEqual(['anna', 'anna_ben', 'ben']);

    const index = buildPlayerIndex([{ _id: 'anna', firstName: 'Anna', lastName: '', categories: [], type: 'player', source: 'local' }], { aliasIds: () => [] });
    const rows = validateRows(linkRows(parseImportText('#anna / Cem'), index, { linkingEnabled: true }), {
      entryType: 'byp', numPlayersPerTeam: 2, existingEntryIds: existing,
    });
    expect(rows[0]).toMatchObject({ issues: ['player-already-in-discipline'], blocking: true });
  });
});
