#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: a normal build with warnings as
# errors, then a clang build under AddressSanitizer and UndefinedBehaviorSanitizer that
# also runs the fuzz targets for a short, bounded time.
set -euo pipefail
cd "$(dirname "$0")"
tools/ensure_packages.sh test

jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

CXX=clang++ cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLORVANE_WERROR=ON -DLORVANE_SANITIZE=ON -DLORVANE_FUZZ=ON
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
