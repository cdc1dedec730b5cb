import type { Routes } from '@angular/router';

import { appRoutes } from './routing';

export const routes: Routes = appRoutes;
