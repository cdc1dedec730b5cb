import { describe, expect, it } from 'vitest';

import type { TournamentExport } from '../../store/export';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { CourtManager } from '../../management/court-manager/court-manager';
import type { MatchState } from '../../store/records/entities';
import { IMPORT_TRANSACTION_NAME, type ImportedTournament, TournamentImporter } from './tournament-importer';
import { convert } from './legacy/legacy-conversion';
import { legacyExport, legacyMatch } from './legacy/legacy-fixtures';

async function playedSwiss(settings: { onCourt?: boolean } = {}): Promise<TournamentExport> {
  const fixture = await TournamentFixture.create();
  const { groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd']);
  const [first, second] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await fixture.play(first._id, [[13, 7]]);
  await fixture.play(second._id, [[5, 13]]);
  const [next] = await fixture.addRound(groupId, 1, [['a', 'd'], ['b', 'c']]);
  if (settings.onCourt) {
    // Two courts; the second round's first match is announced on the first court.
    await new CourtManager(fixture.persistence).ensureCourts(fixture.tournamentId, 2);
    await fixture.writer.addActiveMatch(fixture.reader.courtsByTournament(fixture.tournamentId)[0]._id, next._id, true);
  }
  await fixture.commit();
  return fixture.reader.exportTournament(fixture.tournamentId) as TournamentExport;
}

const held = ({ persistence, tournamentId }: ImportedTournament) =>
  persistence.reader.activeMatchesByTournament(tournamentId).map((m) => [m.courtId, m.matchId]);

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
    expect(held(fromOld)).toEqual([['t2', 'm3']]);
    expect(fromOld.persistence.reader.matchById('m3').state).toBe('running');

    // A document that still names a finished match on a court leaves that court free.
    converted.courts[0] = { ...converted.courts[0]!, currentStageId: 'old-tournament_s1', currentGroupId: 'q1', currentMatchId: 'm1' };
    expect(held(await TournamentImporter.import(converted))).toEqual([['t2', 'm3']]);
  });

  it('keeps the announced match of a current document on its court', async () => {
    const document = await playedSwiss({ onCourt: true });
    const running = document.disciplines[0].stages[0].groups[0].rounds[1].matches[0];
    expect(running.state).toBe('running');
    const imported = await TournamentImporter.import(document);
    expect(held(imported)).toEqual([[document.courts[0]._id, running._id]]);
    expect(imported.persistence.reader.exportTournament(document._id)).toEqual(document);
  });

  // Only an announced match is on a court, and it is running: a court naming one in any other state is stale.
  it.each<[MatchState, number]>([
    ['played', 0],
    ['bye', 0],
    ['skipped', 1],
    ['open', 1],
    ['planned', 1],
    ['paused', 1],
    ['incomplete', 1],
  ])('leaves free a court that names a match in the state %s', async (state, round) => {
    const document = await playedSwiss({ onCourt: true });
    const group = document.disciplines[0].stages[0].groups[0];
    const stale = group.rounds[round].matches[1];
    stale.state = state;
    const [busy, free] = document.courts;
    document.courts[1] = { ...free, currentStageId: busy.currentStageId, currentGroupId: group._id, currentMatchId: stale._id };
    expect(held(await TournamentImporter.import(document))).toEqual([[busy._id, busy.currentMatchId]]);
  });
});
