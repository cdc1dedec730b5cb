import { inject } from '@angular/core';
import { Router, type CanActivateFn } from '@angular/router';

import { CognitoService } from '../identity/cognito.service';

/** Opens the account area only for a remembered signed-in user (a local look-up); others go to `/`. */
export const AccountGuard: CanActivateFn = () =>
  inject(CognitoService).getCurrentUser() ? true : inject(Router).parseUrl('/');
