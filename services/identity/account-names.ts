/// <reference path="./unicode-properties.d.ts" />
import unhomoglyph from 'unhomoglyph';
import { getCombiningClass, getScript } from 'unicode-properties';
import { invalidParameter } from './identity-error.js';

/**
 * The form user names and e-mail addresses are compared and stored in: compatibility-composed (fullwidth,
 * mathematical and other variant letters become the plain ones, decomposed accents composed) and case-folded, with
 * the dotted capital I folded to a plain i. Two texts a reader takes for the same name have the same form.
 */
export function foldedName(text: string): string {
  return text.trim().normalize('NFKC').toUpperCase().toLowerCase().normalize('NFKC').replace(/i\u0307/g, 'i');
}

/** The skeleton of Unicode's confusable detection: decomposed, each character replaced by its prototype, decomposed. */
const skeleton = (text: string) => unhomoglyph(text.normalize('NFD')).normalize('NFD');

/** Small capitals, which the confusables table leaves out, and the letters they pass for. */
const SMALL_CAPITALS: Record<string, string> = Object.fromEntries(
  [...'ᴀʙᴄᴅᴇꜰɢʜɪᴊᴋʟᴍɴᴏᴘꞯʀꜱᴛᴜᴠᴡʏᴢ'].map((capital, index) => [capital, 'abcdefghijklmnopqrstuvwyz'[index]]),
);

/** Marks drawn through their letter (a strike-through): the letter underneath is what a reader takes it for. */
const isOverlay = (character: string) => getCombiningClass(character.codePointAt(0)!) === 'Overlay';

/**
 * What a name or an address looks like: two texts with the same key pass for each other, whatever scripts they are
 * written in (`сосо` and `coco`, `bօb` and `bob`, `ᴀʟɪᴄᴇ` and `alice`, `bob̶` and `bob`). Case does not count.
 */
export function lookAlikeKey(text: string): string {
  const mapped = [...skeleton(foldedName(text))].map((character) => SMALL_CAPITALS[character] ?? character).join('');
  // Once more after lower-casing: the prototypes of the table are partly capitals (`0` → `O`).
  return [...skeleton(mapped.toLowerCase())].filter((character) => !isOverlay(character)).join('');
}

/**
 * Characters that show nothing (zero-width spaces and joiners, fillers, variation selectors, format controls, the
 * blank Braille pattern).
 */
const INVISIBLE = /[\p{Default_Ignorable_Code_Point}\p{Cf}\p{Cc}\u2800]/u;
const LEADING_MARK = /^\p{M}/u;
/** Scripts every other one may sit beside: digits, signs and marks. */
const NEUTRAL = new Set(['Common', 'Inherited', 'Unknown']);
/** The mixes of scripts that are one writing system, by the highly restrictive level of Unicode's security mechanisms. */
const ONE_WRITING_SYSTEM = [
  new Set(['Latin', 'Han', 'Hiragana', 'Katakana']),
  new Set(['Latin', 'Han', 'Bopomofo']),
  new Set(['Latin', 'Han', 'Hangul']),
];

/** Whether the text's letters belong to one script, or to one of the mixes a writing system uses. */
function isSingleWritingSystem(text: string): boolean {
  const scripts = new Set([...text].map((character) => getScript(character.codePointAt(0)!)).filter((script) => !NEUTRAL.has(script)));
  if (scripts.size <= 1) return true;
  return ONE_WRITING_SYSTEM.some((system) => [...scripts].every((script) => system.has(script)));
}

/** Why a name or an address would pass for another one, or nothing. */
function lookAlikeFault(text: string): string | undefined {
  if (INVISIBLE.test(text)) return 'it must not contain invisible characters.';
  if (LEADING_MARK.test(text)) return 'it must begin with a letter, digit or sign, not a combining mark.';
  if (!isSingleWritingSystem(text)) return 'it must not mix the letters of different scripts.';
  return undefined;
}

/** A new account's user name in its stored form; one that would pass for another name is refused. */
export function newUserName(username: string): string {
  const folded = foldedName(username);
  const fault = lookAlikeFault(folded);
  if (fault) throw invalidParameter(`Invalid username: ${fault}`);
  return folded;
}

/** A new account's e-mail address in its stored form; one that would pass for another address is refused. */
export function newEmail(email: string): string {
  const folded = foldedName(email);
  if (folded.split('@').some((part) => lookAlikeFault(part) !== undefined)) throw invalidParameter('Invalid email address format.');
  return folded;
}
