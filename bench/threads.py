#!/usr/bin/env python3
"""The parallel search against one thread and against cadical, formula by formula.

Every formula runs under cadical and trevium -config=best with one thread (CPU time, as the
sequential runs are measured), then with each thread count of --threads (wall-clock time: the
threads share the CPU limit, which is the thread count times --timeout). Each run is repeated
--repeat times and the medians are compared. Every SAT answer is checked against the formula and
"c expect" lines are honoured, as in run_bench.py. Prints a table, the solved counts and, on the
formulas every solver solved, the total wall time of each thread count over the total CPU time of
one thread and of cadical; the load average before and after, since the machine may be shared.

usage: threads.py [--timeout S] [--threads 2,4] [--repeat R] [--min-cpu S] [--trevium BIN]
                  [--csv FILE] [--plot FILE.png] FORMULA-OR-DIR-OR-LIST...
       threads.py --from-csv FILE [--plot FILE.png]
--min-cpu keeps only the formulas that one thread of -config=best does not solve faster (its
first run decides). --plot draws the scaling (total wall time on the formulas every run solved,
and the solved count, over the thread count) with matplotlib; --from-csv summarises and plots
the CSV of an earlier run instead of running anything. Each formula's row records the load
average after it.
"""

import argparse
import csv
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_bench import classify, expand, read_formula, run_one  # noqa: E402


def measure(cmd, path, timeout, clauses, repeat, wall):
    """(status, median seconds) over the repeats; a run without an answer counts as the limit."""
    statuses, times = [], []
    for _ in range(repeat):
        code, text, cpu, _, elapsed = run_one(cmd, path, timeout)
        status = classify(code, text, clauses)
        statuses.append(status)
        times.append((elapsed if wall else cpu) if status in ("SAT", "UNSAT") else float("inf"))
    answered = [s for s in statuses if s in ("SAT", "UNSAT")]
    wrong = [s for s in statuses if s.startswith("WRONG")]
    status = wrong[0] if wrong else (answered[0] if len(answered) * 2 > repeat else "TIMEOUT")
    return status, statistics.median(times)


def totals(rows, columns):
    """The formulas every column solved, and each column's total seconds on them."""
    common = [r for r in rows if all(r[c][1] != float("inf") for c in columns)]
    return common, {c: sum(r[c][1] for r in common) for c in columns}


def summarize(rows, columns):
    """The solved counts and, on the formulas every column solved, the totals and their ratios."""
    print("\nsolved: " + ", ".join("%s %d" % (c, sum(r[c][0] in ("SAT", "UNSAT") for r in rows)) for c in columns))
    common, total = totals(rows, columns)
    print("on the %d formulas all solved, total seconds: " % len(common) +
          ", ".join("%s %.2f" % (c, total[c]) for c in columns))
    for c in columns[2:]:
        if total["best-1 cpu"] > 0 and total["cadical cpu"] > 0:
            print("%s over best-1 cpu: %.3f, over cadical cpu: %.3f" % (c, total[c] / total["best-1 cpu"],
                                                                        total[c] / total["cadical cpu"]))
    loads = [r["load"] for r in rows if r.get("load") is not None]
    if loads:
        print("load average (1 min) after each formula: min %.1f, median %.1f, max %.1f" %
              (min(loads), statistics.median(loads), max(loads)))


