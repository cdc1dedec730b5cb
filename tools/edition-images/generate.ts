// Writes the edition images into assets/. Run from the repository root:
//   npx tsx tools/edition-images/generate.ts
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { buildCatalogue } from './catalogue';

const ASSETS = fileURLToPath(new URL('../../assets', import.meta.url));

const files = buildCatalogue();
for (const [path, content] of files) {
  const target = resolve(ASSETS, path);
  mkdirSync(dirname(target), { recursive: true });
  writeFileSync(target, content);
}
console.log(`Wrote ${files.size} edition images into ${ASSETS}`);
