#!/usr/bin/env bash
# Fails when a parameterised test of the given test programs has no name generator: its name then
# ends in the row's index ("Suite/Test.Case/3"), and CTest shows a dump of the row's bytes that
# changes from build to build. Run by CTest (test "test_names") and so by CI.
set -uo pipefail
status=0
for program in "$@"; do
  if ! listing=$("$program" --gtest_list_tests); then
    echo "check_test_names: $program does not list its tests" >&2
    exit 1
  fi
  suite=""
  while IFS= read -r line; do
    case "$line" in
      "  "*)
        name=${line#  }
        name=${name%%  #*}
        if [[ "$suite" == */* && "$name" =~ /[0-9]+$ ]]; then
          echo "$(basename "$program"): $suite$name has no name generator for its table" >&2
          status=1
        fi
        ;;
      *) suite=${line%%  #*} ;;
    esac
  done <<<"$listing"
done
[ "$status" = 0 ] && echo "test names: every parameterised table names its rows"
exit "$status"
