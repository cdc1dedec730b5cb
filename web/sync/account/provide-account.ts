import { inject, provideAppInitializer, type EnvironmentProviders } from '@angular/core';

import { ResultPageService } from './result-page/result-page.service';

/** The result page follows the sign-in from the start, so its address is known before any page asks. */
export function provideAccount(): EnvironmentProviders {
  return provideAppInitializer(() => void inject(ResultPageService));
}
