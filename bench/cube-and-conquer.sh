#!/usr/bin/env bash
# Cube and conquer with GNU parallel: splits a formula into cubes, solves ranges of them as jobs on
# the local cores or, with --sshlogin, on other machines, stops every job at the first
# satisfiable cube, and prints one combined answer with trevium's exit status (10, 20, 0).
#
# usage: bench/cube-and-conquer.sh [--trevium BIN] [--depth D] [--ranges N] [--jobs N]
#                                  [--sshlogin LOGIN]... [--keep DIR] FORMULA [TREVIUM-OPTION]...
#   --depth D      cube over D split variables: 2^D cubes (default 8)
#   --ranges N     split the cubes into N ranges, one job each (default: one per cube)
#   --jobs N       jobs at a time on each machine (default: parallel's, one per core)
#   --threads N    search threads of each job (-threads=N): a machine with many cores runs fewer
#                  jobs, each a parallel search over its range (default 1)
#   --sshlogin L   passed to parallel (repeatable; ':' is this machine). The trevium binary must
#                  exist at the same path on every machine; the cube file is sent along.
#   --keep DIR     keep the cube file and the jobs' output in DIR
# Options after the formula go to every cube-solving run, e.g. -no-pre.
set -euo pipefail

trevium="$(cd "$(dirname "$0")/.." && pwd)/build/release/trevium"
depth=8
ranges=0
jobs=()
logins=()
keep=""
threads=1
while [ $# -gt 0 ]; do
    case "$1" in
        --trevium) trevium="$2"; shift 2 ;;
        --depth) depth="$2"; shift 2 ;;
        --ranges) ranges="$2"; shift 2 ;;
        --jobs) jobs=(--jobs "$2"); shift 2 ;;
        --sshlogin|-S) logins+=(--sshlogin "$2"); shift 2 ;;
        --keep) keep="$2"; shift 2 ;;
        --threads) threads="$2"; shift 2 ;;
        --) shift; break ;;
        -*) echo "cube-and-conquer: unknown option $1" >&2; exit 1 ;;
        *) break ;;
    esac
done
if [ $# -lt 1 ]; then
    sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
    exit 1
fi
formula="$1"
shift
command -v parallel >/dev/null || { echo "cube-and-conquer: GNU parallel is not installed (Debian: parallel)" >&2; exit 1; }

if [ -n "$keep" ]; then
    work="$(mkdir -p "$keep" && cd "$keep" && pwd)"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
cubes="$work/cubes.icnf"

"$trevium" -q -cube-depth="$depth" -cube-output="$cubes" "$formula" || {
    echo "cube-and-conquer: making the cubes failed" >&2
    exit 1
}
count="$(grep -c '^a ' "$cubes" || true)"
[ "$ranges" -gt 0 ] && [ "$ranges" -le "$count" ] || ranges="$count"
echo "c $count cubes over $depth variables at most, in $ranges ranges"

# Ranges of nearly equal size, the first ones one cube longer.
list="$work/ranges"
: >"$list"
start=1
for ((i = 0; i < ranges; i++)); do
    size=$((count / ranges + (i < count % ranges ? 1 : 0)))
    echo "$start:$((start + size - 1))" >>"$list"
    start=$((start + size))
done

# A job succeeds only on a satisfiable cube, so that parallel stops all others at once.
solve_range() {
    local out status
    set +e
    out="$("$TREVIUM" -q -model -cube-range="$1" "$CUBES" $EXTRA)"
    status=$?
    printf '%s\n' "$out" | sed "s/^/$1 /"
    echo "$1 status $status"
    [ "$status" -eq 10 ]
}
export -f solve_range
export TREVIUM="$trevium" CUBES="$cubes" EXTRA="-threads=$threads $*"

remote=()
[ "${#logins[@]}" -gt 0 ] && remote=("${logins[@]}" --basefile "$cubes" --env solve_range --env TREVIUM --env CUBES --env EXTRA)
results="$work/results"
parallel --will-cite --halt now,success=1 "${jobs[@]}" "${remote[@]}" solve_range :::: "$list" >"$results" 2>"$work/parallel.err" || true

sat="$(awk '$2 == "s" && $3 == "SATISFIABLE" { print $1; exit }' "$results")"
if [ -n "$sat" ]; then
    echo "c satisfiable in the cube range $sat"
    echo "s SATISFIABLE"
    awk -v r="$sat" '$1 == r && $2 == "v" { sub(/^[^ ]+ /, ""); print }' "$results"
    exit 10
fi
unsat="$(awk '$2 == "status" && $3 == 20' "$results" | wc -l)"
if [ "$unsat" -eq "$ranges" ]; then
    echo "s UNSATISFIABLE"
    exit 20
fi
echo "c $unsat of $ranges ranges unsatisfiable, the others without an answer"
echo "s INDETERMINATE"
exit 0
