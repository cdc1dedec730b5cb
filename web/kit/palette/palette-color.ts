/** The nine colours organisers and editions pick from; stored under exactly these names. */
export type PaletteColor = 'yellow' | 'red' | 'orange' | 'turquise' | 'petrol' | 'green' | 'blue' | 'lila' | 'grey';

/** Red, green and blue of each colour, the same in the light and the dark theme. */
export const PALETTE_RGB: Readonly<Record<PaletteColor, readonly [number, number, number]>> = {
  yellow: [255, 161, 27],
  red: [229, 56, 52],
  orange: [254, 87, 33],
  turquise: [0, 184, 212],
  petrol: [40, 165, 154],
  green: [142, 187, 93],
  blue: [67, 164, 245],
  lila: [156, 39, 176],
  grey: [69, 90, 100],
};

const MARK_ORDER: readonly PaletteColor[] = ['yellow', 'red', 'orange', 'turquise', 'petrol', 'green', 'blue', 'lila', 'grey'];
const TAG_ORDER: readonly PaletteColor[] = ['lila', 'turquise', 'red', 'petrol', 'orange', 'green', 'blue', 'grey', 'yellow'];

/** The order of the colour selector and of new buckets. */
export function markColors(): PaletteColor[] {
  return [...MARK_ORDER];
}

/** The order in which new player tags take their colours. */
export function tagColors(): PaletteColor[] {
  return [...TAG_ORDER];
}

export function isPaletteColor(value: unknown): value is PaletteColor {
  return typeof value === 'string' && Object.hasOwn(PALETTE_RGB, value);
}

/** The colour of the bucket at this zero-based position of its category, starting again after the ninth. */
export function bucketColorAt(position: number): PaletteColor {
  return MARK_ORDER[((position % MARK_ORDER.length) + MARK_ORDER.length) % MARK_ORDER.length]!;
}

/** The least-used colour among the existing tags' colours, ties broken by the tag order. */
export function leastUsedTagColor(usedColors: readonly string[]): PaletteColor {
  const uses = (color: PaletteColor) => usedColors.filter((used) => used === color).length;
  return TAG_ORDER.reduce((best, color) => (uses(color) < uses(best) ? color : best));
}
