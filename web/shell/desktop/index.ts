export {
  findDesktopUpdate,
  getDesktopShell,
  installExternalLinkHandler,
  isDesktop,
  openDisplayWindow,
  openEditorWindow,
  openExternalUrl,
  saveFile,
  type DesktopUpdate,
} from './desktop-bridge';
export { displayWindowTitle } from './display-window';
