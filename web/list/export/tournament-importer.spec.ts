import { describe, expect, it } from 'vitest';

import type { TournamentExport } from '../../store/export';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { IMPORT_TRANSACTION_NAME, TournamentImporter } from './tournament-importer';
import { convert } from './legacy/legacy-conversion';
import { legacyExport, legacyMatch } from './legacy/legacy-fixtures';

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

  it('holds only a running match on its court', async () => {
    // The old format keeps the tables a match was played on; m3 is under way on the second table.
    const old = legacyExport();
    const [a, b, c, d] = old.qualifying[0].participants;
    old.qualifying[0].rounds[0].matches[0].tables = [{ _id: 't1' }];
    old.qualifying[0].rounds.push({ _id: 'r2', matches: [{ ...legacyMatch('m3', a, d), tables: [{ _id: 't2' }] }, legacyMatch('m4', b, c)] });
    const converted = convert(old);
    expect(converted.courts.map(({ _id, currentMatchId }) => [_id, currentMatchId])).toEqual([['t1', undefined], ['t2', 'm3']]);
    const fromOld = await TournamentImporter.import(converted);
    const held = (imported: typeof fromOld) => imported.persistence.reader.activeMatchesByTournament(imported.tournamentId).map((m) => [m.courtId, m.matchId]);
    expect(held(fromOld)).toEqual([['t2', 'm3']]);
    expect(fromOld.persistence.reader.matchById('m3').state).toBe('running');

    // A document that still names a finished match on a court leaves that court free.
    converted.courts[0] = { ...converted.courts[0]!, currentStageId: 'old-tournament_s1', currentGroupId: 'q1', currentMatchId: 'm1' };
    expect(held(await TournamentImporter.import(converted))).toEqual([['t2', 'm3']]);
  });
});
