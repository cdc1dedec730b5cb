/** The organisations whose player databases the local services offer, with their sport. */
export const FIXTURE_DATABASES = [
  'playerdb-petanque-wlmca',
  'playerdb-petanque-tarvokimbe',
  'playerdb-table_soccer-gnvb',
  'playerdb-table_soccer-korv',
  'playerdb-table_soccer-wumd',
  'playerdb-table_soccer-qirn',
] as const;

const FIRST_NAMES = ['Anna', 'Ben', 'Clara', 'David', 'Elena', 'Felix', 'Greta', 'Hugo', 'Ines', 'Jonas', 'Karla', 'Luca', 'Mila', 'Noah', 'Olga', 'Paul', 'Rosa', 'Simon', 'Tara', 'Uwe'];
const LAST_NAMES = ['Berger', 'Castell', 'Dumont', 'Eriksen', 'Fabre', 'Gruber', 'Haas', 'Ivanov', 'Jansen', 'Keller', 'Lenoir', 'Moreau', 'Novak', 'Olsen', 'Petit', 'Quast', 'Roux', 'Schmid', 'Thomas', 'Vogel'];
const CLUBS = ['Boule Club Nord', 'Union Sud', 'Les Carreaux', 'Kugel Freunde', 'Tir Précis'];
const CATEGORIES = [['men'], ['women'], ['men', 'senior'], ['women', 'junior'], ['non-binary']];

/** A small deterministic generator, so that every data folder gets the same players. */
function mulberry32(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** The fixture players of one database: names, categories, ids and a club each. */
export function fixturePlayers(database: string, count: number) {
  const random = mulberry32([...database].reduce((sum, character) => sum * 31 + character.charCodeAt(0), 7) >>> 0);
  const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)]!;
  const organisation = database.split('-').pop()!.toUpperCase();
  return Array.from({ length: count }, (_, index) => {
    const number = String(index + 1).padStart(6, '0');
    return {
      _id: `${organisation}-${number}`,
      source: database,
      firstName: pick(FIRST_NAMES),
      lastName: pick(LAST_NAMES),
      birthYear: 1950 + Math.floor(random() * 60),
      categories: pick(CATEGORIES),
      nationalId: `${organisation}${number}`,
      clubMemberships: [{ club: pick(CLUBS), association: `${organisation} region ${1 + Math.floor(random() * 4)}`, clubCity: pick(['Lyon', 'Köln', 'Gent', 'Aarhus']) }],
    };
  });
}

export interface FixtureDatabase {
  info(): Promise<{ doc_count: number }>;
  bulkDocs(docs: object[]): Promise<unknown>;
  close(): Promise<void>;
}

/**
 * Fills every empty fixture database; a database that holds documents is left as it is. One that cannot
 * be opened or filled (damaged files, a full disk) is logged and left for its requests to fail, so that
 * the other databases and services still start.
 */
export async function seedFederationDatabases(open: (name: string) => FixtureDatabase, count: number): Promise<void> {
  if (count <= 0) return;
  for (const name of FIXTURE_DATABASES) {
    const database = open(name);
    try {
      if ((await database.info()).doc_count > 0) continue;
      const players = fixturePlayers(name, count);
      for (let start = 0; start < players.length; start += 1000) await database.bulkDocs(players.slice(start, start + 1000));
    } catch (error) {
      console.error(`documents: the player database ${name} could not be opened: ${error instanceof Error ? error.message : String(error)}`);
    } finally {
      await database.close().catch(() => undefined);
    }
  }
}
