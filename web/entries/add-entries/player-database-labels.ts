/** The player databases whose checkbox at the desk has a label of its own. */
const LABELLED = [
  'local',
  'playerdb-table_soccer-gnvb',
  'playerdb-table_soccer-vej',
  'playerdb-table_soccer-korv',
  'playerdb-table_soccer-wumd',
  'playerdb-table_soccer-qirn',
  'playerdb-petanque-wlmca',
  'playerdb-petanque-tarvokimbe',
];

/** The checkbox label of a player database the settings offer; a database without one shows its name. */
export const playerDatabaseLabel = (name: string): string =>
  LABELLED.includes(name) ? `CHECK_IN-PLAYER_DATABASE_CHECKBOX_LABEL-${name}` : name;
