import type { AbstractControl, AsyncValidatorFn, ValidationErrors } from '@angular/forms';
import { catchError, map, of, switchMap, take, timer, type Observable } from 'rxjs';

import { Logger } from '../../../shell/logging';
import { normalizeSlug } from '../validators/slug';
import type { ResultPageClient } from './result-page.client';

const CHECK_DELAY_MS = 200;
const log = Logger.get('DuplicateSlugValidator');

/**
 * Whether the normalised slug is taken, asked 200 ms after the last change. The form cancels a
 * pending check when the value changes again, so only the last value reaches the backend.
 */
export const DuplicateSlugValidator = {
  createValidator(client: Pick<ResultPageClient, 'checkSlug'>): AsyncValidatorFn {
    return (control: AbstractControl): Observable<ValidationErrors | null> =>
      timer(CHECK_DELAY_MS).pipe(
        switchMap(() => client.checkSlug(normalizeSlug(String(control.value ?? '')))),
        map((exists) => (exists ? { slugAlreadyExists: true } : null)),
        catchError((error: unknown) => {
          log.debug('Slug check failed', error);
          return of(null);
        }),
        take(1),
      );
  },
};
