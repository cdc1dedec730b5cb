import Rusha from 'rusha';

import type { SimplePlayer } from '../../kit/search/simple-player';

const ABOVE_LATIN1 = /[^\u0000-\u00ff]/;
const utf8 = new TextEncoder();
// The library's constructor: one instance digests whole texts and is reused.
const RushaHasher = Rusha as unknown as new () => { digest(data: string | Uint8Array): string };
/** One hasher for every name: making a new one per digest costs about a millisecond, a list of thousands seconds. */
const hasher = new RushaHasher();

/**
 * The id of a typed name, the same digest as the search's name ids: SHA-1 of the trimmed, lower-cased text,
 * one character per byte, or its UTF-8 bytes when it holds characters above U+00FF.
 */
export function nameEntryId(text: string): string {
  const key = text.trim().toLowerCase();
  return hasher.digest(ABOVE_LATIN1.test(key) ? utf8.encode(key) : key);
}

/** A name-only player for a text that matched no database record. */
export function namedPlayer(text: string): SimplePlayer {
  return { _id: nameEntryId(text), firstName: text, lastName: '', categories: [], type: 'player_name' };
}
