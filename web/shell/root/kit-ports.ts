import type { Provider } from '@angular/core';

import { KIT_ERROR_REPORTS } from '../../kit/kit-ports';
import { ErrorReportService } from '../errors';
import { KIT_SERVICE_PORTS } from './kit-service-ports';

/** Binds every port of the kit to the shell's services. */
export function provideKitPorts(): Provider[] {
  return [...KIT_SERVICE_PORTS, { provide: KIT_ERROR_REPORTS, useExisting: ErrorReportService }];
}
