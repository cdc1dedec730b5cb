// Prints the event-log rows of a running petanque tournament on four courts together with its row of
// the tournament list, written by the list's meta processor, for the host test of a tournament day.
import { BehaviorSubject } from 'rxjs';

import { tournamentOnCourts } from '../../e2e/display/courts-tournament';
import { processorWithoutOpenTournament } from '../../web/list/bench/bench-tournament';
import { TournamentDbService } from '../../web/store/event-log';

async function seed() {
  const seeded = await tournamentOnCourts('host-day-cup', 'petanque');
  const db = new TournamentDbService({ sport: 'petanque', user$: new BehaviorSubject(null), clock: { now: () => Date.now() }, machineId: () => 'host-test' });
  const processor = processorWithoutOpenTournament(db, 'host-test');
  await processor.processTournamentUpdate(seeded.tournamentId);
  const tournamentMeta = (await db.listTournamentMeta()).filter((meta) => meta._id === seeded.tournamentId);
  processor.destroy();
  db.close();
  return { ...seeded, rows: { ...seeded.rows, tournamentMeta } };
}

seed()
  .then((seeded) => process.stdout.write(`PEL-SEED ${JSON.stringify(seeded)}\n`))
  .catch((error) => {
    console.error(error);
    process.exit(1);
  });
