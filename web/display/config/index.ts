export * from './display-config';
export {
  DEFAULT_DISPLAY_ATTACHMENTS,
  DEFAULT_DISPLAY_SCREEN,
  DEFAULT_DISPLAY_THEME,
  DEFAULT_SCREEN_ID,
  STANDARD_GRID,
} from './display-defaults';
export { displayConfigProblems, screenProblems, themeProblems, validateDisplayConfigStructure } from './display-config-structure';
