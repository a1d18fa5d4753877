#!/usr/bin/env bash
# Builds everything and runs every test: once as an optimised build, once with
# AddressSanitizer and UndefinedBehaviorSanitizer. Prints the time of each phase.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# Runs a phase and prints how long it took ("phase: NAME SECONDS s") to the script's own
# output, even when the phase's output is silenced.
exec 3>&1
phase() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "phase: $name $((SECONDS - start)) s" >&3
}

phase setup bash "$here/scripts/setup.sh"
# The C++ files keep the house style (.clang-format); scripts/check-format.sh --fix formats them.
phase format bash "$here/scripts/check-format.sh"

# The test trees carry no debug information: it doubles the objects and slows every link.
# The optimised tree is optimised as the game ships (-O2); the sanitizer tree at -O1, with
# its assertions on, runs its tests several times faster than an unoptimised one.
phase "configure optimised" cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
phase "build optimised" cmake --build "$here/build" -j"$jobs"
phase "test optimised" ctest --test-dir "$here/build" --output-on-failure -j"$jobs" --timeout 600
# The game for the browser (WebAssembly, build-web/): its libraries are built once and kept.
phase web-build bash "$here/scripts/web.sh" build >/dev/null
# The page and the web build in headless Chromium; the web build was just made, so its
# absence is a failure here, not a skip.
export ERRAND_WEB_REQUIRED=1
phase web-test node --test "$here/tests/web/"

phase "configure sanitizers" cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS_DEBUG="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-O1" -DERRAND_SANITIZE=ON -DERRAND_BENCHMARKS=OFF >/dev/null
phase "build sanitizers" cmake --build "$here/build-asan" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
phase "test sanitizers" ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" --timeout 900
