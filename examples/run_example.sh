#!/usr/bin/env bash
# Runs the example case "inlet" with the programs of a build directory:
#   examples/run_example.sh <build dir>
# writes the XMDF grid and parameter files with make_example into examples/output/, copies the
# card file there and runs zan in that directory, which then holds every output of the run (the
# console in console.txt).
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
if ! "$build/zan" inlet.zancards </dev/null > console.txt; then
  tail -n 20 console.txt >&2
  echo "The example run failed; its console is in $out/console.txt" >&2
  exit 1
fi
echo "Example outputs in $out (console in console.txt):"
ls -l "$out"
