import type { Entry } from '../../../store/records/entities';

export interface RegisteredName {
  name: string;
  colorClass: string;
}

export interface LetterBlock {
  letter: string;
  teams: RegisteredName[];
}

/** The public colour mark of an entry as its font classes. */
export function colorClassOf(entry: Pick<Entry, 'color' | 'colorPublic' | 'colorGlow'>): string {
  if (!entry.colorPublic || !entry.color) return '';
  return `highlight-font-${entry.color}${entry.colorGlow ? ' highlight-glow' : ''}`;
}

/** Initials the locale reads as one letter: "É" and "e" are an "E" wherever an "É" sorts among the "E"s. */
const sameLetter = new Intl.Collator(undefined, { sensitivity: 'base' }).compare;

/**
 * Names sorted with the locale's comparison, a new block wherever the initial becomes another letter.
 * The locale sorts "Eduard", "Émile", "Erik" in this order, so an initial told apart by its accent
 * or case alone would give three blocks for one letter; each letter has one block.
 */
export function letterBlocks(names: readonly RegisteredName[]): LetterBlock[] {
  const sorted = [...names].sort((a, b) => a.name.localeCompare(b.name));
  const blocks: LetterBlock[] = [];
  for (const item of sorted) {
    const letter = item.name.charAt(0).toUpperCase();
    const current = blocks.at(-1);
    if (current && sameLetter(current.letter, letter) === 0) current.teams.push(item);
    else blocks.push({ letter, teams: [item] });
  }
  return blocks;
}
