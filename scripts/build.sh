#!/usr/bin/env bash
# Configures and builds everything into ./build (the application folder is build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Paths relative to the repository, so clones and worktrees share one cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G Ninja -Wno-dev >/dev/null
cmake --build build -j"$(nproc)"
