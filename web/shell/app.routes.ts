import type { Routes } from '@angular/router';

import { appRoutes } from './routing/routes';

export const routes: Routes = appRoutes;
