#!/usr/bin/env bash
# Configures and builds into ./build (the application folder is build/bin): everything, or the
# targets given (scripts/build.sh client: the program and what it loads). QXK_JOBS=N holds the
# build to N parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths relative to the repository, so clones and worktrees share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"${QXK_JOBS:-$(nproc)}" "${targets[@]}"
