import type { DisplayTheme, DisplayThemeColors } from '../../config';

/** "#" and three or six hexadecimal digits, letters in either case. */
export const COLOR_PATTERN = /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$/;

/** The edition's theme of the same id, else of the same name, else its first theme. */
export function baseTheme(editionThemes: readonly DisplayTheme[], edited: DisplayTheme): DisplayTheme | undefined {
  return (
    editionThemes.find((theme) => theme._id === edited._id) ?? editionThemes.find((theme) => theme.name === edited.name) ?? editionThemes[0]
  );
}

export interface ThemeColorRow {
  key: string;
  value: string;
}

/** One row per colour key of the base theme, in its order, starting with the edited theme's colour. */
export function themeColorRows(base: DisplayTheme | undefined, edited: DisplayTheme): ThemeColorRow[] {
  const own = edited.colors as unknown as Record<string, string | undefined>;
  return Object.entries(base?.colors ?? {}).map(([key, fallback]) => ({ key, value: own[key] ?? String(fallback) }));
}

/** The rows that are not empty, as typed; colours under keys the base theme lacks are not carried over. */
export function colorsFromRows(rows: readonly ThemeColorRow[]): DisplayThemeColors {
  return Object.fromEntries(rows.filter((row) => row.value !== '').map((row) => [row.key, row.value])) as unknown as DisplayThemeColors;
}
