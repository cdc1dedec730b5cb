export { provideAccount } from './provide-account';
export type { ResultPageState } from './result-page/result-page-state';
export { ResultPageService } from './result-page/result-page.service';
export { normalizeSlug } from './validators/slug';
