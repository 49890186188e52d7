#!/usr/bin/env bash
# Installs the dependencies (Debian 12, as root), builds zan and the example writer make_example
# in Release (not the tests: scripts/run_tests.sh builds those) and runs the example case and the
# coupled example. ZAN_JOBS sets the number of parallel compile jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
  apt-get update
  apt-get install -y cmake g++ libhdf5-dev hdf5-tools libgtest-dev zlib1g-dev clang-format python3-h5py python3-matplotlib
fi
jobs="${ZAN_JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs" --target zan make_example
examples/run_example.sh build
examples/run_coupled_example.sh build
