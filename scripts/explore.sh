#!/usr/bin/env bash
# The seeded explorer: walks the whole client at random, against the simulated cameras, for STEPS
# steps, changing the cameras under it now and then (offline and back, an operation unanswered
# for a while, slow asynchronous operations) and ending and restarting it (TERM, Ctrl+C, the
# display lost, Exit, a power cut). It fails on a crash, an abort, a sanitizer report, a critical
# Qt message, an event loop silent for 20 s, a window stuck at its work for 30 s, an ending not
# over within 15 s or cut short, a start that keeps a file aside as damaged, a worker deleted while
# it ran (its window went without handing it over), a write the client
# made without a ticket, or a write held back for a camera that neither loaded a scheme nor was
# logged in or out since the window took its counts (a false refusal). The same SEED
# walks the same steps again; the last lines list the windows seen and sum up.
#   scripts/explore.sh [--asan] SEED STEPS
# It builds what it needs first, in build/ (--asan: build-asan/, with the flags and suppressions
# of scripts/sanitize.sh); QXK_EXPLORE_NO_BUILD=1 skips that (several walks side by side).
# QXK_JOBS=N (default 4; JOBS as before) limits the build, as it does for scripts/build.sh.
# QXK_EXPLORE_CONTROLS=1 lists the controls each step drew from (where two walks of a seed part).
# QXK_EXPLORE_DISPLAYS=first-last keeps the virtual displays of the lives that lose theirs to
# those numbers.
# Exit status 0 only when nothing failed; the last line is the summary.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
asan=0
if [ "${1:-}" = --asan ]; then
  asan=1
  shift
fi
if [ $# -ne 2 ]; then
  echo "usage: scripts/explore.sh [--asan] SEED STEPS" >&2
  exit 2
fi
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
jobs=${QXK_JOBS:-${JOBS:-4}}
supp=$root/tests/sanitizers
dir=build
if [ "$asan" = 1 ]; then
  dir=build-asan
  flags="-fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
  if [ -z "${QXK_EXPLORE_NO_BUILD:-}" ] && [ ! -f build-asan/build.ninja ]; then
    nice -n 10 cmake -S . -B build-asan -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=QxkFast \
      "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
      "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
      "-DCMAKE_MODULE_LINKER_FLAGS=$flags" >/dev/null
  fi
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:new_delete_type_mismatch=0:suppressions=$supp/asan.supp
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp
  # It runs several times slower (and checks for leaks at every end): its limits grow as the
  # suite's timeouts do under the sanitizers.
  export QXK_EXPLORE_SLOWDOWN=3
elif [ -z "${QXK_EXPLORE_NO_BUILD:-}" ] && [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -Wno-dev >/dev/null
fi
if [ -z "${QXK_EXPLORE_NO_BUILD:-}" ]; then
  log=$(mktemp)
  if ! nice -n 10 cmake --build "$dir" -j"$jobs" --target qxk_explore >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
export QT_QPA_PLATFORM=offscreen
exec "$dir/bin/qxk_explore" "$1" "$2"
