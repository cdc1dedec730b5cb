#!/usr/bin/env bash
# Builds the web application, then the host that embeds it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

# The editions' display files are written from their typed sources first, so the build ships them as they are.
with_time_limit 120 "emit-configs" npx tsx tools/emit-configs/emit-configs.ts
with_time_limit 600 "ng build" npx ng build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
