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

/** Names sorted with the locale's comparison, a new block wherever the upper-cased initial changes. */
export function letterBlocks(names: readonly RegisteredName[]): LetterBlock[] {
  const sorted = [...names].sort((a, b) => a.name.localeCompare(b.name));
  const blocks: LetterBlock[] = [];
  for (const item of sorted) {
    const letter = item.name.charAt(0).toUpperCase();
    const current = blocks.at(-1);
    if (current && current.letter === letter) current.teams.push(item);
    else blocks.push({ letter, teams: [item] });
  }
  return blocks;
}
