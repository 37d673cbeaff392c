#!/usr/bin/env bash
# Commits only the given paths, retrying while another commit holds the index.
# Usage: scripts/commit.sh "message" path [path ...]
set -uo pipefail
cd "$(dirname "$0")/.."
msg="$1"; shift
for i in $(seq 1 60); do
  if git add -A -- "$@" 2>/dev/null && git commit -q -m "$msg" -- "$@"; then exit 0; fi
  [ -e .git/index.lock ] || { git status --short -- "$@" | grep -q . || { echo "nothing to commit"; exit 0; }; }
  sleep 1
done
echo "commit failed" >&2; exit 1
