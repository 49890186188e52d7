#!/usr/bin/env bash
# Runs the wave example "wave_beach" (a plane beach, three spectrum records) with the zan of a
# build directory:
#   examples/run_wave_example.sh <build dir>
# copies the case's text inputs into examples/wave_output/ and runs "zan beach.sim" there (a
# wave-only run), so that directory then holds every output of the run.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$here/wave_output"
# selhts.out is appended to: begin from the inputs alone.
rm -rf "$out"
mkdir -p "$out"
cp "$here"/wave_beach/* "$out/"
cd "$out"
"$build/zan" beach.sim </dev/null > console.txt
echo "Wave example outputs in $out (console in console.txt):"
ls -l "$out"
