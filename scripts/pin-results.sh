#!/usr/bin/env bash
# Writes tests/app/pinned-results.txt again: the result line of each seeded level listed
# there, played by the keys-style autopilot from a fresh data folder. Run it when a
# change to the simulation's outcome is meant, and commit the new lines with it.
#   scripts/pin-results.sh            uses build/bin/errand-city (ERRAND_EXE to choose another)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${ERRAND_EXE:-$here/build/bin/errand-city}"
pins="$here/tests/app/pinned-results.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
{
  grep '^#' "$pins"
  grep -v '^#' "$pins" | while read -r level seed _; do
    line="$("$exe" --headless --data-dir "$work/$level-$seed" --level "$level" --seed "$seed" --autoplay \
      --autoplay-style keys --result-json --max-seconds 900 2>/dev/null | grep '^{' | tail -1)"
    echo "$level $seed $line"
  done
} > "$work/pins"
mv "$work/pins" "$pins"
git -C "$here" diff --stat -- "$pins" || true
