import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

// Static imports only: a dynamic `import()` is loaded later and does not hold the election back, nor
// does an import of types, which the build drops.
const STATIC_IMPORT = /^\s*(?:import|export)\s(?!type\s)[^;]*?from\s+'([^']+)'/gm;

/** The files the module statically imports, and its imports of anything but our own files. */
function staticGraph(entry: string): { files: string[]; libraries: string[] } {
  const files: string[] = [];
  const libraries: string[] = [];
  const visit = (file: string) => {
    if (files.includes(file)) return;
    files.push(file);
    for (const [, specifier] of readFileSync(file, 'utf8').matchAll(STATIC_IMPORT)) {
      if (specifier!.startsWith('.')) visit(resolve(dirname(file), `${specifier}.ts`));
      else libraries.push(`${specifier} (in ${file.split('/web/')[1]})`);
    }
  };
  visit(entry);
  return { files, libraries };
}

describe('the early election', () => {
  const here = dirname(fileURLToPath(import.meta.url));

  it('is code of its own that imports no library, so it begins before the framework has arrived', () => {
    const { files, libraries } = staticGraph(resolve(here, 'election-start.ts'));
    expect(libraries).toEqual([]);
    expect(files.length).toBeGreaterThan(1);
  });

  it('comes with the entry, whose own part imports no library, so it begins with the first script', () => {
    const { files, libraries } = staticGraph(resolve(here, '../main.ts'));
    expect(libraries).toEqual([]);
    expect(files).toContain(resolve(here, 'election-start.ts'));
  });
});
