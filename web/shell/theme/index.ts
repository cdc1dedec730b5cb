export { hexToRGB, materialPalette } from './palette';
export { DARK_CLASS, ThemeService, type ThemeChoice } from './theme.service';
