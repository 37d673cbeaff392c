#!/usr/bin/env bash
# Starts the client from its application folder with the environment it expects. ./run.sh and the
# autostart entry written by System Settings both start the program through this script.
set -euo pipefail
BIN="$(cd "$(dirname "$(readlink -f "$0")")" && pwd)"
export WKTAppPlugin="$BIN/wkt"
# The simulated cameras keep their schemes and settings here between runs.
export YDSIM_DATA="${YDSIM_DATA:-$HOME/.local/share/QX-Kavrin/simulated-cameras}"
mkdir -p "$YDSIM_DATA"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting under Xvfb (the window is not visible)."
  exec xvfb-run -a "$BIN/QX-Kavrin" "$@"
fi
exec "$BIN/QX-Kavrin" "$@"
