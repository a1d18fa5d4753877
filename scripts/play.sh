#!/usr/bin/env bash
# Builds the game (in the same tree as the tests) and starts it in a window. Extra
# arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target errand-city
exec "$here/build/bin/errand-city" "$@"
