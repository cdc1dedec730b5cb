#!/usr/bin/env bash
# Builds the web application, then the host that embeds it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

with_time_limit 600 "ng build" npx ng build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
