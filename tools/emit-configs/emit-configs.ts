// Writes each edition's display configuration file from its typed source, as JSON with two-space
// indentation, into every folder of assets/shared-assets/0/app-configurations that has a source.
// The application configurations there have no typed source and are kept as they are.
// Run: npx tsx tools/emit-configs/emit-configs.ts   (with --check it only reports stale files)
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { DISPLAY_CONFIG_EDITIONS, editionDisplayConfig, type DisplayConfigEdition } from '../../web/display/config/edition-display-configs';

const ROOT = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
export const CONFIGURATIONS = join(ROOT, 'assets/shared-assets/0/app-configurations');
const DISPLAY_FILE = 'pel-display-config.json';

export interface EmittedFile {
  path: string;
  text: string;
}

const hasDisplaySource = (folder: string): folder is DisplayConfigEdition => (DISPLAY_CONFIG_EDITIONS as readonly string[]).includes(folder);

/** The files the sources give, one per edition folder that has a display source. */
export function emittedFiles(configurations = CONFIGURATIONS): EmittedFile[] {
  return readdirSync(configurations, { withFileTypes: true })
    .filter((item) => item.isDirectory() && hasDisplaySource(item.name))
    .map((item) => ({
      path: join(configurations, item.name, DISPLAY_FILE),
      text: JSON.stringify(editionDisplayConfig(item.name as DisplayConfigEdition), null, 2) + '\n',
    }));
}

function currentText(path: string): string | undefined {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return undefined;
  }
}

/** The emitted files whose stored text differs from what the sources give. */
export function staleFiles(files = emittedFiles()): EmittedFile[] {
  return files.filter((file) => currentText(file.path) !== file.text);
}

function main(): void {
  const check = process.argv.includes('--check');
  const stale = staleFiles();
  for (const file of stale) {
    if (!check) writeFileSync(file.path, file.text);
    console.log(`${check ? 'stale' : 'wrote'} ${relative(ROOT, file.path)}`);
  }
  console.log(`emit-configs: ${stale.length} of ${emittedFiles().length} display configurations ${check ? 'out of date' : 'rewritten'}`);
  if (check && stale.length) process.exit(1);
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
