import { startServices } from './services.js';
import { settingsFromArgs } from './settings.js';

/**
 * Starts the local services: `npx tsx services/main.ts [--data-dir DIR] [--identity-port N] …`.
 * Prints one line `services ready {…ports}` once all of them listen; stops on SIGINT or SIGTERM.
 */
async function main(): Promise<void> {
  // One process serves all four services: a fault while answering one request is logged, and the others go on.
  process.on('uncaughtException', (error) => console.error('services: unhandled error', error));
  process.on('unhandledRejection', (reason) => console.error('services: unhandled rejection', reason));
  // A log on a full disk fails its writes. They are dropped and the log goes on once there is room, instead
  // of each failure coming back as an unhandled error whose report fails again, without end.
  for (const stream of [process.stdout, process.stderr]) stream.on('error', () => undefined);
  const settings = settingsFromArgs(process.argv.slice(2));
  const services = await startServices(settings);
  console.log(`services ready ${JSON.stringify({ ...services.ports, dataDir: settings.dataDir })}`);
  let stopping = false;
  const stop = () => {
    if (stopping) return;
    stopping = true;
    services.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

main().catch((error: unknown) => {
  console.error(`services failed to start: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
