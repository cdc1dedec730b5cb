export interface PlayerName {
  firstName: string;
  lastName: string;
}

/** Surname particles, tried in this order: the first that matches decides, not the leftmost one. */
export const SURNAME_PARTICLES: readonly string[] = [
  'van de', 'van den', 'van der', 'van het', 'van',
  'von der', 'von dem', 'von',
  'de la', 'de', 'du', 'des', 'le', 'la',
  'de los', 'de las', 'del', 'da', 'do', 'dos', 'das',
  'della', 'delle', 'dello', 'degli', 'di',
  "d'", 'al-', 'el-', 'al', 'el', 'mac', 'mc', "o'",
];

const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// Matched case-insensitively on the text itself, so positions stay those of the
// input even where lower-casing would change a text's length.
const PARTICLE_PATTERNS = SURNAME_PARTICLES.map((particle) => ({
  inside: new RegExp(` ${escapeRegExp(particle)} `, 'i'),
  leading: new RegExp(`^${escapeRegExp(particle)}( |$)`, 'i'),
}));

function splitAtParticle(text: string): PlayerName | undefined {
  const firstSpace = text.indexOf(' ');
  const rest = firstSpace < 0 ? undefined : text.slice(firstSpace + 1);
  for (const { inside, leading } of PARTICLE_PATTERNS) {
    const at = text.search(inside);
    if (at >= 0) return { firstName: text.slice(0, at).trim(), lastName: text.slice(at + 1).trim() };
    if (rest !== undefined && leading.test(rest)) return { firstName: text.slice(0, firstSpace), lastName: rest };
  }
  return undefined;
}

/** Splits a full name typed as one text into first and last name, keeping surname particles with the last name. */
export function parsePlayerName(fullName: string): PlayerName {
  const text = fullName.trim().replace(/\s+/g, ' ');
  if (!text) return { firstName: '', lastName: '' };
  const comma = text.indexOf(',');
  if (comma >= 0) return { firstName: text.slice(comma + 1).trim(), lastName: text.slice(0, comma).trim() };
  const split = splitAtParticle(text);
  if (split) return split;
  const words = text.split(' ');
  const lastName = words.pop()!;
  return { firstName: words.join(' '), lastName };
}
