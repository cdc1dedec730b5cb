import { tagColors, type PaletteColor } from '../../kit/palette/palette-color';

/** The palette colours in the order in which new tags receive them. */
export const TAG_COLORS: readonly PaletteColor[] = tagColors();

export type TagColor = PaletteColor;

/** A short coloured label; players carry copies of it, identified by `_id`. */
export interface Tag {
  _id: string;
  name: string;
  /** A `TagColor`; stored data may hold another colour name, which is kept as it is. */
  color: string;
}
