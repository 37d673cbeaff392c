#!/usr/bin/env bash
# Runs one test program of the ThreadSanitizer build (scripts/sanitize.sh makes it the tests'
# launcher):  scripts/tsan-test.sh program [arguments...]
# A report in a process that a test starts goes unnoticed when the test expects that process to
# fail (any non-zero status will do), does not wait for its status, or keeps its output to
# itself. So what the sanitizer says in the program and in every process it starts goes to files
# here, is shown after the run, and any report fails the test.
logs=$(mktemp -d "${TMPDIR:-/tmp}/tsan-test-XXXXXX") || exit 1
trap 'rm -rf "$logs"' EXIT
TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_path=$logs/out" "$@"
status=$?
shopt -s nullglob
said=("$logs"/out.*)
[ ${#said[@]} -gt 0 ] && cat "${said[@]}" >&2
reported=$(grep -l "WARNING: ThreadSanitizer" "${said[@]}" /dev/null | wc -l)
if [ "$reported" -gt 0 ]; then
  echo "tsan-test: ThreadSanitizer reported in $reported process(es) of ${1##*/}" >&2
  [ "$status" -eq 0 ] && status=1
fi
exit "$status"
