/** The one member name that copying an object turns into its prototype instead of keeping as data. */
const PROTOTYPE = '__proto__';

/**
 * Whether a parsed body holds a member named `__proto__` at any depth. JSON.parse keeps it as data, but
 * every copy the database makes on the way to disk sets the prototype with it: the member is lost and
 * what it held (an `_id` among it) reads as if it were the document's own, so that a document could be
 * stored without an id of its own.
 */
export function holdsPrototypeMember(value: unknown): boolean {
  const pending = [value];
  while (pending.length > 0) {
    const next = pending.pop();
    if (next === null || typeof next !== 'object') continue;
    for (const key of Object.keys(next)) {
      if (key === PROTOTYPE) return true;
      pending.push((next as Record<string, unknown>)[key]);
    }
  }
  return false;
}
