#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Usage: tools/ensure_packages.sh build|test
set -euo pipefail

build=(cmake ninja-build g++ libgtest-dev libncurses-dev nlohmann-json3-dev)
testing=(clang libclang-rt-14-dev faketime tmux time chromium tidy dpkg-dev file mandoc groff-base)

want=("${build[@]}")
if [ "${1:-build}" = test ]; then want+=("${testing[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
