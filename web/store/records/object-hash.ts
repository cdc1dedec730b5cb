import Rusha from 'rusha';

const ABOVE_LATIN1 = /[^\u0000-\u00ff]/;
const utf8 = new TextEncoder();
// One hasher for every digest: making a hasher costs ten times the digest of a typical record.
const sha1 = new Rusha();

/**
 * SHA-1 of texts, one character per byte. A text with characters above
 * U+00FF is digested as its UTF-8 bytes instead, so such texts do not
 * collapse onto their low bytes.
 */
export function hashString(text: string): string {
  const data = ABOVE_LATIN1.test(text) ? utf8.encode(text) : text;
  return sha1.digest(data);
}

/** The digest of the object's compact JSON without its own `hash`, or of the serializer's text. */
export function hashObject(object: object, serializer?: (object: object) => string): string {
  if (serializer) return hashString(serializer(object));
  const { hash: _ownHash, ...rest } = object as { hash?: unknown };
  return hashString(JSON.stringify(rest));
}

/** Sets the object's `hash` and returns the same object. */
export function assignHash<T extends object>(object: T): T & { hash: string } {
  const withHash = object as T & { hash: string };
  withHash.hash = hashObject(object);
  return withHash;
}

export const ObjectHash = { hashObject, assignHash, hashString } as const;
