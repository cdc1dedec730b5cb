import { randomBytes } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { Accounts, checkNewAccount, type AccountStatus } from './identity/accounts.js';
import { createVerifier } from './identity/srp.js';
import { DataFolderLock } from './storage/data-folder-lock.js';
import { writeFileDurably } from './storage/json-file.js';
import { defaultSettings, poolName } from './settings.js';

/**
 * Account tool for the data folder, run while the services are stopped:
 *   create-organiser — at first start, one organiser account with a random password, shown once and kept
 *                      in `organiser-account.txt` (readable by the user only);
 *   create-account   — an account with a random password; `--temporary` makes it change at first sign-in.
 */
const { positionals, values } = parseArgs({
  allowPositionals: true,
  options: {
    'data-dir': { type: 'string' },
    username: { type: 'string' },
    email: { type: 'string' },
    groups: { type: 'string' },
    temporary: { type: 'boolean' },
    json: { type: 'boolean' },
  },
});

const settings = defaultSettings();
const dataDir = values['data-dir'] ?? settings.dataDir;
mkdirSync(dataDir, { recursive: true, mode: 0o700 });
const lock = DataFolderLock.acquire(dataDir);
const accounts = new Accounts(dataDir);
const newPassword = () => randomBytes(15).toString('base64url');

function create(username: string, email: string, status: AccountStatus, groups: string[]) {
  const fields = checkNewAccount({ username, email, password: newPassword() });
  const verifier = createVerifier(poolName(settings), fields.username, fields.password);
  const account = accounts.create({ username: fields.username, email: fields.email, verifier, status, groups });
  return { username: account.username, email: account.email, sub: account.sub, password: fields.password };
}

try {
  const command = positionals[0];
  if (command === 'create-organiser') {
    // Only the very first start creates and shows the account; later starts stay quiet.
    if (accounts.all().length === 0) {
      const created = create('organiser', 'organiser@localhost', 'CONFIRMED', []);
      const file = join(dataDir, 'organiser-account.txt');
      writeFileDurably(file, `user name: ${created.username}\ne-mail: ${created.email}\npassword: ${created.password}\n`, 0o600);
      console.log('A local organiser account was created. Sign in with:');
      console.log(`  e-mail:   ${created.email}`);
      console.log(`  password: ${created.password}`);
      console.log(`(kept in ${file}, readable only by you; change the password on the account page)`);
    }
  } else if (command === 'create-account') {
    if (!values.username || !values.email) throw new Error('create-account needs --username and --email');
    const groups = values.groups ? values.groups.split(',').filter(Boolean) : [];
    const created = create(values.username, values.email, values.temporary ? 'FORCE_CHANGE_PASSWORD' : 'CONFIRMED', groups);
    console.log(values.json ? JSON.stringify(created) : `created ${created.username} <${created.email}> with password ${created.password}`);
  } else {
    throw new Error('Usage: accounts-cli.ts create-organiser | create-account --username U --email E [--temporary] [--groups a,b] [--data-dir DIR]');
  }
} catch (error) {
  console.error(error instanceof Error ? error.message : String(error));
  process.exitCode = 1;
} finally {
  lock.release();
}
