/** The checkbox label of each player database the settings offer; a database without one shows its name. */
const LABELS: Record<string, string> = {
  local: 'CHECK_IN-PLAYER_DATABASE_CHECKBOX_LABEL-local',
  'playerdb-table_soccer-gnvb': 'CHECK_IN-PLAYER_DATABASE_CHECKBOX_LABEL-playerdb-table_soccer-gnvb',
  'playerdb-petanque-wlmca': 'CHECK_IN-PLAYER_DATABASE_CHECKBOX_LABEL-playerdb-petanque-wlmca',
};

export const playerDatabaseLabel = (name: string): string => LABELS[name] ?? name;
