import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import type { TournamentId } from '../records/entities';
import type { TournamentMeta } from '../event-log/tournament-meta';
import { TournamentExportWriter } from '../export/tournament-export-writer';
import { PersistenceService } from '../persistence/persistence-service';
import { TournamentDatabase } from '../database/tournament-database';
import { validateTransactionChain } from '../transactions/transaction-chain';
import type { StoredTransaction } from '../transactions/transaction';
import { parseDatabaseDump } from './database-dump';
import {
  TournamentExportService,
  type SportXmlDocument,
  type SportXmlTools,
  type StoredTournamentLoader,
  type TournamentExportServiceDeps,
} from './tournament-export-service';

const stored = (transactions: StoredTransaction[] | object[]) =>
  (transactions as StoredTransaction[]).map((t, i) => ({
    ...t,
    _rev: `1-${String(i).padStart(64, '0')}`,
    sync: { timestamp: t.timestamp, deleted: 0 as const, userId: 'anonymous', machineId: 'machine' },
  }));

/** A fresh engine replayed from a chain, as the tournament loader builds it. */
async function replay(tournamentId: TournamentId, transactions: StoredTransaction[]) {
  const persistence = new PersistenceService(new TournamentDatabase(tournamentId, false), { manualMode: true, standings: StandingsCalculator });
  await persistence.loadTournament(transactions, true);
  return persistence;
}

/** Stands in for the event-log database and the loader over one stored chain. */
function storedTournaments(chains: Map<TournamentId, StoredTransaction[]>, metas = new Map<TournamentId, TournamentMeta>()) {
  const loads: unknown[] = [];
  const loader: StoredTournamentLoader = {
    async loadTournament(tid, options) {
      loads.push(options);
      const chain = [...(chains.get(tid) ?? [])];
      if (chain.length === 0) throw new Error(`Tournament ${tid} not in database`);
      if (!validateTransactionChain(chain, { fullChain: true }).isValid) throw new Error('TournamentConflictError');
      return { reader: (await replay(tid, chain)).reader };
    },
  };
  const eventLog = {
    getTransactions: async (tid: TournamentId) => [...(chains.get(tid) ?? [])],
    getTournamentMeta: async (tid: TournamentId) => metas.get(tid),
  };
  return { loader, eventLog, loads };
}

async function playedTournament() {
  const f = await TournamentFixture.create();
  const { groupId } = await f.addGroup('swiss', ['a', 'b', 'c', 'd']);
  const [ab, cd] = await f.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await f.commit();
  await f.play(ab!._id, [[13, 4]]);
  await f.commit();
  const chain = stored(f.persistence.changeHandler.getTransactionLog());
  return { f, chain, cd: cd! };
}

const unusedDeps = {
  sportXml: {} as SportXmlTools,
  playerDb: { load: async () => [], getExternalPlayer: () => undefined },
  translate: (key: string) => key,
} satisfies Partial<TournamentExportServiceDeps>;

