import { HttpErrorResponse } from '@angular/common/http';
import { Injectable, computed, inject, signal } from '@angular/core';
import { toObservable } from '@angular/core/rxjs-interop';
import { catchError, map, of, switchMap, tap, type Observable } from 'rxjs';

import { AppConfigService } from '../../../shell/config';
import { Logger } from '../../../shell/logging';
import { AuthenticationService } from '../../identity/authentication.service';
import { normalizeSlug } from '../validators/slug';
import { OperationFeedbackService } from './operation-feedback.service';
import { INITIAL_RESULT_PAGE_STATE, type ResultPage, type ResultPageState, type ResultPageThemeId } from './result-page-state';
import { ResultPageClient } from './result-page.client';

/** The status of a failed fetch: the error body's `statusCode`, else the HTTP status. */
function statusOf(error: unknown): number | undefined {
  if (!(error instanceof HttpErrorResponse)) return undefined;
  const code = (error.error as { statusCode?: unknown } | null)?.statusCode;
  return typeof code === 'number' ? code : error.status;
}

/** The signed-in user's public result page, fetched on every sign-in and reset on sign-out. */
@Injectable({ providedIn: 'root' })
export class ResultPageService {
  private readonly log = Logger.get('ResultPageService');
  private readonly client = inject(ResultPageClient);
  private readonly auth = inject(AuthenticationService);
  private readonly feedback = inject(OperationFeedbackService);
  private readonly config = inject(AppConfigService);
  private readonly stateValue = signal<ResultPageState>(INITIAL_RESULT_PAGE_STATE);

  readonly state = this.stateValue.asReadonly();
  readonly state$ = toObservable(this.state);
  readonly id = computed(() => this.state()._id);
  readonly id$ = toObservable(this.id);
  readonly slug = computed(() => this.state().slug);
  /** The page's public address, empty while there is no page. */
  readonly publicAddress = computed(() => (this.slug() ? `${this.config.getLiveResultsUrl()}/${this.slug()}` : ''));

  constructor() {
    this.auth.user$
      .pipe(switchMap((user) => (user ? this.fetch(user._id) : of(INITIAL_RESULT_PAGE_STATE))))
      .subscribe((state) => this.stateValue.set(state));
  }

  /** Creates the page under the normalised slug, the one the preview and the availability check show. */
  create(slug: string, name: string): Observable<boolean> {
    return this.run('CREATE_RESULT_PAGE', (userId) => this.client.createResultPage(userId, normalizeSlug(slug), name));
  }

  update(name: string): Observable<boolean> {
    return this.run('UPDATE_RESULT_PAGE', (userId) => this.client.updateResultPage(userId, name));
  }

  uploadHeaderImage(file: File, themeId: ResultPageThemeId): Observable<boolean> {
    return this.run('UPLOAD_HEADER_IMAGE', (userId) => this.client.uploadResultPageHeaderImage(userId, themeId, file));
  }

  deleteHeaderImage(themeId: ResultPageThemeId): Observable<boolean> {
    return this.run('DELETE_HEADER_IMAGE', (userId) => this.client.deleteResultPageHeaderImage(userId, themeId));
  }

  patchState(patch: Partial<ResultPageState>): void {
    this.stateValue.update((state) => ({ ...state, ...patch }));
  }

  private run(operation: string, call: (userId: string) => Observable<ResultPage>): Observable<boolean> {
    const user = this.auth.user();
    if (!user) return of(false);
    return call(user._id).pipe(
      tap((page) => this.patchState(page)),
      map(() => true),
      this.feedback.handlers<boolean>(operation),
    );
  }

  private fetch(userId: string): Observable<ResultPageState> {
    return this.client.fetchResultPageForUser(userId).pipe(
      map((page): ResultPageState => ({ ...INITIAL_RESULT_PAGE_STATE, ...page, loaded: true })),
      catchError((error: unknown) => {
        if (statusOf(error) === 404) return of({ ...INITIAL_RESULT_PAGE_STATE, loaded: true });
        this.log.debug('Could not fetch the result page', error);
        return of(INITIAL_RESULT_PAGE_STATE);
      }),
    );
  }
}
