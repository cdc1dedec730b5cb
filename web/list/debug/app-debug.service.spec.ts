import 'fake-indexeddb/auto';
import { BehaviorSubject } from 'rxjs';

import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentManager } from '../../management/tournament-manager';
import { generateId, TournamentDatabase } from '../../store';
import { TournamentDbService } from '../../store/event-log';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { openUserStore } from '../../sync/testing/memory-pouch';
import { AppDebugService } from './app-debug.service';

let users = 0;

/** A stored tournament of four transactions, written through its manager. */
async function storedChain(db: TournamentDbService) {
  const tid = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tid, false), { manualMode: true, standings: StandingsCalculator });
  const manager = new TournamentManager(tid, persistence);
  await manager.createTournament('petanque', { name: 'Chain' });
  await db.saveTournament(tid, persistence.createTransaction());
  for (const name of ['A', 'B', 'C']) {
    await manager.updateTournament({ name });
    await db.saveTournament(tid, persistence.createTransaction());
  }
  return tid;
}

function build(db: TournamentDbService, players: ConstructorParameters<typeof AppDebugService>[0]['players']) {
  return new AppDebugService({ db, processor: { processTournamentUpdate: async () => undefined }, players });
}

describe('AppDebugService', () => {
  it('fixTournament rewrites only the transaction whose basedOn names the wrong predecessor', async () => {
    const db = new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject({ _id: `debug-${++users}` }), clock: { now: () => Date.now() }, machineId: () => 'm' });
    const tid = await storedChain(db);
    const chain = await db.getTransactions(tid);
    expect(chain.length).toBeGreaterThanOrEqual(4);
    const broken = chain[2]!;
    await db.updateTransaction(broken._id, { ...broken, basedOn: 'elsewhere' });
    const revisions = new Map((await db.getTransactions(tid)).map((t) => [t._id, t._rev]));

    const service = build(db, { getPlayers: async () => [], savePlayer: async () => undefined });
    await service.fixTournament(tid);
    const fixed = await db.getTransactions(tid);
    expect(fixed[2]!.basedOn).toBe(fixed[1]!.internalId);
    const rewritten = fixed.filter((t) => t._rev !== revisions.get(t._id)).map((t) => t._id);
    expect(rewritten).toEqual([broken._id]);
  });

  it('fixPlayerDBSource gives stored players the source local again; a second run finds nothing to save', async () => {
    const { store, signIn } = openUserStore();
    signIn();
    await store.savePlayer({ _id: 'petanque-player-AAAA', firstName: 'Ada', source: 'playerdb-petanque-wlmca' });
    await store.savePlayer({ _id: 'petanque-player-BBBB', firstName: 'Ben', source: 'local' });
    const saves: string[] = [];
    const service = build(new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject(null), clock: { now: () => 0 }, machineId: () => 'm' }), {
      getPlayers: () => store.getPlayers(),
      savePlayer: (player) => {
        saves.push(String(player._id));
        return store.savePlayer(player);
      },
    });
    await service.fixPlayerDBSource();
    expect(saves).toEqual(['petanque-player-AAAA']);
    expect((await store.getPlayers()).map((player) => player['source'])).toEqual(['local', 'local']);
    await service.fixPlayerDBSource();
    expect(saves).toHaveLength(1);
    await store.close();
  });
});
