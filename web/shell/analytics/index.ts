export { ANALYTICS_COLLECTOR_URL, MAIN_APP_SITE_ID, MotamaService, type AnalyticsCommand } from './motama.service';
