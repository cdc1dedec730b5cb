import { HttpClient, HttpHeaders } from '@angular/common/http';
import { Injectable, inject } from '@angular/core';
import { map, type Observable } from 'rxjs';

import { AppConfigService } from '../../../shell/config';
import { AUTH_MARKER_HEADER } from '../../identity/auth.interceptor';
import { answeredInTime } from '../request-limit';
import type { ResultPage, ResultPageThemeId } from './result-page-state';

const SIGNED_IN = { headers: new HttpHeaders({ [AUTH_MARKER_HEADER]: 'true' }) };

/**
 * The backend's calls for result pages; only the slug check goes out without the user's token. Every
 * call fails after the account request limit.
 */
@Injectable({ providedIn: 'root' })
export class ResultPageClient {
  private readonly http = inject(HttpClient);
  private readonly config = inject(AppConfigService);

  checkSlug(slug: string): Observable<boolean> {
    return this.http
      .get<{ exists: boolean }>(`${this.sportPath()}/result/page/${encodeURIComponent(slug)}/exists`)
      .pipe(
        answeredInTime(),
        map(({ exists }) => exists),
      );
  }

  createResultPage(userId: string, slug: string, name: string): Observable<ResultPage> {
    return this.http.post<ResultPage>(this.pagePath(userId), { slug, name }, SIGNED_IN).pipe(answeredInTime());
  }

  fetchResultPageForUser(userId: string): Observable<ResultPage> {
    return this.http.get<ResultPage>(this.pagePath(userId), SIGNED_IN).pipe(answeredInTime());
  }

  updateResultPage(userId: string, name: string): Observable<ResultPage> {
    return this.http.put<ResultPage>(this.pagePath(userId), { name }, SIGNED_IN).pipe(answeredInTime());
  }

  uploadResultPageHeaderImage(userId: string, themeId: ResultPageThemeId, file: File): Observable<ResultPage> {
    const form = new FormData();
    form.append('file', file);
    return this.http.post<ResultPage>(this.imagePath(userId, themeId), form, SIGNED_IN).pipe(answeredInTime());
  }

  deleteResultPageHeaderImage(userId: string, themeId: ResultPageThemeId): Observable<ResultPage> {
    return this.http.delete<ResultPage>(this.imagePath(userId, themeId), SIGNED_IN).pipe(answeredInTime());
  }

  private imagePath(userId: string, themeId: ResultPageThemeId): string {
    return `${this.pagePath(userId)}/theme/${themeId}/image`;
  }

  private pagePath(userId: string): string {
    return `${this.sportPath()}/user/${encodeURIComponent(userId)}/result/page`;
  }

  private sportPath(): string {
    return `${this.config.getBackendUrl()}/${this.config.getSport()}`;
  }
}
