export { BROWSER_CHECK_INTERVAL_MS, DESKTOP_CHECK_INTERVAL_MS, DESKTOP_UPDATES, PAGE_SERVED_BY_WORKER, PwaService, STARTUP_CHECK_TIMEOUT_MS, type DesktopUpdates, type UpdateStatus } from './pwa.service';
export { UpdateBannerComponent } from './update-banner.component';
