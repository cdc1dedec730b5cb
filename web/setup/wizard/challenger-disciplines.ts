import type { Discipline, DisciplineEntryType } from '../../store/records/entities';

export type ChallengerGender = 'open' | 'women' | 'men' | 'mixed';
export type ChallengerCategory = '-' | 'junior' | 'senior' | 'wheelchair';
export type ChallengerEntryType = 'byp' | 'single';

/** One table more allows more entries; two disciplines share the tables. */
export function calculateMaxNumEntries(disciplines: number, tables: number): number {
  if (disciplines <= 1) return tables < 9 ? 6 * tables : Math.round(5.5 * tables);
  return Math.min(32, 4 * tables);
}

export const convertGNVBTypeToEntryType = (entryType: string): DisciplineEntryType => (entryType === 'single' ? 'single' : 'byp');

const GENDER_NAMES: Record<ChallengerGender, [string, string]> = { open: ['Offenes', 'O'], men: ['Herren', 'H'], women: ['Damen', 'D'], mixed: ['', ''] };
const CATEGORY_NAMES: Record<ChallengerCategory, [string, string] | undefined> = {
  '-': undefined,
  junior: ['Junioren', 'J'],
  senior: ['Senioren', 'S'],
  wheelchair: ['Rollstuhl', 'R'],
};

const append = (text: string, word: string) => (text ? `${text} ${word}` : word);

/** The German federation names: open, "-", byp → Offenes Doppel / OD; mixed, senior → Senioren Mixed / SM. */
export function generateDisciplineName(gender: ChallengerGender, category: ChallengerCategory, entryType: ChallengerEntryType): { name: string; shortName: string } {
  let [name, shortName] = GENDER_NAMES[gender];
  const categoryName = CATEGORY_NAMES[category];
  if (categoryName) {
    name = append(name, categoryName[0]);
    shortName += categoryName[1];
  }
  if (gender === 'mixed') {
    name = append(name, 'Mixed');
    shortName = shortName ? shortName + 'M' : 'MIX';
  } else if (entryType === 'byp') {
    name = append(name, 'Doppel');
    shortName += 'D';
  } else {
    name = append(name, 'Einzel');
    shortName += 'E';
  }
  return { name, shortName };
}

export interface ChallengerValues {
  division: ChallengerCategory;
  entryType: ChallengerEntryType;
  gender: ChallengerGender;
  gameRules: 'normal' | 'classic';
}

export function extractValuesFromDiscipline(discipline: Pick<Discipline, 'playerCategoryRestriction' | 'requiredPlayerCategories' | 'rules' | 'entryType'>): ChallengerValues {
  const restriction = discipline.playerCategoryRestriction ?? [];
  const required = discipline.requiredPlayerCategories ?? [];
  const values: ChallengerValues = { division: '-', gender: 'open', gameRules: 'normal', entryType: 'byp' };
  if (restriction.includes('men') && !restriction.includes('women')) values.gender = 'men';
  if (restriction.includes('women') && !restriction.includes('men')) values.gender = 'women';
  if (restriction.includes('junior')) values.division = 'junior';
  else if (restriction.includes('senior')) values.division = 'senior';
  else if (restriction.includes('wheelchair')) values.division = 'wheelchair';
  if (discipline.rules === 'classic') values.gameRules = 'classic';
  if (required.includes('men') && required.includes('women')) {
    values.gender = 'mixed';
    values.entryType = 'byp';
  } else values.entryType = discipline.entryType === 'single' ? 'single' : 'byp';
  return values;
}

export function extractValuesFromForm(category: ChallengerCategory, entryType: ChallengerEntryType, gender: ChallengerGender, rules?: string) {
  const playerCategoryRestriction = [...(gender === 'men' ? ['men'] : gender === 'women' ? ['women'] : []), ...(category === '-' ? [] : [category])];
  const mixed = gender === 'mixed';
  return {
    rules: rules === 'classic' ? ('classic' as const) : ('normal' as const),
    playerCategoryRestriction,
    requiredPlayerCategories: mixed ? ['men', 'women'] : [],
    entryType: mixed ? ('byp' as const) : entryType,
  };
}
