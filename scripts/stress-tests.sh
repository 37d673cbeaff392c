#!/usr/bin/env bash
# Runs the whole suite several times on a loaded machine, to find tests that pass only when the
# machine is idle or the caller's environment is clean (not part of ./test.sh or CI):
#   scripts/stress-tests.sh [-n RUNS] [-j JOBS] [--no-hog] [--no-build] [ctest arguments...]
# Each run is ctest with JOBS parallel tests (default twice the cores this process may use) and a
# busy loop on every such core beside it, with HOME, the XDG folders, QXK_DATA_DIR and YDSIM_DATA
# pointing to non-empty folders of the script's own (YDSIM_DATA holds saved cameras without
# schemes): a test must not depend on them, nor write into them. Held to fewer cores:
#   taskset -c 0,1 scripts/stress-tests.sh -n 3
# Prints one line per run (passed or the failed tests, wall time) and a summary; the logs stay in
# the folder it names. Exit status 0 only when every run passed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

runs=5
jobs=""
hog=1
build=1
ctest_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --no-hog) hog=0; shift ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) ctest_args+=("$1"); shift ;;
  esac
done
cores=$(nproc)   # the cores this process may run on (taskset narrows them)
[ -n "$jobs" ] || jobs=$((2 * cores))

if [ "$build" = 1 ]; then
  scripts/build.sh
fi
[ -f build/CTestTestfile.cmake ] || { echo "stress-tests: build/ holds no test suite (run scripts/build.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qxk-stress-XXXXXX")
hogs=()
stop_hogs() {
  for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${hogs[@]}"; do wait "$pid" 2>/dev/null || true; done
  hogs=()
}
trap stop_hogs EXIT

# The caller's folders, as a user who ran ./run.sh has them: not empty, and not the tests' business.
caller=$work/caller
mkdir -p "$caller/home/.config" "$caller/home/.local/share" "$caller/home/.cache" "$caller/data" "$caller/sim"
for d in "$caller/home" "$caller/home/.config" "$caller/home/.local/share" "$caller/home/.cache" "$caller/data"; do
  echo "Left here by scripts/stress-tests.sh; a test must not change this folder." >"$d/stress-marker.txt"
done
for n in 1 2 3 4 5; do
  printf '{"serial":"SIM000000%s","userId":"Caller_Data","schemes":[],"modified":true}\n' "$n" \
    >"$caller/sim/SIM000000$n.json"
done
snapshot() { (cd "$caller" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

export HOME=$caller/home
export XDG_CONFIG_HOME=$caller/home/.config
export XDG_DATA_HOME=$caller/home/.local/share
export XDG_CACHE_HOME=$caller/home/.cache
export QXK_DATA_DIR=$caller/data
export YDSIM_DATA=$caller/sim
export QT_QPA_PLATFORM=offscreen

echo "stress-tests: $runs run(s), $jobs jobs on $cores core(s), hog $([ $hog = 1 ] && echo "on every core" || echo off); logs in $work"
passed=0
failed_runs=0
declare -A failures=()
for ((r = 1; r <= runs; r++)); do
  if [ "$hog" = 1 ]; then
    for ((c = 0; c < cores; c++)); do
      (trap - EXIT; while :; do :; done) &
      hogs+=($!)
    done
  fi
  log=$work/run-$r.log
  start=$(date +%s)
  set +e
  (cd build && ctest -j"$jobs" --output-on-failure "${ctest_args[@]}") >"$log" 2>&1
  rc=$?
  set -e
  seconds=$(( $(date +%s) - start ))
  stop_hogs
  summary=$(grep -E "tests passed|tests failed" "$log" | tail -n1 || true)
  names=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' \
          | sed -E 's/^[[:space:]]+[0-9]+ - //' || true)
  if [ "$rc" = 0 ]; then
    passed=$((passed + 1))
    echo "run $r: passed ($summary) in ${seconds}s"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $r: FAILED ($summary) in ${seconds}s:"
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      echo "    $line"
      key=${line%% (*}
      failures[$key]=$(( ${failures[$key]:-0} + 1 ))
    done <<<"$names"
  fi
done

status=0
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "stress-tests: the tests changed the caller's folders:"
  diff <(echo "$before") <(echo "$after") | sed 's/^/    /' || true
  status=1
fi
echo "stress-tests: $passed of $runs run(s) passed"
for name in "${!failures[@]}"; do
  echo "    $name failed in ${failures[$name]} run(s)"
done
[ "$failed_runs" = 0 ] || status=1
exit $status
