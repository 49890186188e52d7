#!/usr/bin/env bash
# Builds the model and every test program under AddressSanitizer and UBSan in a build folder of its
# own (build-sanitize/ by default) and runs the whole test suite there. Any sanitizer report stops
# the program that made it, so a report fails its test. ZAN_JOBS sets the number of parallel jobs
# (default: every processor); ZAN_SANITIZE_DIR sets the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${ZAN_JOBS:-$(nproc)}"
dir="${ZAN_SANITIZE_DIR:-build-sanitize}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZAN_SANITIZE=ON -DZAN_TESTS=ON >/dev/null
cmake --build "$dir" -j"$jobs"
# A sanitizer report ends the program that made it with exit status 99 (AddressSanitizer and
# LeakSanitizer) or 98 (UBSan), so the test that ran it fails, also where the test expects the
# model's own stop (exit status 1), which is the sanitizers' default status.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:exitcode=99}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:exitcode=98}"
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
