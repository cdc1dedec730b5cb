import { defineConfig } from 'vitest/config';

// Browser tests: Debian's Chromium against the browser build (run `npx ng build` first).
export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    globals: true,
    testTimeout: 120_000,
    // A hook that starts the local services and Chromium on a busy machine: the services' own start
    // fails sooner, naming what was missing (READY_LIMIT_MS in services/testing/service-process.ts).
    hookTimeout: 240_000,
    teardownTimeout: 30_000,
    // One Chromium at a time: tabs of one origin elect a main tab among themselves.
    fileParallelism: false,
    reporters: ['default', ['json', { outputFile: 'test-results/vitest-browser.json' }]],
  },
});