describe('TournamentExportService', () => {
  it('exports the stored chain, not the open tournament with its unsaved changes', async () => {
    const { f, chain, cd } = await playedTournament();
    const savedState = new TournamentExportWriter(f.reader).createExport(f.tournamentId);
    await f.play(cd._id, [[2, 13]]);
    const { loader, eventLog, loads } = storedTournaments(new Map([[f.tournamentId, chain]]));
    const service = new TournamentExportService({ ...unusedDeps, loader, eventLog });

    const exported = await service.exportTournament(f.tournamentId);
    expect(exported).toEqual(savedState);
    expect(exported.disciplines[0]!.stages[0]!.groups[0]!.rounds[0]!.matches[1]!.state).toBe('open');
    expect(loads).toEqual([{ resolveConflicts: false, forceLoad: false }]);
  });

  it('fails when the tournament is not stored or its chain is broken', async () => {
    const { f, chain } = await playedTournament();
    const broken = [chain[0]!, { ...chain[1]!, number: 5 }];
    const { loader, eventLog } = storedTournaments(new Map([[f.tournamentId, broken]]));
    const service = new TournamentExportService({ ...unusedDeps, loader, eventLog });
    await expect(service.exportTournament(f.tournamentId)).rejects.toThrow('TournamentConflictError');
    await expect(service.exportTournament('pel:MISSING')).rejects.toThrow('Tournament pel:MISSING not in database');
  });

  it('dumps the event log under the summary name, or as "tournament-dump" without a summary', async () => {
    const { f, chain } = await playedTournament();
    const meta = { _id: f.tournamentId, name: 'Club Cup' } as TournamentMeta;
    const chains = new Map([[f.tournamentId, chain], ['pel:BARE', chain]]);
    const { loader, eventLog } = storedTournaments(chains, new Map([[f.tournamentId, meta]]));
    const service = new TournamentExportService({ ...unusedDeps, loader, eventLog });

    expect(await service.exportDatabaseDump(f.tournamentId)).toEqual({ name: 'Club Cup', meta, transactions: chain });
    const bare = await service.exportDatabaseDump('pel:BARE');
    expect(bare.name).toBe('tournament-dump');
    expect('meta' in bare).toBe(false);
  });

  it('reads a dump file back into a chain that rebuilds the same tournament', async () => {
    const { f, chain } = await playedTournament();
    const { loader, eventLog } = storedTournaments(new Map([[f.tournamentId, chain]]));
    const dump = await new TournamentExportService({ ...unusedDeps, loader, eventLog }).exportDatabaseDump(f.tournamentId);

    const readBack = parseDatabaseDump(JSON.stringify(dump));
    expect(readBack).toEqual(dump);
    expect(readBack.transactions.every((t) => t._rev && t.sync.deleted === 0)).toBe(true);
    const rebuilt = await replay(f.tournamentId, readBack.transactions);
    const content = (p: PersistenceService) => ({ ...p.dump('test', 'petanque'), exportDate: '' });
    expect(content(rebuilt)).toEqual(content(f.persistence));
  });

  it('writes one federation XML file per document, named by the document', async () => {
    const { f, chain } = await playedTournament();
    const { loader, eventLog } = storedTournaments(new Map([[f.tournamentId, chain]]));
    const calls: { players?: unknown; texts?: unknown; tournamentId?: string } = {};
    const sportXml: SportXmlTools = {
      createExporter(reader, players, texts) {
        Object.assign(calls, { players, texts });
        return {
          convertAll: async (tournamentId) => {
            calls.tournamentId = tournamentId;
            expect(reader.tournamentById(tournamentId)._id).toBe(f.tournamentId);
            return [{ disziplin: { name: 'Open Doubles 1/2' } }, { disziplin: { name: 'Damen_Vorrunde-A' } }];
          },
        };
      },
      createWriter: (document: SportXmlDocument) => ({ export: () => `<disziplin>${document.disziplin.name}</disziplin>` }),
    };
    const federation = new Map<string, object>([
      ['p1', { _id: 'gnvb-1', nationalId: 'DE-77', clubMemberships: [{ club: 'TFC Nord' }, { club: 'Other' }] }],
      ['p2', { _id: 'gnvb-2' }],
    ]);
    const playerDb = {
      load: async () => [{ _id: 'p1', source: 'local' }, { _id: 'p2', source: 'playerdb-table_soccer-gnvb' }, { _id: 'p3' }],
      getExternalPlayer: vi.fn(async (id: string) => federation.get(id) as never),
    };
    const service = new TournamentExportService({ loader, eventLog, sportXml, playerDb, translate: (key) => `text of ${key}` });

    expect(await service.exportTournamentAsSportXML(f.tournamentId)).toEqual([
      { filename: 'Open_Doubles_1_2.xml', data: '<disziplin>Open Doubles 1/2</disziplin>' },
      { filename: 'Damen_Vorrunde_A.xml', data: '<disziplin>Damen_Vorrunde-A</disziplin>' },
    ]);
    expect(calls.tournamentId).toBe(f.tournamentId);
    expect(calls.players).toEqual(
      new Map([
        ['p1', { verein: 'TFC Nord', spielerpass: 'DE-77' }],
        ['p2', { verein: '', spielerpass: 'gnvb-2' }],
        ['p3', { verein: '', spielerpass: 'p3' }],
      ]),
    );
    expect(playerDb.getExternalPlayer).toHaveBeenCalledWith('p1', 'local', 'playerdb-table_soccer-gnvb');
    expect(calls.texts).toEqual({
      'COMMON-QUALIFICATION': 'text of COMMON-QUALIFICATION',
      'COMMON-PRELIMINARY_ROUND': 'text of COMMON-PRELIMINARY_ROUND',
      'COMMON-ELIMINATION': 'text of COMMON-ELIMINATION',
    });
  });
});

describe('parseDatabaseDump', () => {
  const transaction = { _id: 'pel:A:0000000000:i', tournamentId: 'pel:A', internalId: 'i', name: 'N', number: 0, timestamp: 1, changes: [], basedOn: null };
  it.each([
    ['not json', 'not JSON'],
    ['[]', 'not an object'],
    [JSON.stringify({ transactions: [] }), 'no name'],
    [JSON.stringify({ name: 'n', meta: 3, transactions: [] }), 'meta is not an object'],
    [JSON.stringify({ name: 'n' }), 'no transactions'],
    [JSON.stringify({ name: 'n', transactions: [{ ...transaction, _id: 3, name: undefined }] }), 'transaction 0 lacks _id, name'],
    [JSON.stringify({ name: 'n', transactions: [{ ...transaction, number: '0' }] }), 'transaction 0 has no number'],
    [JSON.stringify({ name: 'n', transactions: [{ ...transaction, changes: {} }] }), 'transaction 0 has no changes'],
    [JSON.stringify({ name: 'n', transactions: [{ ...transaction, tournamentId: 'pel:B', _id: 'pel:B:0000000000:i' }, transaction] }), 'transactions of several tournaments'],
    [JSON.stringify({ name: 'n', transactions: [{ ...transaction, _id: 'pel:B:0000000000:i' }] }), 'transaction 0 is stored under the _id of another record'],
  ])('rejects %s', (text, reason) => expect(() => parseDatabaseDump(text)).toThrow(`Invalid database dump: ${reason}`));
});
