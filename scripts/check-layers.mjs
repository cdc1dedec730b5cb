#!/usr/bin/env node
// Checks that web/ holds one folder per subsystem and nothing else; that the engine's folders import
// only downward: web/modes -> web/store -> web/management, with the shell above them all and no
// framework code inside the engine; that the kit imports no shell or screen folder; that no circle of
// imports runs through two web folders; and that no product code imports the browser tests' folder
// e2e/. Prints what it checked and every import that breaks the order; exits 1 when there is one.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const web = join(root, 'web');

/** One folder per subsystem, from the shell (3) to the tournament list (14). */
const SUBSYSTEMS = ['shell', 'store', 'modes', 'management', 'kit', 'workspace', 'setup', 'entries', 'sync', 'display', 'players', 'list'];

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

function topFolderOf(file) {
  return relative(web, file).split(sep)[0];
}

/** Tarjan's strongly connected components of a graph given as adjacency lists; parts of one node left out. */
function stronglyConnected(graph) {
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const parts = [];
  const visit = (node) => {
    index.set(node, index.size);
    low.set(node, index.get(node));
    stack.push(node);
    onStack.add(node);
    for (const next of graph.get(node) ?? []) {
      if (!graph.has(next)) continue;
      if (!index.has(next)) {
        visit(next);
        low.set(node, Math.min(low.get(node), low.get(next)));
      } else if (onStack.has(next)) low.set(node, Math.min(low.get(node), index.get(next)));
    }
    if (low.get(node) !== index.get(node)) return;
    const part = [];
    let member;
    do {
      member = stack.pop();
      onStack.delete(member);
      part.push(member);
    } while (member !== node);
    if (part.length > 1) parts.push(part);
  };
  for (const node of graph.keys()) if (!index.has(node)) visit(node);
  return parts;
}

const violations = [];
{
  const extra = readdirSync(web, { withFileTypes: true }).filter((item) => item.isDirectory() && !SUBSYSTEMS.includes(item.name));
  for (const folder of extra) violations.push(`web/${folder.name}: not a subsystem folder (${SUBSYSTEMS.join(', ')})`);
  console.log(`web: ${SUBSYSTEMS.length} subsystem folders, ${extra.length} others`);
}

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
const ABOVE_KIT = ['shell', 'display', 'entries', 'list', 'players', 'setup', 'sync', 'workspace'];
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

// A circle of imports through two folders lets a change in one screen reach every other, so the
// folders' imports form no circle: the strongly connected parts of the file graph stay in one folder.
{
  const files = sourceFiles(web).filter((file) => file.endsWith('.ts'));
  const targetOf = (file, specifier) => {
    const base = resolve(dirname(file), specifier);
    return [base, `${base}.ts`, join(base, 'index.ts')].find((path) => existsSync(path) && statSync(path).isFile());
  };
  const graph = new Map(files.map((file) => {
    const targets = [...readFileSync(file, 'utf8').matchAll(SPECIFIER)]
      .filter(([, specifier]) => specifier.startsWith('.'))
      .map(([, specifier]) => targetOf(file, specifier));
    return [file, [...new Set(targets.filter((target) => target?.endsWith('.ts')))]];
  }));
  const circles = stronglyConnected(graph).filter((part) => new Set(part.map(topFolderOf)).size > 1);
  for (const part of circles) {
    const folders = [...new Set(part.map(topFolderOf))].map((folder) => `web/${folder}`);
    violations.push(`a circle of ${part.length} files through ${folders.join(', ')}: ${part.map((file) => relative(root, file)).sort().join(', ')}`);
  }
  console.log(`web: ${files.length} files, ${circles.length} circles of imports through two folders`);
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
  console.log(`${violations.length} findings break the layout or the layer order:`);
  for (const violation of violations) console.log(`  ${violation}`);
  process.exit(1);
}
console.log('Layout and layer order hold.');
