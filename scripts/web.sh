#!/usr/bin/env bash
# The game for the browser: WebAssembly + WebGL 2, built with Debian's emscripten.
#   scripts/web.sh [build]   builds build-web/dist/ (errand-city.js/.wasm/.data + web/)
#   scripts/web.sh serve [PORT]  serves build-web/dist/ on localhost (port 8080)
# Third-party libraries are built once from Debian's source packages into
# build-web/libs/NAME-VERSION/ (kept across builds and clones, see cache_entry); the game's scenes come from the
# native tree's scene tools (build/), which run on this machine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${ERRAND_WEB_DIR:-$here/build-web}"  # another folder only to time a build from empty
jobs="${ERRAND_WEB_JOBS:-$(nproc)}"
((jobs > 6)) && jobs=6

# emscripten's JavaScript optimiser finds Debian's acorn through NODE_PATH.
export NODE_PATH=/usr/share/nodejs



note() { echo "web: $*"; }

# The installed -dev package's source version: the web libraries match the native ones.
version_of() { dpkg-query -W -f='${source:Version}' "$1"; }

# Fetches Debian's source of package $1 (version $2) into build-web/src and prints its folder.
fetch_source() {
  local pkg="$1" version="$2" dir="$out/src/$1-$2"
  if [[ ! -f $dir/.fetched ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) ||
      { echo "web: cannot fetch the source of $pkg $version (is there a deb-src entry? run scripts/setup.sh)" >&2; exit 1; }
    touch "$dir/.fetched"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# The built libraries are kept also outside the clone (ERRAND_WEB_CACHE=off or empty: not),
# one folder per library, source version, emscripten version and hash of its recipe below.
cache="${ERRAND_WEB_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/errand-city/web-libs}"
[[ $cache == off ]] && cache=""

# Builds library $1 (a function) into prefix $2; $3 names it in the log.
build_library() {
  local name="$1" prefix="$2" version="$3" pkg="$4"
  note "building $name $version for WebAssembly"
  rm -rf "$prefix"
  local src
  src="$(fetch_source "$pkg" "$version")"
  "build_$name" "$src" "$prefix" "$out/lib-build/$name" >"$out/lib-build-$name.log" 2>&1 ||
    { echo "web: building $name failed; see $out/lib-build-$name.log" >&2; tail -20 "$out/lib-build-$name.log" >&2; exit 1; }
  rm -rf "$out/lib-build/$name" "$out/src/$pkg-$version" "$out/lib-build-$name.log"
}

# The cache entry of library $1 (version $2), built into a temporary folder and renamed
# into place, so that a killed build leaves no entry; one without its stamp is rebuilt.
cache_entry() {
  local name="$1" version="$2" pkg="$3" key
  key="$name-$version-em$(emcc -dumpversion)-$(declare -f "build_$name" lib_cmake | sha256sum | cut -c1-12)"
  local entry="$cache/${key//[:\/]/_}"
  if [[ ! -f $entry/.built ]]; then
    mkdir -p "$cache"
    rm -rf "$entry"
    local tmp
    tmp="$(mktemp -d "$cache/.building-$name.XXXXXX")"
    build_library "$name" "$tmp" "$version" "$pkg" >&2
    # The installed pkg-config and CMake files name the folder they were installed into.
    grep -rlIF "$tmp" "$tmp" | while read -r f; do sed -i "s|$tmp|$entry|g" "$f"; done
    touch "$tmp/.built"
    # Another build may have put the same entry in place meanwhile: either is good.
    mv -T "$tmp" "$entry" 2>/dev/null || rm -rf "$tmp"
  fi
  echo "$entry"
}

# Library $1 in build-web/libs/$1-VERSION: a link to its cache entry, or built there.
library() {
  local name="$1" pkg="$2" version
  version="$(version_of "$3")"
  local prefix="$out/libs/$name-$version"
  if [[ -n $cache ]]; then
    local entry
    entry="$(cache_entry "$name" "$version" "$pkg")"
    if [[ "$(readlink "$prefix" 2>/dev/null)" != "$entry" ]]; then
      rm -rf "$prefix" && mkdir -p "$out/libs" && ln -s "$entry" "$prefix"
    fi
  else
    [[ -L $prefix ]] && rm "$prefix"
    if [[ ! -f $prefix/.built ]]; then
      build_library "$name" "$prefix" "$version" "$pkg"
      touch "$prefix/.built"
    fi
  fi
  prefixes+=("$prefix")
}

lib_cmake() {  # src build prefix cmake-args...
  local src="$1" build="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${prefixes[*]}")" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH "$@"
}

build_sdl2() {
  lib_cmake "$1" "$3" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  cmake --build "$3" -j"$jobs"
  cmake --install "$3"
}

# WAV only: the game's sounds are WAV files.
build_sdl2_mixer() {
  lib_cmake "$1" "$3" "$2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_DEPS_SHARED=OFF
  cmake --build "$3" -j"$jobs"
  cmake --install "$3"
}

# Only the three libraries the game links: no demos, extras or tests.
build_bullet() {
  lib_cmake "$1" "$3" "$2" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
  cmake --build "$3" -j"$jobs" --target LinearMath BulletCollision BulletDynamics
  mkdir -p "$2/lib/pkgconfig" "$2/include/bullet"
  for lib in LinearMath BulletCollision BulletDynamics; do
    cp "$3/src/$lib/lib$lib.a" "$2/lib/"
  done
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
  cat >"$2/lib/pkgconfig/bullet.pc" <<EOF
Name: bullet
Description: Bullet physics for WebAssembly
Version: ${1##*-}
Cflags: -I$2/include/bullet
Libs: -L$2/lib -lBulletDynamics -lBulletCollision -lLinearMath
EOF
}

# Dear ImGui has no build of its own: the core, the SDL2 and OpenGL 3 back ends, as one archive.
build_imgui() {
  local src="$1" prefix="$2" build="$3" sdl="$out/libs/sdl2-$(version_of libsdl2-dev)"
  mkdir -p "$build" "$prefix/lib/pkgconfig" "$prefix/include/imgui/backends"
  local objects=()
  for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
    local o="$build/$(basename "$f").o"
    em++ -O2 -std=c++17 -I"$src" -I"$sdl/include" -I"$sdl/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3 -c "$src/$f.cpp" -o "$o" &
    objects+=("$o")
  done
  wait
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cp "$src"/*.h "$prefix/include/imgui/"
  cp "$src"/backends/imgui_impl_sdl.h "$src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"
  cat >"$prefix/lib/pkgconfig/imgui.pc" <<EOF
Name: imgui
Description: Dear ImGui for WebAssembly
Version: ${src##*-}
Cflags: -I$prefix/include/imgui
Libs: -L$prefix/lib -limgui
EOF
}

# One amalgamation file, made from the source tree with its own tool.
build_sqlite() {
  local src="$1" prefix="$2" build="$3"
  mkdir -p "$build" "$prefix/lib" "$prefix/include"
  (cd "$build" && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  # No threads in the browser, and no shared memory for a WAL: the store falls back to a
  # rollback journal. The file locks are emscripten's no-ops.
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
}

# The header-only libraries as installed, seen through a folder of their own: the
# system's /usr/include must not come before emscripten's C library.
headers() {
  local prefix="$out/libs/headers"
  rm -rf "$prefix" && mkdir -p "$prefix/include" "$prefix/share/cmake/nlohmann_json" "$prefix/share/cmake/glm"
  for dir in nlohmann glm stb; do ln -s "/usr/include/$dir" "$prefix/include/$dir"; done
  cat >"$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
EOF
  cat >"$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$(version_of nlohmann-json3-dev)")
set(PACKAGE_VERSION_COMPATIBLE TRUE)
EOF
  cat >"$prefix/share/cmake/glm/glmConfig.cmake" <<EOF
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
EOF
  prefixes=("$prefix" "${prefixes[@]}")
}

build() {
  command -v emcc >/dev/null || { echo "web: emcc not found; run scripts/setup.sh" >&2; exit 1; }
  mkdir -p "$out"
  prefixes=()
  library sdl2 libsdl2 libsdl2-dev
  library sdl2_mixer libsdl2-mixer libsdl2-mixer-dev
  library bullet bullet libbullet-dev
  library imgui imgui libimgui-dev
  library sqlite sqlite3 libsqlite3-dev
  headers

  # The scenes are made by the game's own tools, natively.
  if [[ ! -f $here/build/CMakeCache.txt ]]; then
    cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$here/build" -j"$jobs" --target gameplay_scene front_scenes >/dev/null

  note "building the game"
  # scripts/web-compat: the C++20 headers this emscripten's C++ library lacks.
  local opt="-O${ERRAND_WEB_OPT:-2} -fexceptions"
  local flags="$opt -DNDEBUG -isystem $here/scripts/web-compat"
  EM_PKG_CONFIG_PATH="$(printf "%s/lib/pkgconfig:" "${prefixes[@]}")" \
    emcmake cmake -S "$here" -B "$out/game" -DERRAND_WEB=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$(IFS=';'; echo "${prefixes[*]}")" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH \
    -DSDL2_DIR="$out/libs/sdl2-$(version_of libsdl2-dev)/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH \
    -DCMAKE_C_FLAGS_RELEASE="$flags" -DCMAKE_CXX_FLAGS_RELEASE="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS_RELEASE="$opt" -DERRAND_WEB_SCENES="$here/build/assets/scenes" >/dev/null
  cmake --build "$out/game" -j"$jobs" --target errand-city

  mkdir -p "$out/dist"
  for f in errand-city.js errand-city.wasm errand-city.data; do cp "$out/game/bin/$f" "$out/dist/$f"; done
  if [[ -f $here/tools/web-page/install.js ]]; then
    node "$here/tools/web-page/install.js" "$out/dist"
  elif [[ -d $here/web ]]; then
    cp -r "$here/web/." "$out/dist/"
  fi
  note "built $out/dist"
}

case "${1:-build}" in
  build) build ;;
  serve) node "$here/tools/web-page/serve.js" "$out/dist" "${2:-8080}" ;;
  *) echo "usage: scripts/web.sh [build|serve [PORT]]" >&2; exit 2 ;;
esac
