#!/usr/bin/env bash
# Builds the web application, then the host that embeds it; each only when its inputs changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

# The web build is kept with a digest of everything it is made from; the same digest skips it. The
# editions' display files, written from their typed sources in web/ by emit-configs, are among them, so an
# unchanged digest also means they are up to date.
web_stamp=dist/main-app/.pel-inputs.sha1
web_inputs_digest() {
  find web assets tools/emit-configs angular.json package.json package-lock.json tsconfig*.json -type f -print0 |
    LC_ALL=C sort -z | xargs -0 sha1sum | sha1sum
}
if [[ -f dist/main-app/browser/index.html && -f "$web_stamp" && "$(cat "$web_stamp")" == "$(web_inputs_digest)" ]]; then
  echo "build: the web application is up to date"
else
  rm -f "$web_stamp"
  with_time_limit 120 "emit-configs" npx tsx tools/emit-configs/emit-configs.ts
  with_time_limit 600 "ng build" npx ng build
  # Taken after emit-configs, which may have rewritten files under assets/.
  web_inputs_digest >"$web_stamp"
fi

# A build folder configured for another checkout (a moved or copied one) is made anew.
cache=build/CMakeCache.txt
if [[ -f "$cache" ]] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$cache"; then
  echo "build: build/ belongs to another checkout; configuring it anew"
  rm -rf build
fi
# Ninja re-runs CMake by itself when a CMakeLists.txt or a globbed web file changes.
if [[ ! -f build/build.ninja ]]; then
  with_time_limit 300 "cmake configure" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
with_time_limit 1800 "host build" cmake --build build
