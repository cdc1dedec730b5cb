import { defineConfig } from 'vitest/config';

// Component tests (`ng test`): limits a loaded machine meets. Each test's own waits name what they wait for;
// vitest's 5 s default ran out on a busy machine while a screen was still being drawn.
export default defineConfig({
  test: {
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});
