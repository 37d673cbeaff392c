#!/usr/bin/env bash
# Installs what is missing, builds the client and what it loads (not the tests), and starts it
# against the simulated cameras.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh client
exec build/bin/QX-Kavrin.sh "$@"
