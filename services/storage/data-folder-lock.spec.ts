import { spawn } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { newDataDir, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';

describe('the data folder lock', () => {
  const running: ServiceProcess[] = [];
  afterEach(async () => {
    for (const services of running.splice(0)) await services.stop();
  });

  it('is taken over from a lock file naming a live process that is not the services', async () => {
    const dataDir = newDataDir();
    const bystander = spawn('sleep', ['60'], { stdio: 'ignore' });
    try {
      writeFileSync(join(dataDir, 'services.lock'), String(bystander.pid));
      running.push(await startServiceProcess(dataDir));
      expect(readFileSync(join(dataDir, 'services.lock'), 'utf8')).not.toBe(String(bystander.pid));
    } finally {
      bystander.kill();
    }
  }, 60_000);

  it('keeps a second services process out while the first runs, and is free once the first is killed', async () => {
    const dataDir = newDataDir();
    const first = await startServiceProcess(dataDir);
    running.push(first);
    const owner = readFileSync(join(dataDir, 'services.lock'), 'utf8');
    await expect(startServiceProcess(dataDir)).rejects.toThrow(`The data folder ${dataDir} is in use by process ${owner}`);

    // As after a power cut: the owner ends without a word and its pid stays in the file.
    process.kill(Number(owner), 'SIGKILL');
    const alive = () => {
      try {
        process.kill(Number(owner), 0);
        return true;
      } catch {
        return false;
      }
    };
    await expect.poll(alive, { timeout: 10_000 }).toBe(false);
    running.push(await startServiceProcess(dataDir));
  }, 60_000);
});
