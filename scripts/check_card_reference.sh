#!/usr/bin/env bash
# Fails when the card reference (docs/cards.md) misses a keyword that the card reader takes, or
# when the keyword table of the reader's warnings (src/run/card_keywords.cpp) differs from the
# keywords its handlers compare. Run by CTest (test "card_reference") and so by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
handled=$(grep -ohE '\bc == "[A-Z0-9_-]+"' src/run/card_*.cpp | sed -E 's/c == "(.*)"/\1/' | sort -u)
constituents=$(grep -ohE '\{"TIDAL_CONSTITUENT_[A-Z0-9]+"' src/run/card_flow_boundary.cpp |
  sed -E 's/\{"(.*)"/\1/' | sort -u)
table=$(sed -n '/kCardKeywords\[\] = {/,/^};/p' src/run/card_keywords.cpp |
  grep -oE '"[A-Z0-9_-]+"' | tr -d '"' | sort -u)
status=0
if [ -z "$handled" ] || [ -z "$table" ] || [ -z "$constituents" ]; then
  echo "check_card_reference: no keywords found in the card reader's sources" >&2
  exit 1
fi
if [ "$handled" != "$table" ]; then
  echo "The keyword table of src/run/card_keywords.cpp differs from the card handlers:" >&2
  diff <(echo "$handled") <(echo "$table") >&2 || true
  status=1
fi
for k in $handled $constituents TIDAL_CONSTITUENTS_END ELEV_OBS_CELLS_END; do
  if ! grep -qF "\`$k\`" docs/cards.md; then
    echo "docs/cards.md does not describe the card $k" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "card reference: $(echo "$handled" | wc -l) keywords described"
exit "$status"
