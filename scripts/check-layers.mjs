#!/usr/bin/env node
// Checks that the engine's folders import only downward: web/modes -> web/store -> web/management,
// with the shell above them all and no framework code inside the engine; that the kit imports no
// shell or screen folder; and that no product code imports the browser tests' folder e2e/. Prints what it
// checked and every import that breaks the order; exits 1 when there is one.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const web = join(root, 'web');

/** Each engine folder with the web folders it may import, itself included. */
const LAYERS = {
  modes: ['modes'],
  store: ['modes', 'store'],
  management: ['modes', 'store', 'management'],
};
const FRAMEWORK = /^@angular\//;

// Static and dynamic imports and re-exports; type-only imports count as well.
const SPECIFIER = /(?:\bfrom\s*|\bimport\s*\(?\s*)['"]([^'"]+)['"]/g;

function sourceFiles(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((item) => {
    const path = join(folder, item.name);
    if (item.isDirectory()) return sourceFiles(path);
    // Tests may drive a lower layer through the real engine above it; only the code itself is checked.
    if (/\.spec\.ts$/.test(item.name)) return [];
    return /\.(ts|mts|js|mjs)$/.test(item.name) ? [path] : [];
  });
}

/** The top web folder an import names; undefined for a package or a tool outside web/. */
function webFolderOf(file, specifier) {
  if (!specifier.startsWith('.')) return undefined;
  const target = relative(web, resolve(dirname(file), specifier));
  return target.startsWith('..') ? undefined : target.split(sep)[0];
}

const violations = [];
for (const [layer, allowed] of Object.entries(LAYERS)) {
  const files = sourceFiles(join(web, layer));
  let imports = 0;
  for (const file of files) {
    const lines = readFileSync(file, 'utf8').split('\n');
    lines.forEach((line, index) => {
      for (const [, specifier] of line.matchAll(SPECIFIER)) {
        imports++;
        const folder = webFolderOf(file, specifier);
        const broken = FRAMEWORK.test(specifier) || (folder !== undefined && !allowed.includes(folder));
        if (broken) violations.push(`${relative(root, file)}:${index + 1}: web/${layer} imports ${specifier}`);
      }
    });
  }
  console.log(`web/${layer}: ${files.length} files, ${imports} imports; may import ${allowed.map((f) => `web/${f}`).join(', ')}, no @angular`);
}

// The kit is the screens' base: it may use the engine's records, never the shell or a screen (the
// shell binds the kit's own injection tokens instead).
const ABOVE_KIT = ['shell', 'courts', 'display', 'entries', 'entry-search', 'list', 'match-manager', 'messages', 'players', 'setup', 'sync', 'tournament-debug', 'workspace'];
{
  const files = sourceFiles(join(web, 'kit'));
  let imports = 0;
  for (const file of files) {
    readFileSync(file, 'utf8').split('\n').forEach((line, index) => {
      for (const [, specifier] of line.matchAll(SPECIFIER)) {
        imports++;
        const folder = webFolderOf(file, specifier);
        if (folder && ABOVE_KIT.includes(folder)) violations.push(`${relative(root, file)}:${index + 1}: web/kit imports ${specifier}`);
      }
    });
  }
  console.log(`web/kit: ${files.length} files, ${imports} imports; may import no shell or screen folder (${ABOVE_KIT.map((f) => `web/${f}`).join(', ')})`);
}

// Browser tests and browser benchmarks live under e2e/; product code never reaches into them.
const e2e = join(root, 'e2e');
for (const product of ['web', 'services']) {
  const files = sourceFiles(join(root, product));
  let imports = 0;
  for (const file of files) {
    readFileSync(file, 'utf8').split('\n').forEach((line, index) => {
      for (const [, specifier] of line.matchAll(SPECIFIER)) {
        imports++;
        if (!specifier.startsWith('.')) continue;
        const target = relative(e2e, resolve(dirname(file), specifier));
        if (!target.startsWith('..')) violations.push(`${relative(root, file)}:${index + 1}: ${product} imports ${specifier}`);
      }
    });
  }
  console.log(`${product}: ${files.length} files, ${imports} imports; may import nothing under e2e/`);
}

if (violations.length) {
  console.log(`${violations.length} imports break the layer order:`);
  for (const violation of violations) console.log(`  ${violation}`);
  process.exit(1);
}
console.log('Layer order holds.');
