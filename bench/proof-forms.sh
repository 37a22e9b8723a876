#!/usr/bin/env bash
# Proof forms side by side: for each unsatisfiable formula, the text DRUP proof and the binary
# DRAT proof of the same run (the search is the same), both verified by the independent checker
# (tests/support/drup_check.cc), with their sizes and the binary/text ratio.
#
# usage: bench/proof-forms.sh [--build DIR] [--jobs N] FORMULA...
#   --build DIR  the build with trevium and drup_check (default build/release)
#   --jobs N     formulas at once (default 1)
set -euo pipefail

build="$(cd "$(dirname "$0")/.." && pwd)/build/release"
jobs=1
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$(cd "$2" && pwd)"; shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

one() {
    local f="$1" name text binary t b vt vb
    name="$(basename "$f")"
    text="$WORK/$name.drup"
    binary="$WORK/$name.drat"
    "$BUILD/trevium" -q -certified -certified-output="$text" "$f" >/dev/null || [ $? -eq 20 ] || return 0
    "$BUILD/trevium" -q -certified-binary -certified-output="$binary" "$f" >/dev/null || true
    vt="$("$BUILD/drup_check" "$f" "$text" 2>&1 | head -1)"
    vb="$("$BUILD/drup_check" "$f" "$binary" 2>&1 | head -1)"
    t="$(stat -c %s "$text")"
    b="$(stat -c %s "$binary")"
    awk -v n="$name" -v t="$t" -v b="$b" -v vt="$vt" -v vb="$vb" \
        'BEGIN { printf "%-28s %12d %12d %6.3f  text: %s  binary: %s\n", n, t, b, b / t, vt, vb }'
    rm -f "$text" "$binary"
}
export -f one
export BUILD="$build" WORK="$work"

printf "%-28s %12s %12s %6s\n" formula "text bytes" "binary bytes" ratio
parallel --will-cite -k -j "$jobs" one ::: "$@" | tee "$work/rows"
awk '{ t += $2; b += $3; n++; if ($0 ~ /text: s VERIFIED  binary: s VERIFIED/) ok++ }
     END { if (n) printf "%d formulas, %d with both proofs verified; binary/text over all: %.3f\n", n, ok, b / t }' "$work/rows"
