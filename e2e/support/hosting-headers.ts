// The browser edition's static host caches by its headers file (web/shell/hosting/public/_headers):
// content-named bundles and the asset folders for a year, the index page revalidated. A server that
// imitates that host answers each path with the Cache-Control those rules give it.
import { readFileSync } from 'node:fs';

const HEADERS_FILE = 'web/shell/hosting/public/_headers';

/** Bundles whose names carry their content's hash; path globs cannot say this, so the host's own rule does. */
const CONTENT_NAMED = /-[A-Z0-9]{8,}\.(css|js|mjs)$/;
const YEAR = 'public, max-age=31536000, immutable';

interface PathRule {
  /** A path, or a folder when it ends in "/*". */
  pattern: string;
  cacheControl: string;
}

function readRules(text: string): PathRule[] {
  const rules: PathRule[] = [];
  let pattern: string | undefined;
  for (const line of text.split('\n')) {
    if (line.startsWith('/')) pattern = line.trim();
    const header = /^\s+Cache-Control:\s*(.+)$/i.exec(line);
    if (header && pattern) rules.push({ pattern, cacheControl: header[1]!.trim() });
  }
  return rules;
}

let rules: PathRule[] | undefined;

/** The Cache-Control of a served path; a path no rule names is revalidated, as a host does without one. */
export function hostingCacheControl(path: string): string {
  rules ??= readRules(readFileSync(HEADERS_FILE, 'utf8'));
  if (CONTENT_NAMED.test(path)) return YEAR;
  const rule = rules.find(({ pattern }) => (pattern.endsWith('/*') ? path.startsWith(pattern.slice(0, -1)) : path === pattern));
  return rule?.cacheControl ?? 'no-cache';
}
