#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks: system packages with apt-get,
# the web application's packages with npm ci (from package-lock.json).
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev
  nlohmann-json3-dev libbrotli-dev libsodium-dev libcurl4-openssl-dev libzip-dev
  googletest libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool minisign chromium zip unzip
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the installed tree does not match the lock file.
if ! cmp -s package-lock.json node_modules/.pel-lock 2>/dev/null; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.pel-lock
fi
