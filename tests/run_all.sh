#!/usr/bin/env bash
# Builds the Release and the sanitizer configuration and runs every test in both, then the threaded
# tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

# JOBS=N builds and tests with N jobs; every core by default.
jobs="${JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a positive number of jobs, not \"$jobs\"" >&2
    exit 2
fi
# Any sanitizer report fails the run. Allocation failures must reach the code as a null
# result (turned into OutOfMemoryException), as they do without the sanitizer.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
run() {
    local dir="$1"
    shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs" || status=1
}

run build/release -DCMAKE_BUILD_TYPE=Release -DTREVIUM_SANITIZE=OFF
run build/sanitize -DCMAKE_BUILD_TYPE=Release -DTREVIUM_SANITIZE=ON

# The threaded tests once more under ThreadSanitizer: the program, the library's call sequences
# and their tests of the threads.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Release -DTREVIUM_SANITIZE_THREAD=ON
cmake --build build/tsan -j"$jobs" --target trevium api_tests api_peer_tests drup_check option_table
ctest --test-dir build/tsan --output-on-failure -j"$jobs" -R '^(Threads\.|IpasirSequence\.|IpasirPeer\.|e2e_threads$)' || status=1

if [ "$status" -ne 0 ]; then
    echo "tests failed" >&2
fi
exit "$status"
