#!/usr/bin/env bash
# Installs what building, running and testing the game needs. Idempotent and quiet
# when everything is already there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libstb-dev
  libbullet-dev libglm-dev nlohmann-json3-dev
  libsqlite3-dev libboost-dev libssl-dev openssl ca-certificates
  xvfb xauth libgl1-mesa-dri libegl-mesa0
  nodejs npm python3
  postgresql
  chromium
  emscripten tcl dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  # nodejs may come from another repository, with npm bundled: accept any working install
  if [[ $p == nodejs ]] && command -v node >/dev/null; then continue; fi
  if [[ $p == npm ]] && command -v npm >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo

# The browser build compiles its libraries from Debian's source packages: deb-src entries
# for the suites of Debian's own sources (deb822 format, as Debian 12 installs it).
debian_sources=/etc/apt/sources.list.d/debian.sources
if [[ -f $debian_sources ]] && ! grep -qrs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "setup: adding deb-src entries for the browser build's library sources"
  sed 's/^Types: deb$/Types: deb-src/' "$debian_sources" | $SUDO tee /etc/apt/sources.list.d/errand-deb-src.sources >/dev/null
  $SUDO apt-get update -qq
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm packages of the reference telemetry server and of the page tests, from their lock files
for dir in "$here/tools/telemetry-server" "$here/tests/web"; do
  [[ -f $dir/package-lock.json ]] || continue
  stamp="$dir/node_modules/.lock-stamp"
  if [[ ! -f $stamp ]] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
    echo "setup: npm ci in ${dir#"$here"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
