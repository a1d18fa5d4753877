#!/usr/bin/env bash
# Times the README's test command as CI runs it: on a fresh clone of a commit (HEAD by
# default), limited to two cores, without the compiler cache. Prints the time of each
# phase and the ten slowest tests of both trees.
#
#   scripts/ci-time.sh [COMMIT]
#   CPUS=0-3 scripts/ci-time.sh      other cores (default 0,1)
#   KEEP_CCACHE=1 scripts/ci-time.sh as a machine that ran the tests before (warm caches)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit="${1:-HEAD}"
cpus="${CPUS:-0,1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/errand-ci.XXXXXX")"
log="$work/test.log"

git clone -q --no-local "$here" "$work/repo"
git -C "$work/repo" checkout -q --detach "$(git -C "$here" rev-parse "$commit")"
# A fresh machine: neither the compiler cache nor the web libraries' cache.
[[ -n ${KEEP_CCACHE:-} ]] || export CCACHE_DISABLE=1 ERRAND_WEB_CACHE=off

echo "ci-time: $(git -C "$work/repo" log -1 --format='%h %s'), cores $cpus, log $log"
start=$SECONDS
status=0
taskset -c "$cpus" env CI=true bash "$work/repo/.ci/run" >"$log" 2>&1 || status=$?
total=$((SECONDS - start))

echo
grep '^phase: ' "$log" | sed 's/^phase: /  /'
printf '  total %d s (%d min %d s), exit %d\n' "$total" $((total / 60)) $((total % 60)) "$status"
echo
echo "ten slowest tests:"
# ctest's lines: "  12/491 Test  #12: name ....   Passed   3.21 sec"; the first run is the
# optimised tree, the second the sanitizer tree.
awk '/^phase: test optimised/ { tree = "sanitizers" }
     BEGIN { tree = "optimised" }
     /Test +#[0-9]+: / {
       name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
       n = split($0, f, " "); printf "%8.2f s  %-10s %s\n", f[n - 1], tree, name
     }' "$log" | sort -rn | head -10
[[ $status -eq 0 ]] || { echo; echo "the test command failed: see $log"; exit "$status"; }
rm -rf "$work/repo"
