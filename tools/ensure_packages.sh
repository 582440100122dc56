#!/usr/bin/env bash
# Installs the Debian packages that building, packaging and testing need, when any is missing.
# Usage: tools/ensure_packages.sh [build|package|test]
#   build    what the programs need to build (dpkg-dev: the hardening flags of a release build)
#   package  that, and what `cpack -G DEB` and the check of its .deb need
#   test     all of it, and what the whole test suite needs
set -euo pipefail

build=(cmake ninja-build g++ dpkg-dev libgtest-dev libncurses-dev nlohmann-json3-dev libarchive-dev)
package=(file lintian faketime)
testing=(clang libclang-rt-14-dev tmux time chromium tidy mandoc groff-base python3-jsonschema unzip)

case "${1:-build}" in
  build) want=("${build[@]}") ;;
  package) want=("${build[@]}" "${package[@]}") ;;
  test) want=("${build[@]}" "${package[@]}" "${testing[@]}") ;;
  *) echo "usage: $0 [build|package|test]" >&2; exit 2 ;;
esac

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
