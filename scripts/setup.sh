#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks: system packages with apt-get (the build's libraries
# below and the package of every program in scripts/programs.txt), the web application's packages
# with npm ci (from package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/time-limit.sh

# Node comes with the machine: Debian 12's own nodejs is too old for the web build.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if ((node_major < 20)); then
  echo "setup: Node.js 20 or later is needed (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

APT_PACKAGES=(
  build-essential pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  nlohmann-json3-dev libbrotli-dev libsodium-dev libcurl4-openssl-dev libzip-dev
  googletest libgtest-dev libgmock-dev
)
while read -r program package; do
  [[ -z "$program" || "$program" == \#* ]] && continue
  APT_PACKAGES+=("$package")
done <scripts/programs.txt

# One query for all packages: a start with everything installed should not wait here.
mapfile -t wanted < <(printf '%s\n' "${APT_PACKAGES[@]}" | sort -u)
mapfile -t installed < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null |
  awk '$2 == "ii" { print $1 }')
mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}") <(printf '%s\n' "${installed[@]}" | sort -u))
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  with_time_limit 600 "apt-get update" apt-get update -qq
  with_time_limit 1200 "apt-get install" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the installed tree does not match the lock file.
if ! cmp -s package-lock.json node_modules/.pel-lock 2>/dev/null; then
  with_time_limit 1200 "npm ci" npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.pel-lock
fi
