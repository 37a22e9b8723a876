#!/usr/bin/env bash
# Proof forms side by side: for each unsatisfiable formula, the proof of the same run (the search
# is the same) as text DRUP and binary DRAT, each plain, gzip and xz compressed; every form is
# verified by the independent checker (tests/support/drup_check.cc). Prints the sizes in bytes and
# each form's size over the plain text proof's, per formula and summed over all formulas.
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
command -v parallel >/dev/null || { echo "proof-forms: GNU parallel is not installed (Debian: parallel)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One row: the formula, then per form its size and its checker verdict (1 verified, 0 not).
one() {
    local f="$1" name proof flags status row=""
    name="$(basename "$f")"
    for form in drup drat drup.gz drat.gz drup.xz drat.xz; do
        proof="$WORK/$name.$form"
        case "$form" in drat*) flags=-certified-binary ;; *) flags=-certified ;; esac
        status=0
        "$BUILD/trevium" -q "$flags" -certified-output="$proof" "$f" >/dev/null || status=$?
        if [ "$status" -ne 20 ]; then
            echo "$name not refuted (status $status): skipped" >&2
            rm -f "$WORK/$name".*
            return 0
        fi
        if "$BUILD/drup_check" "$f" "$proof" 2>&1 | grep -q '^s VERIFIED'; then
            row="$row $(stat -c %s "$proof") 1"
        else
            row="$row $(stat -c %s "$proof") 0"
        fi
        rm -f "$proof"
    done
    echo "$name$row"
}
export -f one
export BUILD="$build" WORK="$work"

parallel --will-cite -k -j "$jobs" one ::: "$@" >"$work/rows"
awk 'BEGIN { split("text binary text.gz binary.gz text.xz binary.xz", form, " ")
             printf "%-28s", "formula"; for (k = 1; k <= 6; k++) printf " %13s", form[k]; printf "  verified\n" }
     { ok = 1; printf "%-28s", $1
       for (k = 1; k <= 6; k++) { size[k] += $(2 * k); ok = ok && $(2 * k + 1); printf " %13d", $(2 * k) }
       printf "  %s\n", ok ? "all" : "NOT ALL"; n++; verified += ok }
     END { if (!n) exit
           printf "%-28s", "sum"; for (k = 1; k <= 6; k++) printf " %13d", size[k]; printf "\n"
           printf "%-28s", "over text"; for (k = 1; k <= 6; k++) printf " %13.3f", size[k] / size[1]; printf "\n"
           printf "%d formulas, %d with all six forms verified\n", n, verified }' "$work/rows"
