#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. QXK_JOBS=N holds the build and
# the tests to N parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"${QXK_JOBS:-$(nproc)}" "$@"
