export type ResultPageThemeId = 'light' | 'dark';

export interface ResultPageTheme {
  headerImage?: string;
}

/** The public live-results page as the backend keeps it. */
export interface ResultPage {
  _id: string;
  slug: string;
  userId: string;
  name: string;
  themes: Partial<Record<ResultPageThemeId, ResultPageTheme>>;
}

/** `loaded`: the current user's page is known, found or known to be missing. */
export interface ResultPageState extends ResultPage {
  loaded: boolean;
}

export const INITIAL_RESULT_PAGE_STATE: ResultPageState = { loaded: false, _id: '', slug: '', userId: '', name: '', themes: {} };
