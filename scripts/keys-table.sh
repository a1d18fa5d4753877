#!/usr/bin/env bash
# Plays every level headless with the autopilot, each from a fresh data folder, and prints
# one Markdown table row a level from its result line (stars included), then the number
# of levels won and the stars earned.
#   scripts/keys-table.sh [STYLE [FIRST [LAST]]]    STYLE: keys (default), precise or guided
# Runs levels four at a time; uses build/bin/errand-city (ERRAND_EXE to choose another).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${ERRAND_EXE:-$here/build/bin/errand-city}"
style="${1:-keys}" first="${2:-1}" last="${3:-40}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {
  "$exe" --headless --level "$1" --autoplay --autoplay-style "$style" --result-json --max-seconds 900 \
    --data-dir "$work/$1" 2>/dev/null | grep '^{' | tail -1 > "$work/$1.json" || true
}
export -f run
export exe style work
seq "$first" "$last" | xargs -P 4 -I{} bash -c 'run {}'
echo "| level | outcome | time left s | stars | quests | car hidden s | tow roll deg | tow overlap frames |"
echo "|---|---|---|---|---|---|---|---|"
won=0 stars=0
for n in $(seq "$first" "$last"); do
  if python3 - "$work/$n.json" "$n" <<'PY'
import json, sys
try:
    r = json.loads(open(sys.argv[1]).read())
except Exception:
    print(f"| {sys.argv[2]} | no result | | | | | | |"); sys.exit(1)
def f(k, fmt="{:.2f}"):
    return fmt.format(r[k]) if k in r and r[k] is not None else "-"
print(f"| {r['level']} | {r['outcome']} | {r['time_left']:.1f} | {f('stars', '{}')} "
      f"| {r['quests_completed']}/{r['quest_count']} "
      f"| {f('car_hidden_s')} | {f('tow_max_roll_deg', '{:.1f}')} | {f('tow_overlap_frames', '{}')} |")
sys.exit(0 if r['outcome'] == 'win' else 1)
PY
  then won=$((won + 1)); fi
  stars=$((stars + $(python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("stars", 0))' "$work/$n.json" 2>/dev/null || echo 0)))
done
echo
echo "won $won of $((last - first + 1)) ($style), $stars stars"
