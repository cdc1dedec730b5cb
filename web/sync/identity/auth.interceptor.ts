import { Injectable, inject } from '@angular/core';
import type { HttpEvent, HttpHandler, HttpInterceptor, HttpRequest } from '@angular/common/http';
import { from, switchMap, type Observable } from 'rxjs';

import { AuthenticationService } from './authentication.service';
import { CognitoService } from './cognito.service';

export const AUTH_MARKER_HEADER = 'auth';
export const USER_ID_OVERRIDE_HEADER = 'x-pel-user-id-override';

/** Turns the marker header `auth` into the bare access token in `Authorization`; other requests pass as they are. */
@Injectable()
export class AuthInterceptor implements HttpInterceptor {
  private readonly cognito = inject(CognitoService);
  private readonly auth = inject(AuthenticationService);

  intercept(request: HttpRequest<unknown>, next: HttpHandler): Observable<HttpEvent<unknown>> {
    if (!request.headers.has(AUTH_MARKER_HEADER)) return next.handle(request);
    return from(this.cognito.getAccessToken()).pipe(
      switchMap((token) => {
        let headers = request.headers.delete(AUTH_MARKER_HEADER).set('Authorization', token);
        const user = this.auth.user();
        if (this.auth.userIdOverriden() && user) headers = headers.set(USER_ID_OVERRIDE_HEADER, user._id);
        return next.handle(request.clone({ headers }));
      }),
    );
  }
}
