import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';

/** The columns of the player table in their fixed order. */
export const PLAYER_TABLE_COLUMNS = ['player', 'rating', 'member', 'club', 'comment', 'tags'] as const;
export type PlayerTableColumn = (typeof PLAYER_TABLE_COLUMNS)[number];

/** The set-up as the columns read it; a column choice may be missing. */
export type ColumnSettings = Partial<Pick<LocalDatabaseSettings, 'usePlayerRating' | 'useMemberStatus' | 'useExternalDatabase' | 'tableColumns'>>;

/** `player`, then the columns the set-up allows, then comment and tags. */
export function availableTableColumns(settings: ColumnSettings | undefined): PlayerTableColumn[] {
  return PLAYER_TABLE_COLUMNS.filter(
    (column) =>
      (column !== 'rating' || !!settings?.usePlayerRating) &&
      (column !== 'member' || !!settings?.useMemberStatus) &&
      (column !== 'club' || !!settings?.useExternalDatabase),
  );
}

/** The stored choice, limited to the columns available now; without a choice every available column. */
export function activatedTableColumns(settings: ColumnSettings | undefined): PlayerTableColumn[] {
  const available = availableTableColumns(settings);
  const chosen = settings?.tableColumns;
  if (!chosen) return available;
  return ['player', ...chosen.filter((name): name is PlayerTableColumn => name !== 'player' && available.includes(name as PlayerTableColumn))];
}