def plot(rows, columns, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    common, total = totals(rows, columns)
    solved = {c: sum(r[c][0] in ("SAT", "UNSAT") for r in rows) for c in columns}
    counts = [1] + [int(c.split()[0].split("-")[1]) for c in columns[2:]]
    wall = [total["best-1 cpu"]] + [total[c] for c in columns[2:]]
    fig, (a, b) = plt.subplots(1, 2, figsize=(9, 3.6))
    a.plot(counts, wall, "o-", label="-config=best, N threads (wall; 1: CPU)")
    a.axhline(total["cadical cpu"], color="gray", linestyle="--", label="cadical (CPU)")
    a.set_xlabel("threads")
    a.set_ylabel("total seconds on the %d formulas all solved" % len(common))
    a.set_xticks(counts)
    a.set_ylim(bottom=0)
    a.legend(fontsize=8)
    b.plot(counts, [solved["best-1 cpu"]] + [solved[c] for c in columns[2:]], "o-", label="-config=best")
    b.axhline(solved["cadical cpu"], color="gray", linestyle="--", label="cadical")
    b.set_xlabel("threads")
    b.set_ylabel("solved of %d" % len(rows))
    b.set_xticks(counts)
    b.set_ylim(0, len(rows) + 0.5)
    b.legend(fontsize=8, loc="lower right")
    fig.tight_layout()
    fig.savefig(path, dpi=80)
    print("plot written to %s" % path)


def read_csv(path):
    with open(path, newline="") as f:
        r = csv.reader(f)
        header = next(r)
        columns = [h[:-len(" status")] for h in header[1::2] if h.endswith(" status")]
        rows = []
        for line in r:
            row = {"formula": line[0]}
            for k, c in enumerate(columns):
                row[c] = (line[1 + 2 * k], float(line[2 + 2 * k]))
            row["load"] = float(line[1 + 2 * len(columns)]) if len(line) > 1 + 2 * len(columns) else None
            rows.append(row)
    return rows, columns


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--threads", default="2,4")
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--min-cpu", type=float, default=0)
    ap.add_argument("--trevium", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build",
                                                       "release", "trevium"))
    ap.add_argument("--csv")
    ap.add_argument("--plot")
    ap.add_argument("--from-csv")
    ap.add_argument("paths", nargs="*")
    args = ap.parse_args()
    if args.from_csv:
        rows, columns = read_csv(args.from_csv)
        summarize(rows, columns)
        if args.plot:
            plot(rows, columns, args.plot)
        return 0
    if not args.paths:
        ap.error("formulas to run, or --from-csv")
    counts = [int(n) for n in args.threads.split(",")]
    base = [args.trevium, "-verb=0", "-model", "-config=best"]
    print("load average before: %.1f %.1f %.1f on %d cores" % (os.getloadavg() + (os.cpu_count(),)))

    rows = []
    for path, _ in expand(args.paths):
        clauses, expect = read_formula(path)
        one = measure(base, path, args.timeout, clauses, 1, False)
        if one[1] < args.min_cpu:
            continue
        if args.repeat > 1:
            one = measure(base, path, args.timeout, clauses, args.repeat, False)
        row = {"formula": os.path.basename(path), "best-1 cpu": one}
        row["cadical cpu"] = measure(["cadical", "-q"], path, args.timeout, clauses, args.repeat, False)
        for n in counts:
            row["best-%d wall" % n] = measure(base + ["-threads=%d" % n], path, args.timeout * n, clauses, args.repeat,
                                              True)
        answers = {v[0] for v in row.values() if isinstance(v, tuple) and v[0] in ("SAT", "UNSAT")}
        if len(answers) > 1 or any(isinstance(v, tuple) and v[0].startswith("WRONG") for v in row.values()):
            row["disagree"] = True
        if expect is not None and answers and answers != {expect}:
            row["disagree"] = True
        row["load"] = os.getloadavg()[0]
        rows.append(row)
        print("%-40s " % row["formula"][:40] + "  ".join("%s %s %.2f" % (k, v[0], v[1]) for k, v in row.items()
                                                        if isinstance(v, tuple)) +
              "  load %.1f" % row["load"], flush=True)

    columns = ["best-1 cpu", "cadical cpu"] + ["best-%d wall" % n for n in counts]
    summarize(rows, columns)
    if any(r.get("disagree") for r in rows):
        print("DISAGREE on: " + ", ".join(r["formula"] for r in rows if r.get("disagree")))
    print("load average after: %.1f %.1f %.1f" % os.getloadavg())
    if args.csv:
        with open(args.csv, "w", newline="") as f:
            w = csv.writer(f)
            w.writerow(["formula"] + [x for c in columns for x in (c + " status", c + " seconds")] + ["load"])
            for r in rows:
                w.writerow([r["formula"]] + [x for c in columns for x in r[c]] + ["%.1f" % r["load"]])
    if args.plot:
        plot(rows, columns, args.plot)
    return 1 if any(r.get("disagree") for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
