export { BROWSER_CHECK_INTERVAL_MS, DESKTOP_CHECK_INTERVAL_MS, DESKTOP_UPDATES, PwaService, type DesktopUpdates, type UpdateStatus } from './pwa.service';
export { UpdateBannerComponent } from './update-banner.component';
