#!/usr/bin/env bash
# Builds the test suites of a Release build in build/ (configuring it when missing, or when it was
# configured without the tests) and runs them. ZAN_JOBS sets the number of parallel jobs
# (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ZAN_JOBS:-$(nproc)}"
if [ ! -f build/CMakeCache.txt ] || grep -q '^ZAN_TESTS:BOOL=OFF' build/CMakeCache.txt; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZAN_TESTS=ON
fi
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
