// Runs a program that a test needs. A missing program fails the test with the Debian package that
// brings it (from scripts/programs.txt, which scripts/setup.sh installs); a test never skips itself.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

const PROGRAMS = join(__dirname, '../../scripts/programs.txt');

/** The Debian package of a program named in scripts/programs.txt. */
export function packageOf(program: string): string | undefined {
  for (const line of readFileSync(PROGRAMS, 'utf8').split('\n')) {
    const [name, pkg] = line.trim().split(/\s+/);
    if (name === program && !name.startsWith('#')) return pkg;
  }
  return undefined;
}

/** The program's standard output; throws naming the package when the program is not installed. */
export function runProgram(program: string, args: readonly string[]): string {
  try {
    return execFileSync(program, args, { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== 'ENOENT') throw error;
    const pkg = packageOf(program) ?? 'not listed in scripts/programs.txt';
    throw new Error(`${program} is not installed (Debian package: ${pkg}); run bash scripts/setup.sh`);
  }
}
