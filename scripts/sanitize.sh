#!/usr/bin/env bash
# Builds the tree with AddressSanitizer + UndefinedBehaviorSanitizer (build-asan) and with
# ThreadSanitizer (build-tsan), and runs the whole suite under each.
#   scripts/sanitize.sh [asan|tsan|all] [ctest arguments...]
# QXK_JOBS=N (default 4; JOBS as before) limits the build and ctest; everything runs under `nice -n 10`.
# ThreadSanitizer cannot see the synchronisation inside Debian's Qt (QMutex, QThread::wait,
# QFuture, QSignalSpy): data handed over only through them is reported as a race. Code whose
# threads are to be checked hands data over with std::mutex / std::thread::join or atomics.
# Every test of the ThreadSanitizer build runs through scripts/tsan-test.sh, which fails it on any
# report, in the test program or in a process it starts, however that process ends.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
which=${1:-all}
[ $# -gt 0 ] && shift
jobs=${QXK_JOBS:-${JOBS:-4}}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
supp=$root/tests/sanitizers

configure_and_build() { # dir flags [cmake arguments]
  local dir=$1 flags=$2; shift 2
  nice -n 10 cmake -S . -B "$dir" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=QxkFast \
    "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
    "-DCMAKE_MODULE_LINKER_FLAGS=$flags" "$@" >/dev/null
  nice -n 10 cmake --build "$dir" -j"$jobs"
}

run_suite() { # dir [ctest args]
  local dir=$1; shift
  (cd "$dir" && QT_QPA_PLATFORM=offscreen nice -n 10 ctest -j"$jobs" --output-on-failure "$@")
}

status=0
if [ "$which" = asan ] || [ "$which" = all ]; then
  configure_and_build build-asan "-fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
  # new_delete_type_mismatch is off: liblog4cxx's RollingFileAppender deletes its private part
  # through a base of another size on every reconfiguration.
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:new_delete_type_mismatch=0:suppressions=$supp/asan.supp
  export LSAN_OPTIONS=suppressions=$supp/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp
  run_suite build-asan "$@" || status=1
  unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi
if [ "$which" = tsan ] || [ "$which" = all ]; then
  # ctest runs every test program of the tree through the launcher (the emulator is used for
  # native builds too).
  configure_and_build build-tsan "-fno-omit-frame-pointer -fsanitize=thread" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$root/scripts/tsan-test.sh"
  export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=0:second_deadlock_stack=1:report_signal_unsafe=0"
  run_suite build-tsan "$@" || status=1
  unset TSAN_OPTIONS
fi
exit $status
