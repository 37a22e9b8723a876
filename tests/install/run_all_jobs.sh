#!/usr/bin/env bash
# The test driver's job count: tests/run_all.sh is run with cmake and ctest replaced by stand-ins
# that only note their arguments, so that nothing is built.
# Usage: run_all_jobs.sh SOURCE_DIR
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in cmake ctest; do
    printf '#!/bin/sh\necho %s "$@" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done

# Every build and every test run takes the job count: the given one, or one per core.
for jobs in 3 ""; do
    rm -f "$work/calls"
    JOBS="$jobs" PATH="$work/bin:$PATH" bash "$source/tests/run_all.sh" >/dev/null
    want="${jobs:-$(nproc)}"
    test "$(grep -c -- "--build .* -j$want\$" "$work/calls")" -eq 2
    test "$(grep -c -- "^ctest .* -j$want\$" "$work/calls")" -eq 2
done
# Anything but a positive number is refused before anything runs.
for jobs in 0 abc -2; do
    rm -f "$work/calls"
    if JOBS="$jobs" PATH="$work/bin:$PATH" bash "$source/tests/run_all.sh" 2>"$work/err"; then exit 1; fi
    grep -q "JOBS must be a positive number" "$work/err"
    test ! -e "$work/calls"
done
echo "job count test passed"
