import { defineConfig } from 'vitest/config';

// Plain-Node unit tests: the engine (store, modes, management), the shell's
// framework-free services and the build-time tools.
export default defineConfig({
  test: {
    include: ['web/**/*.spec.ts', 'tools/**/*.spec.ts', 'services/**/*.spec.ts'],
    exclude: ['web/**/*.ng.spec.ts', 'node_modules/**'],
    environment: 'node',
    globals: true,
    testTimeout: 60_000,
    // A hook that starts the local services waits for them to answer; a busy machine takes its time.
    hookTimeout: 180_000,
    pool: 'threads',
  },
});
