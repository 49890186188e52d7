#!/usr/bin/env bash
# Runs the example case "inlet" with the programs of a build directory:
#   examples/run_example.sh <build dir>
# writes the XMDF grid and parameter files with make_example into examples/output/, copies the
# card file there and runs zan in that directory, which then holds every output of the run.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$here/output"
mkdir -p "$out"
cp "$here/inlet.zancards" "$out/"
"$build/make_example" "$out"
cd "$out"
"$build/zan" inlet.zancards </dev/null
echo
echo "Example outputs in $out:"
ls -l "$out"
