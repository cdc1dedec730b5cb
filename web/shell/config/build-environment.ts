import { isDevMode } from '@angular/core';

/** Flags fixed when the application is built. */
export interface BuildEnvironment {
  /** True in shipped builds: selects the log level and the size of the log database. */
  production: boolean;
  /** Switches the sync socket off. */
  disableSync: boolean;
}

/** Shipped builds run the framework in production mode, which is what makes a build "production". */
export function buildEnvironment(): BuildEnvironment {
  return { production: !isDevMode(), disableSync: false };
}
