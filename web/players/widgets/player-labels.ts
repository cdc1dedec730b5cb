/** The source badge of each known player database: its text and class. */
export const SOURCE_TAGS: Readonly<Record<string, { text: string; className: string }>> = {
  'playerdb-table_soccer-gnvb': { text: 'GNVB', className: 'gnvb' },
  local: { text: 'Local', className: 'local' },
  'playerdb-table_soccer-korv': { text: 'KORV', className: 'korv' },
  'playerdb-table_soccer-wumd': { text: 'WUMD', className: 'wumd' },
  'playerdb-table_soccer-qirn': { text: 'QIRN', className: 'qirn' },
  'playerdb-table_soccer-vej': { text: 'VEJ', className: 'vej' },
  'playerdb-petanque-wlmca': { text: 'WLMCA', className: 'wlmca' },
  'playerdb-petanque-tarvokimbe': { text: 'Tarvokimbe', className: 'tarvokimbe' },
};

/** Categories drawn as an icon instead of a letter. */
export const CATEGORY_ICONS: Readonly<Record<string, string>> = { men: 'male', women: 'female', 'non-binary': 'transgender' };

/** Translation keys of the category names. */
export const CATEGORY_NAMES: Readonly<Record<string, string>> = {
  junior: 'PLAYER_DB-PLAYER_CATEGORY-junior',
  senior: 'PLAYER_DB-PLAYER_CATEGORY-senior',
  men: 'PLAYER_DB-PLAYER_CATEGORY-men',
  women: 'PLAYER_DB-PLAYER_CATEGORY-women',
  divers: 'PLAYER_DB-PLAYER_CATEGORY-divers',
};

/** Translation keys of the one-letter category badges; other categories show their own name. */
export const CATEGORY_SHORT_NAMES: Readonly<Record<string, string>> = {
  junior: 'PLAYER_DB-PLAYER_CATEGORY_SHORT-junior',
  senior: 'PLAYER_DB-PLAYER_CATEGORY_SHORT-senior',
  men: 'PLAYER_DB-PLAYER_CATEGORY_SHORT-men',
  women: 'PLAYER_DB-PLAYER_CATEGORY_SHORT-women',
};

/** Headline keys of the linked-record box per federation database. */
export const REF_HEADLINES: Readonly<Record<string, string>> = {
  'playerdb-table_soccer-gnvb': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-table_soccer-gnvb',
  'playerdb-table_soccer-vej': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-table_soccer-vej',
  'playerdb-table_soccer-korv': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-table_soccer-korv',
  'playerdb-table_soccer-wumd': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-table_soccer-wumd',
  'playerdb-table_soccer-qirn': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-table_soccer-qirn',
  'playerdb-petanque-wlmca': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-petanque-wlmca',
  'playerdb-petanque-tarvokimbe': 'PLAYER_DB-FORM_HEADLINE_REF-playerdb-petanque-tarvokimbe',
};

/** The headline of a database without a key of its own is the database name itself. */
export function refHeadline(source: string): string {
  return REF_HEADLINES[source] ?? source;
}
