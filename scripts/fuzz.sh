#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang into build-fuzz and runs each for a
# given time. Not part of ./test.sh.
#   scripts/fuzz.sh [seconds per harness (default 600)] [harness ...]
# PARALLEL (default 3) harnesses run at once, QXK_JOBS=N (default 4; JOBS as before) build jobs,
# all under `nice -n 10`.
# KEEP_GOING=1 keeps fuzzing after a finding (libFuzzer's fork mode); FUZZ_ARGS adds libFuzzer
# options (e.g. "-len_control=0" for harnesses that run few inputs a second). Findings are written to
# build-fuzz/findings/<harness>/, the corpus grows in build-fuzz/corpus/<harness>/ and the
# figures of each run are in build-fuzz/logs/<harness>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
jobs=${QXK_JOBS:-${JOBS:-4}}
parallel=${PARALLEL:-3}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

scripts/install-deps.sh fuzz
# Only the folders the harnesses link.
dirs="interfaces;platform/SysPort;platform/Pluvik;platform/QebLog;platform/QEB_Crypto;platform/QebInterface"
dirs+=";platform/Wendal;platform/YdDeviceTree;platform/PLXRenderWidget;platform/QFtpServerLib;plugins/YdControl;core"
CC=clang CXX=clang++ nice -n 10 cmake -S . -B build-fuzz -G Ninja -Wno-dev -DQXK_FUZZ=ON -DBUILD_TESTING=OFF \
  "-DQXK_SUBDIRS=$dirs" >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(fuzz_LocalLoginInfo fuzz_LocalConfig fuzz_CameraJson fuzz_LogQuery fuzz_CommonText fuzz_SimOps)
fi
nice -n 10 cmake --build build-fuzz -j"$jobs" --target "${harnesses[@]}"

out=$PWD/build-fuzz
mkdir -p "$out/logs"
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
run_one() {
  local h=$1
  mkdir -p "$out/corpus/$h" "$out/findings/$h"
  local extra=()
  [ "${KEEP_GOING:-0}" = 1 ] && extra=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  # The first folder receives new inputs; the small seeds of the source tree are read only.
  local seeds=()
  [ -d "tests/fuzz/seeds/$h" ] && seeds=("tests/fuzz/seeds/$h")
  nice -n 10 "$out/bin/fuzz/$h" "$out/corpus/$h" "${seeds[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$h/" "${extra[@]}" ${FUZZ_ARGS:-} >"$out/logs/$h.log" 2>&1
}
status=0
pids=()
names=()
for h in "${harnesses[@]}"; do
  run_one "$h" &
  pids+=($!)
  names+=("$h")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || { echo "${names[0]}: finding, see $out/logs/${names[0]}.log"; status=1; }
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "${names[$i]}: finding, see $out/logs/${names[$i]}.log"; status=1; }
done
for h in "${harnesses[@]}"; do
  echo "== $h: $(grep -E '^(#[0-9]+.*(DONE|pulse)|stat::)' "$out/logs/$h.log" | tail -n 3 | tr '\n' ' ')"
done
exit $status
