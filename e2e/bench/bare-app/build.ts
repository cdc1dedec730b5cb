// Builds the bare framework page with the Angular CLI when its build is missing or was made from
// other sources. Only the benchmarks call it: the application's build and the tests never do.
// Run as a script, it prints the folder of the built page (the desktop benchmark uses that).
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));
const ROOT = resolve(HERE, '../../..');
const OUTPUT = join(ROOT, 'dist/bare-floor');
export const BARE_APP_FOLDER = join(OUTPUT, 'browser');
const STAMP = join(OUTPUT, '.inputs.sha1');

/** One digest of the page's sources, the workspace file and the installed versions. */
function inputsDigest(): string {
  const hash = createHash('sha1');
  const sources = readdirSync(HERE).sort().map((name) => join(HERE, name));
  for (const file of [...sources, join(ROOT, 'angular.json'), join(ROOT, 'package-lock.json')]) {
    hash.update(file).update(readFileSync(file));
  }
  return hash.digest('hex');
}

/** The folder of the built page, built first when needed. */
export function ensureBareApp(): string {
  const digest = inputsDigest();
  const built = existsSync(join(BARE_APP_FOLDER, 'index.html')) && existsSync(STAMP) && readFileSync(STAMP, 'utf8') === digest;
  if (!built) {
    console.error('bare page: building it with the Angular CLI');
    execFileSync('npx', ['ng', 'build', 'bare-floor'], { cwd: ROOT, stdio: ['ignore', process.stderr, process.stderr] });
    writeFileSync(STAMP, digest);
  }
  return BARE_APP_FOLDER;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  console.log(ensureBareApp());
}
