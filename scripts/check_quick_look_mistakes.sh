#!/usr/bin/env bash
# tools/quick_look.py given the wrong files ends with one line naming the file and what it lacks,
# and exit status 1, never a Python traceback:
#   scripts/check_quick_look_mistakes.sh <python3> <directory of the h5py bay run>
set -uo pipefail
python="$1"
cd "$2" || exit 1
look="$(dirname "$0")/../tools/quick_look.py"
look="$(cd "$(dirname "$look")" && pwd)/quick_look.py"
failed=0
expect() {  # expect <text the message holds> <arguments...>
  local want="$1"
  shift
  local out status
  out="$("$python" "$look" "$@" --out quick_look_mistakes 2>&1)"
  status=$?
  if [ "$status" -ne 1 ] || grep -q Traceback <<<"$out" || ! grep -qF "$want" <<<"$out" ||
     [ "$(wc -l <<<"$out")" -ne 1 ]; then
    echo "quick_look.py $*: exit $status, expected 1 and one line holding: $want"
    echo "$out"
    failed=1
  fi
}
expect "quick_look: bay_sol.h5 holds no dataset Grid/CoordsI: it looks like the solution file" \
  bay_grid.h5 bay_sol.h5
expect "quick_look: bay_params.h5 holds no dataset Grid/CoordsI: is it the grid file" \
  bay_sol.h5 bay_params.h5
expect "quick_look: bay.zancards is not an HDF5 file (the solution file, given first)" \
  bay.zancards bay_grid.h5
expect "quick_look: no such file: nothere_sol.h5 (the solution file, given first)" \
  nothere_sol.h5 bay_grid.h5
expect "quick_look: bay_params.h5: the group Boundaries holds no output dataset" \
  bay_params.h5 bay_grid.h5
rm -rf quick_look_mistakes
exit $failed
