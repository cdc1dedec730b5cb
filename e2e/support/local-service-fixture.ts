// The local services for browser tests: a real process on free loopback ports, and the edition
// configuration rewritten so the application talks to that process instead of the default ports.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll } from 'vitest';

import { createAccount, newDataDir, startServiceProcess, type ServiceProcess } from '../../services/testing/service-process';

export interface LocalAccount {
  username: string;
  password: string;
  /** The user id, which also names the user's databases. */
  sub: string;
}

export interface LocalServices {
  /** The running process; only after the test file's start. */
  readonly process: ServiceProcess;
  /** A user name and password that sign in straight away, and one that must choose a new password first. */
  readonly organiser: LocalAccount;
  readonly temporary: LocalAccount;
  /** One of the accounts the options asked for. */
  account(username: string): LocalAccount;
  /** The edition configuration text pointed at this process. */
  editionConfig(text: string): string;
}

export interface LocalServicesOptions {
  /** More accounts, by user name (the mail address is made from it); `account(name)` answers them. */
  accounts?: string[];
  /** The changelog the backend serves. */
  changelog?: unknown;
}

export function useLocalServices({ accounts = [], changelog }: LocalServicesOptions = {}): LocalServices {
  let running: ServiceProcess | undefined;
  let organiser: LocalServices['organiser'] | undefined;
  let temporary: LocalServices['temporary'] | undefined;
  const more = new Map<string, LocalAccount>();

  beforeAll(async () => {
    const dataDir = newDataDir();
    organiser = createAccount(dataDir, { username: 'organiser@localhost', email: 'organiser@localhost' });
    temporary = createAccount(dataDir, { username: 'newcomer@localhost', email: 'newcomer@localhost', temporary: true });
    for (const username of accounts) more.set(username, createAccount(dataDir, { username, email: `${username}@example.test` }));
    if (changelog !== undefined) writeFileSync(join(dataDir, 'changelog.json'), JSON.stringify(changelog));
    running = await startServiceProcess(dataDir);
  });
  afterAll(async () => {
    await running?.stop();
  });

  const started = <T>(value: T | undefined): T => {
    if (value === undefined) throw new Error('the local services are not started yet');
    return value;
  };
  return {
    get process() {
      return started(running);
    },
    get organiser() {
      return started(organiser);
    },
    get temporary() {
      return started(temporary);
    },
    account(username) {
      return started(more.get(username));
    },
    editionConfig(text) {
      const services = started(running);
      const config = JSON.parse(text) as Record<string, unknown> & { awsConfig: { Auth: Record<string, unknown> } };
      const both = (url: string) => ({ development: url, production: url });
      config['backendUrl'] = both(services.backendUrl);
      config['socketUrl'] = both(`ws://127.0.0.1:${services.ports.backend}`);
      config['couchDb'] = both(services.documentUrl);
      config.awsConfig.Auth['endpoint'] = services.identityUrl;
      return JSON.stringify(config);
    },
  };
}
