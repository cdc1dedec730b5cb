import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';

/** Runs a benchmark against fresh services with one signed-in user; the services' log is shown when it fails. */
export async function benchWithServices(run: (services: ServiceProcess, user: Awaited<ReturnType<typeof signedInUser>>) => Promise<void>): Promise<void> {
  const services = await startServiceProcess(newDataDir());
  try {
    await run(services, await signedInUser(services, 'bench'));
  } catch (error) {
    console.error(services.output().slice(-3000));
    throw error;
  } finally {
    await services.stop();
  }
}
