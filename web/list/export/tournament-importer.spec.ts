import { describe, expect, it } from 'vitest';

import type { TournamentExport } from '../../store/export';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { IMPORT_TRANSACTION_NAME, TournamentImporter } from './tournament-importer';

async function playedSwiss(): Promise<TournamentExport> {
  const fixture = await TournamentFixture.create();
  const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd']);
  const [first, second] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await fixture.play(first._id, [[13, 7]]);
  await fixture.play(second._id, [[5, 13]]);
  await fixture.addRound(groupId, 1, [['a', 'd'], ['b', 'c']]);
  await fixture.commit();
  return fixture.reader.exportTournament(fixture.tournamentId) as TournamentExport;
}

describe('TournamentImporter', () => {
  it('rebuilds the document in one transaction: exporting the import gives the same document', async () => {
    const document = await playedSwiss();
    const imported = await TournamentImporter.import(document);

    expect(imported.tournamentId).toBe(document._id);
    expect(imported.transactions).toHaveLength(1);
    const [transaction] = imported.transactions;
    expect(transaction).toMatchObject({ number: 0, name: IMPORT_TRANSACTION_NAME });
    expect(transaction.basedOn ?? null).toBeNull();
    expect(transaction.changes.some((change) => change.change === 'UPDATE_STANDINGS')).toBe(false);
    expect(imported.persistence.reader.exportTournament(document._id)).toEqual(document);
  });

  it('stops on a team without members, an old export', async () => {
    const document = await playedSwiss();
    document.entries.push({ ...document.entries[0], _id: 'old-team', type: 'team', players: undefined });
    await expect(TournamentImporter.import(document)).rejects.toThrow(
      'Team entry old-team has no players; export version too old for import',
    );
  });
});
