import type { Provider } from '@angular/core';

import { KIT_DATES, KIT_EDITION, KIT_LOGGER, KIT_THEME } from '../../kit/kit-ports';
import { AppConfigService } from '../config/app-config.service';
import { DateService } from '../i18n/date.service';
import { Logger } from '../logging/logger';
import { ThemeService } from '../theme/theme.service';

/**
 * The kit's ports that the shell's light services serve. Kept apart from the error reports (which
 * bring the router and the dialogs along), so that component tests can bind them cheaply.
 */
export const KIT_SERVICE_PORTS: Provider[] = [
  { provide: KIT_EDITION, useExisting: AppConfigService },
  { provide: KIT_DATES, useExisting: DateService },
  { provide: KIT_THEME, useExisting: ThemeService },
  { provide: KIT_LOGGER, useValue: (name: string) => Logger.get(name) },
];
