#!/usr/bin/env bash
# Sets each level's star thresholds in assets/city/gameplay.json from the two autopilot
# styles' time left from fresh saves (scripts/keys-table.sh): on the half of the levels
# where the precise style gains most over the keys style, three stars need the halfway
# point between them (the keys style earns two); on the rest, 3 s less than the slower
# of the two (the keys style earns three). Two stars need half of three.
#   scripts/star-times.sh          prints the thresholds and what changes
#   scripts/star-times.sh --write  writes them into the description (then rebuild)
# Uses build/bin/errand-city (ERRAND_EXE to choose another). Run it after a change to the
# handling or the levels moves the autopilot's times.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$here/scripts/keys-table.sh" keys > "$work/keys.md"
"$here/scripts/keys-table.sh" precise > "$work/precise.md"
python3 - "$here/assets/city/gameplay.json" "$work/keys.md" "$work/precise.md" "${1:-}" <<'PY'
import json, math, re, sys
path, keys_md, precise_md, mode = sys.argv[1:5]

def times(md):
    t = {}
    for line in open(md):
        cells = [c.strip() for c in line.split('|')]
        if len(cells) > 3 and cells[1].isdigit() and cells[2] == 'win':
            t[int(cells[1])] = float(cells[3])
    return t

keys, precise = times(keys_md), times(precise_md)
levels = json.load(open(path))['levels']
missing = [n for n in range(1, len(levels) + 1) if n not in keys or n not in precise]
if missing:
    sys.exit(f"star-times: no win of both styles on levels {missing}: their thresholds need a hand")
gains = sorted(range(1, len(levels) + 1), key=lambda n: precise[n] - keys[n], reverse=True)
harder = set(gains[:len(levels) // 2])
stars = {}
for n in range(1, len(levels) + 1):
    three = math.floor((keys[n] + precise[n]) / 2) if n in harder else math.floor(min(keys[n], precise[n]) - 3)
    stars[n] = (math.floor(three / 2), three)
    print(f"level {n:2}: keys {keys[n]:6.1f} s, precise {precise[n]:6.1f} s -> two {stars[n][0]}, three {stars[n][1]}"
          + ("  (keys earns two)" if n in harder else ""))
if mode != '--write':
    sys.exit(0)
text = open(path).read()
out, n = [], 0
for line in text.split('\n'):
    if re.match(r'^\s*"name": "Level_\d+",$', line):
        n = int(re.search(r'Level_(\d+)', line).group(1))
    m = re.match(r'^(\s*)"stars": \{"two": [\d.]+, "three": [\d.]+\},$', line)
    if m and n in stars:
        line = f'{m.group(1)}"stars": {{"two": {stars[n][0]}, "three": {stars[n][1]}}},'
    out.append(line)
open(path, 'w').write('\n'.join(out))
print(f"star-times: wrote {path}")
PY
