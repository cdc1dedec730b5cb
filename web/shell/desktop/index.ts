export {
  findDesktopUpdate,
  getDesktopShell,
  installExternalLinkHandler,
  isDesktop,
  openDisplayWindow,
  openExternalUrl,
  saveFile,
  type DesktopUpdate,
} from './desktop-bridge';
