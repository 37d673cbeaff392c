#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client against the simulated cameras.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
BIN="$PWD/build/bin"
export WKTAppPlugin="$BIN/wkt"
# The simulated cameras keep their schemes and settings here between runs.
export YDSIM_DATA="${YDSIM_DATA:-$HOME/.local/share/QX-Kavrin/simulated-cameras}"
mkdir -p "$YDSIM_DATA"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under Xvfb (the window is not visible)."
  exec xvfb-run -a "$BIN/QX-Kavrin" "$@"
fi
exec "$BIN/QX-Kavrin" "$@"
