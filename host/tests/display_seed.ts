// Prints the event-log rows of a running petanque tournament whose first round is on four courts,
// for the host test of the display window.
import { tournamentOnCourts } from '../../e2e/display/courts-tournament';

tournamentOnCourts('host-display-cup', 'petanque')
  .then((seed) => process.stdout.write(`PEL-SEED ${JSON.stringify(seed)}\n`))
  .catch((error) => {
    console.error(error);
    process.exit(1);
  });
