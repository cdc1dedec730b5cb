#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

bash scripts/setup.sh || exit 1
bash scripts/check-programs.sh --installed || exit 1
# Before the builds: a shared inline stylesheet would keep them from exiting.
npx tsx tools/inline-styles/duplicate-inline-styles.ts web || exit 1
bash scripts/build.sh || exit 1

status=0

echo "== native tests (ctest)"
ctest --test-dir build --output-on-failure -j "$(nproc)" || status=1

echo "== layer order"; node scripts/check-layers.mjs || status=1

echo "== web tests (vitest)"
mkdir -p test-results
rm -f test-results/vitest-engine.json
npx vitest run --reporter=default --reporter=json --outputFile.json=test-results/vitest-engine.json || status=1
reports=(test-results/vitest-engine.json)

# Angular component tests (jsdom), when there are any.
if find web -name '*.ng.spec.ts' | grep -q .; then
  echo "== web component tests (ng test)"
  rm -f test-results/vitest-ui.json
  with_time_limit 900 "ng test" npx ng test --watch=false || status=1
  reports+=(test-results/vitest-ui.json)
fi

# Browser tests: Debian's Chromium against the browser build that build.sh made.
echo "== browser tests (chromium)"
rm -rf test-results/vitest-browser.json test-results/browser
with_time_limit 2700 "browser tests" npx vitest run --config vitest.browser.config.ts || status=1
reports+=(test-results/vitest-browser.json)

node scripts/web-test-summary.mjs "${reports[@]}" || status=1

exit $status
