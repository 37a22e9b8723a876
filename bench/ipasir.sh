#!/usr/bin/env bash
# The IPASIR benchmark: the same driver (bench/ipasir_bench.c) linked against libtrevium and against
# cadical's IPASIR library, run side by side. A first checked run of each must give the same
# answers (every model checked against every clause so far); then RUNS timed runs of each, in
# turn, and the CPU time of trevium over cadical's per pair, with the median.
#
# usage: bench/ipasir.sh [--build DIR] [--runs N] [DRIVER ARGS...]
#   --build DIR  the build with ipasir_bench_trevium and ipasir_bench_cadical (default build/release)
#   --runs N     timed pairs (default 5)
#   DRIVER ARGS  passed to both drivers, e.g. -n 5000 -a 10 (see bench/ipasir_bench.c)
set -euo pipefail

build="$(cd "$(dirname "$0")/.." && pwd)/build/release"
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$(cd "$2" && pwd)"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        *) break ;;
    esac
done
trev="$build/bench/ipasir_bench_trevium"
cad="$build/bench/ipasir_bench_cadical"
for b in "$trev" "$cad"; do
    [ -x "$b" ] || { echo "missing $b: build the bench targets (cadical's needs libcadical-dev)" >&2; exit 1; }
done

answers() { grep '^answers' <<<"$1"; }
a="$("$trev" -k "$@")" || { echo "trevium's checked run failed:"; echo "$a"; exit 1; } >&2
b="$("$cad" -k "$@")" || { echo "cadical's checked run failed:"; echo "$b"; exit 1; } >&2
echo "trevium: $(answers "$a")"
echo "cadical: $(answers "$b")"
if [ "$(answers "$a" | sed 's/ hash.*//;s/^answers //')" != "$(answers "$b" | sed 's/ hash.*//;s/^answers //')" ] ||
   [ "$(answers "$a" | sed 's/.*hash //')" != "$(answers "$b" | sed 's/.*hash //')" ]; then
    echo "the answers differ" >&2
    exit 1
fi
echo "same answers"

cpu() { "$1" "${@:2}" | sed -n 's/^cpu \([0-9.]*\) s$/\1/p'; }
ratios=()
for i in $(seq "$runs"); do
    t="$(cpu "$trev" "$@")"
    c="$(cpu "$cad" "$@")"
    r="$(awk -v t="$t" -v c="$c" 'BEGIN { printf "%.3f", t / c }')"
    ratios+=("$r")
    echo "run $i: trevium ${t}s cadical ${c}s ratio $r"
done
median="$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
echo "median CPU ratio trevium/cadical: $median"
