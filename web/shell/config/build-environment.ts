/** Flags fixed when the application is built. */
export interface BuildEnvironment {
  /** True in shipped builds: selects the log level and the size of the log database. */
  production: boolean;
  /** Switches the sync socket off. */
  disableSync: boolean;
}

/**
 * Shipped builds run the framework in production mode, which is what makes a build "production".
 * Read as the framework's `isDevMode` reads it (the build fixes the flag), without loading the
 * framework: the logger and the start's first part need this before the framework's code is in.
 */
export function buildEnvironment(): BuildEnvironment {
  const devMode = typeof ngDevMode === 'undefined' || !!ngDevMode;
  return { production: !devMode, disableSync: false };
}
