import { hexToRGB, materialPalette } from './palette';

describe('hexToRGB', () => {
  it.each([
    ['#4657BB', '70, 87, 187'],
    ['#abc', '170, 187, 204'],
    ['#12345', '0, 0, 0'],
    ['', '0, 0, 0'],
  ])('%s gives %s', (hex, rgb) => expect(hexToRGB(hex)).toBe(rgb));
});

describe('materialPalette', () => {
  const palette = materialPalette('#4657BB');
  const shade = (name: string) => palette.find((entry) => entry.shade === name)!;

  it('gives the 14 shades with the base colour as 500', () => {
    expect(palette.map((entry) => entry.shade)).toEqual(
      ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900', 'A100', 'A200', 'A400', 'A700'],
    );
    expect(shade('500').color).toBe('#4657bb');
    expect(palette.every((entry) => /^#[0-9a-f]{6}$/.test(entry.color))).toBe(true);
  });

  it('mixes the light shades with white and gets darker towards 900', () => {
    // 12 % of the base over white: 255 + (70 - 255) * 0.12 = 232.8 and so on.
    expect(shade('50').color).toBe('#e9ebf7');
    const brightness = (hex: string) => parseInt(hex.slice(1, 3), 16) + parseInt(hex.slice(3, 5), 16) + parseInt(hex.slice(5, 7), 16);
    const main = ['50', '100', '200', '300', '400', '500', '600', '700', '800', '900'].map((name) => brightness(shade(name).color));
    expect(main).toEqual([...main].sort((a, b) => b - a));
  });

  it('writes black on bright shades and white on dark ones', () => {
    expect(shade('50').contrast).toBe('black');
    expect(shade('500').contrast).toBe('white');
    expect(shade('900').contrast).toBe('white');
    expect(materialPalette('#ffeb3b').find((entry) => entry.shade === '500')!.contrast).toBe('black');
  });
});
