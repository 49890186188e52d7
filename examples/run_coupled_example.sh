#!/usr/bin/env bash
# Runs the coupled example "coupled_beach" (a plane beach under an oblique swell, the flow model
# with its wave model every 15 minutes) with the programs of a build directory:
#   examples/run_coupled_example.sh <build dir>
# empties examples/coupled_output/, copies the case's text inputs there, writes the flow grid and
# parameter files with make_example and runs "zan beach.sim beach.zancards 0.25" in that
# directory, which then holds every output of the run (the console in console.txt).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
out="$here/coupled_output"
# The run appends to some of its outputs (the station file selhts.out): begin from the inputs
# alone.
rm -rf "$out"
mkdir -p "$out"
cp "$here"/coupled_beach/* "$out/"
"$build/make_example" "$out" coupled_beach
cd "$out"
if ! "$build/zan" beach.sim beach.zancards 0.25 </dev/null > console.txt; then
  tail -n 20 console.txt >&2
  echo "The coupled run failed; its console is in $out/console.txt" >&2
  exit 1
fi
echo "Coupled example outputs in $out (console in console.txt):"
ls -l "$out"
