// Every `var(--…)` of the application names a token that something defines: the global style sheet
// (with the component library's theme), a component's own style, or the code that writes tokens at
// run time. An undefined token falls back silently (a white panel in the dark theme), so it is found here.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import * as sass from 'sass';

import { editionColorTokens } from './palette';

const ROOT = join(__dirname, '../../..');
const SOURCE = /\.(ts|html|scss|css)$/;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return SOURCE.test(entry.name) && !entry.name.endsWith('.spec.ts') ? [path] : [];
  });
}

const globalCss = sass.compile(join(ROOT, 'assets/styles.scss'), {
  loadPaths: [join(ROOT, 'node_modules')],
  silenceDeprecations: ['import'],
  logger: sass.Logger.silent,
}).css;
const files = [...sourceFiles(join(ROOT, 'web')), join(ROOT, 'assets/index.html')].map((path) => ({
  path: relative(ROOT, path),
  text: readFileSync(path, 'utf8'),
}));

/** Declared in a style (`--name:`), bound in a template (`[style.--name]`) or written by code as a literal. */
function definedTokens(): Set<string> {
  const defined = new Set<string>();
  const collect = (text: string, pattern: RegExp) => {
    for (const match of text.matchAll(pattern)) defined.add(match[1]!);
  };
  collect(globalCss, /(--[\w-]+)\s*:/g);
  for (const { text } of files) {
    collect(text, /(?<![\w-])(--[\w-]+)\s*:/g);
    collect(text, /style\.(--[\w-]+)/g);
    collect(text, /['"`](--[\w-]+)['"`]/g);
  }
  for (const name of editionColorTokens({ primary: '#000000', secondary: '#000000', accentOnDark: '#000000' }).keys()) defined.add(`--${name}`);
  return defined;
}

/** Each use with its file; a name cut off by an interpolation (`--modi-${colour}`) is a prefix. */
function usedTokens(): { name: string; prefix: boolean; path: string }[] {
  const sources = [...files, { path: 'assets/styles.scss (compiled)', text: globalCss }];
  return sources.flatMap(({ path, text }) =>
    [...text.matchAll(/var\(\s*(--[\w-]+)(\$\{|#\{)?/g)].map((match) => ({ name: match[1]!, prefix: !!match[2], path })),
  );
}

describe('colour and layout tokens', () => {
  it('every token used in the application is defined', () => {
    const defined = definedTokens();
    const names = [...defined];
    const undefinedUses = usedTokens()
      .filter(({ name, prefix }) => (prefix ? !names.some((defined) => defined.startsWith(name)) : !defined.has(name)))
      .map(({ name, path }) => `${name} in ${path}`);
    expect([...new Set(undefinedUses)]).toEqual([]);
  });
});
