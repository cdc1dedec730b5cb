import tinycolor from 'tinycolor2';

export const PALETTE_SHADES = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', 'A100', 'A200', 'A400', 'A700'] as const;
export type PaletteShade = (typeof PALETTE_SHADES)[number];

export interface PaletteEntry {
  shade: PaletteShade;
  /** "#" and six hexadecimal digits. */
  color: string;
  contrast: 'black' | 'white';
}

/** "#abc" and "#aabbcc" as "r, g, b"; any other length as "0, 0, 0". */
export function hexToRGB(hex: string): string {
  const pairs =
    hex.length === 4
      ? [...hex.slice(1)].map((digit) => digit + digit)
      : hex.length === 7
        ? [hex.slice(1, 3), hex.slice(3, 5), hex.slice(5, 7)]
        : ['0', '0', '0'];
  return pairs.map((pair) => parseInt(pair, 16)).join(', ');
}

/**
 * The 14 shades of a Material palette around a base colour (the base is shade 500): lighter
 * shades mix it with white, darker ones with the colour multiplied by itself, and the accent
 * shades start from that dark base mixed with black.
 */
export function materialPalette(base: string): PaletteEntry[] {
  const white = tinycolor('#ffffff');
  const dark = multiply(base);
  const accentBase = () => tinycolor.mix(dark, '#000000', 15);
  const shades: tinycolor.Instance[] = [
    tinycolor.mix(white, base, 12),
    tinycolor.mix(white, base, 30),
    tinycolor.mix(white, base, 50),
    tinycolor.mix(white, base, 70),
    tinycolor.mix(white, base, 85),
    tinycolor.mix(white, base, 100),
    tinycolor.mix(dark, base, 87),
    tinycolor.mix(dark, base, 70),
    tinycolor.mix(dark, base, 54),
    tinycolor.mix(dark, base, 25),
    accentBase().saturate(80).lighten(65),
    accentBase().saturate(80).lighten(55),
    accentBase().saturate(100).lighten(45),
    accentBase().saturate(100).lighten(40),
  ];
  return shades.map((color, i) => ({
    shade: PALETTE_SHADES[i]!,
    color: color.toHexString(),
    contrast: color.getBrightness() >= 200 ? 'black' : 'white',
  }));
}

function multiply(hex: string): tinycolor.Instance {
  const { r, g, b } = tinycolor(hex).toRgb();
  const channel = (value: number) => Math.floor((value * value) / 255);
  return tinycolor({ r: channel(r), g: channel(g), b: channel(b) });
}

/** The edition's colours of the theme configuration. */
export interface EditionColors {
  primary: string;
  secondary: string;
  accentOnDark: string;
}

/**
 * The colour tokens the theme writes on the root element, by name without the leading "--": both
 * palettes follow the primary colour; the secondary colour only sets its own accent token.
 */
export function editionColorTokens(colors: EditionColors): Map<string, string> {
  const tokens = new Map([
    ['accent-primary-rgb', hexToRGB(colors.primary)],
    ['accent-secondary-rgb', hexToRGB(colors.secondary)],
  ]);
  const palette = materialPalette(colors.primary);
  for (const name of ['theme-primary', 'theme-secondary']) {
    for (const { shade, color, contrast } of palette) {
      tokens.set(`${name}-${shade}`, color);
      tokens.set(`${name}-contrast-${shade}`, contrast);
    }
  }
  tokens.set('accent-on-dark', colors.accentOnDark);
  return tokens;
}
