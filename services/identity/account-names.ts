import { invalidParameter } from './identity-error.js';

/**
 * The form user names and e-mail addresses are compared and stored in: compatibility-composed (fullwidth,
 * mathematical and other variant letters become the plain ones, decomposed accents composed) and case-folded, with
 * the dotted capital I folded to a plain i. Two texts a reader takes for the same name have the same form.
 */
export function foldedName(text: string): string {
  return text.trim().normalize('NFKC').toUpperCase().toLowerCase().normalize('NFKC').replace(/i\u0307/g, 'i');
}

/** Characters that show nothing (zero-width spaces and joiners, fillers, variation selectors, format controls). */
const INVISIBLE = /[\p{Default_Ignorable_Code_Point}\p{Cf}\p{Cc}]/u;
const LEADING_MARK = /^\p{M}/u;
/** The scripts whose letters pass for one another; one text may use letters of one of them only. */
const LOOK_ALIKE_SCRIPTS = [/\p{Script=Latin}/u, /\p{Script=Greek}/u, /\p{Script=Cyrillic}/u];

/** Why a name or an address would pass for another one, or nothing. */
function lookAlikeFault(text: string): string | undefined {
  if (INVISIBLE.test(text)) return 'it must not contain invisible characters.';
  if (LEADING_MARK.test(text)) return 'it must begin with a letter, digit or sign, not a combining mark.';
  if (LOOK_ALIKE_SCRIPTS.filter((script) => script.test(text)).length > 1) return 'it must not mix Latin, Greek and Cyrillic letters.';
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
