#!/usr/bin/env bash
# Configures and builds into ./build (the application folder is build/bin): everything, or the
# targets given (scripts/build.sh client: the program and what it loads). QXK_JOBS=N holds the
# build to N parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths relative to the repository, so clones and worktrees share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# A build folder copied or moved along with its checkout still names the old place, which CMake
# refuses: configure it afresh for this one (the compiler cache keeps that quick).
samePlace() { [ "$(cd "$1" 2>/dev/null && pwd -P)" = "$(cd "$2" && pwd -P)" ]; }
if [ -f build/CMakeCache.txt ]; then
  home="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' build/CMakeCache.txt)"
  cacheDir="$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' build/CMakeCache.txt)"
  if ! samePlace "$home" . || ! samePlace "$cacheDir" build; then
    echo "build/ was configured for $home: configuring it again for $PWD."
    rm -rf build/CMakeCache.txt build/CMakeFiles
  fi
fi
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"${QXK_JOBS:-$(nproc)}" "${targets[@]}"
