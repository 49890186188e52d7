#!/usr/bin/env bash
# Installs the dependencies (Debian 12, as root), builds zan in Release and runs the example case
# and the coupled example.
set -euo pipefail
cd "$(dirname "$0")/.."
if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" = 0 ]; then
  apt-get update
  apt-get install -y cmake g++ libhdf5-dev hdf5-tools libgtest-dev zlib1g-dev clang-format
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
examples/run_example.sh build
examples/run_coupled_example.sh build
