#!/usr/bin/env python3
"""The engine table: what one conflict costs, trevium in its configurations beside cadical.

For a fixed set of formulas (written into OUT/formulas on the first run: the structured families
pigeonhole, multiplier and adder miters and factoring of bench/gen_structured.py, a sample of
UF250/UUF250, the SatRace2015 formulas and a SAT09 sample of ../shared/bench) every solver runs
--runs times under a CPU limit; the table gives the median CPU time (user + system, the kernel's
accounting of the child) and per run conflicts, propagations, conflicts/s, propagations/s, peak
resident memory and, for trevium, the reductions of the learnt clauses and the largest learnt
database the progress lines showed. Ratios are trevium over cadical: conflicts/s (above 1 is
faster per conflict) and CPU (below 1 is faster). Answers are checked as run_bench.py checks them:
models against the formula, UNSAT against the formula's "c expect" line.

With --perf the profile split of each trevium configuration (perf record, where the kernel
allows it): the shares of propagation, analysis, minimisation and reduction.

usage: engine.py [--out DIR] [--runs N] [--jobs N] [--timeout S] [--trevium BIN]
                 [--configs default,best] [--random N] [--perf] [--only SUBSTRING,...]
Writes OUT/engine.md (the table) and OUT/engine.csv (every run).
"""

import argparse
import csv
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_structured  # noqa: E402
import run_bench  # noqa: E402

SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "shared", "bench"))

# (generator, arguments): sizes on which the peer takes from one to about fifteen seconds.
STRUCTURED = [
    ("pigeonhole", (9, 10)),
    ("multiplier", (7,)),
    ("multiplier", (8,)),
    ("adder", (512,)),
    ("factoring", (36,)),
    ("factoring", (38,)),
    ("factoring", (40,)),
]
SHARED_FILES = [
    "SatRace2015/38bits_10.dimacs.cnf",
    "SatRace2015/manthey_DimacsSorter_28_3.cnf",
]
SAT09_SAMPLE = 4

# Profile groups: a symbol belongs to the first group whose pattern it contains.
PROFILE_GROUPS = [
    ("propagate", ("propagate",)),
    ("minimise", ("litRedundant", "minimisation")),
    ("analyze", ("analyze", "computeLBD", "countLevels", "markUsed")),
    ("reduce", ("reduce", "sort", "relocAll", "garbageCollect", "removeClause", "reloc")),
]


def formula_set(out, random_sample):
    """(label, path) pairs; the structured formulas are written once into OUT/formulas."""
    fdir = os.path.join(out, "formulas")
    os.makedirs(fdir, exist_ok=True)
    items = []
    for gen, args in STRUCTURED:
        path = os.path.join(fdir, gen_structured.name_of(gen, args))
        if not os.path.exists(path):
            gen_structured.generate(gen, args, 1, path)
        items.append((os.path.basename(path)[:-4], [path]))
    for rel in SHARED_FILES:
        path = os.path.join(SHARED, rel)
        if os.path.exists(path):
            items.append((os.path.basename(rel).split(".")[0], [path]))
    for fam in ("UF250", "UUF250"):
        files = sorted(glob.glob(os.path.join(SHARED, "3-SAT", fam, "*.cnf")))[:random_sample]
        if files:
            items.append(("%s (%d)" % (fam, len(files)), files))
    sat09 = sorted(glob.glob(os.path.join(SHARED, "SAT09", "RANDOM", "MEDIUM", "*", "*", "*", "*.cnf")))
    if sat09:
        step = max(1, len(sat09) // SAT09_SAMPLE)
        files = sat09[::step][:SAT09_SAMPLE]
        items.append(("SAT09 (%d)" % len(files), files))
    return items


def command(solver, trevium, extra=()):
    if solver == "cadical":
        return ["cadical"]
    return [trevium, "-verb=1", "-model", "-config=" + solver.split("-", 1)[1]] + list(extra)


def number(pattern, text):
    m = re.search(pattern, text, re.M)
    return int(m.group(1)) if m else None


def counts(solver, text):
    """conflicts, propagations, reductions, the largest learnt database (None where not printed)."""
    if solver == "cadical":
        return (number(r"^c conflicts:\s+(\d+)", text), number(r"^c propagations:\s+(\d+)", text), None, None)
    learnts = [int(m.group(1)) for m in re.finditer(r"^c \|.*\|.*\|\s*\d+\s+(\d+)\s+\d+\s+\d+\s*\|", text, re.M)]
    return (number(r"^c conflicts\s*:\s*(\d+)", text), number(r"^c propagations\s*:\s*(\d+)", text),
            number(r"^c nb ReduceDB\s*:\s*(\d+)", text), max(learnts) if learnts else None)


def run(solver, trevium, path, timeout, extra):
    code, text, cpu, peak, _ = run_bench.run_one(command(solver, trevium, extra), path, timeout)
    formula, expect = run_bench.read_formula(path)
    status = run_bench.classify(code, text, formula)
    if expect and status in ("SAT", "UNSAT") and status != expect:
        status = "DISAGREE"
    conf, props, reds, learnts = counts(solver, text)
    return dict(status=status, cpu=cpu, peak=peak, conflicts=conf or 0, props=props or 0,
                reductions=reds, learnts=learnts)


def profile(trevium, config, paths, extra, timeout):
    """The shares of the profile groups over one run of each path (under the CPU limit), or None
    without perf."""
    if shutil.which("perf") is None:
        return None
    shares = {g: 0.0 for g, _ in PROFILE_GROUPS}
    total = 0.0
    with tempfile.TemporaryDirectory() as tmp:
        for path in paths:
            data = os.path.join(tmp, "perf.data")
            rec = subprocess.run(["perf", "record", "-q", "-o", data, "--"] + command("trevium-" + config, trevium, extra)
                                 + [path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 preexec_fn=run_bench.cpu_limit(timeout))
            if not os.path.exists(data):
                return None
            rep = subprocess.run(["perf", "report", "-i", data, "--no-children", "--stdio", "--sort", "symbol"],
                                 capture_output=True, text=True).stdout
            for line in rep.split("\n"):
                m = re.match(r"\s*([\d.]+)%\s+\[.\]\s+(.*)", line)
                if not m:
                    continue
                pct, sym = float(m.group(1)), m.group(2)
                total += pct
                for g, pats in PROFILE_GROUPS:
                    if any(p in sym for p in pats):
                        shares[g] += pct
                        break
    return {g: 100 * v / total for g, v in shares.items()} if total else None


def read_runs(path):
    """The jobs and results of an engine.csv."""
    jobs, results = [], []
    opt = lambda v: None if v in ("", "None") else int(v)
    with open(path) as f:
        for row in csv.DictReader(f):
            jobs.append((row["formula"], row["path"], row["solver"], int(row["run"])))
            results.append(dict(status=row["status"], cpu=float(row["cpu"]), peak=float(row["peak_mib"]),
                                conflicts=int(row["conflicts"]), props=int(row["propagations"]),
                                reductions=opt(row["reductions"]), learnts=opt(row["max_learnts"])))
    return jobs, results


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default="/tmp/trevium-engine")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--trevium", default=os.path.join(HERE, "..", "build", "release", "trevium"))
    ap.add_argument("--configs", default="default,best")
    ap.add_argument("--random", type=int, default=10, help="formulas of UF250 and of UUF250")
    ap.add_argument("--perf", action="store_true")
    ap.add_argument("--only", default="", help="labels containing one of these substrings")
    ap.add_argument("--args", default="", help="more options for every trevium run (a setting to try)")
    ap.add_argument("--no-peer", action="store_true", help="leave cadical out (its figures are not needed)")
    ap.add_argument("--table", metavar="CSV", help="no runs: the table of an earlier run's engine.csv")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    trevium = os.path.abspath(args.trevium)
    extra = args.args.split()
    solvers = ["trevium-" + c for c in args.configs.split(",")] + ([] if args.no_peer else ["cadical"])
    items = formula_set(args.out, args.random)
    if args.only:
        items = [it for it in items if any(s in it[0] for s in args.only.split(","))]

    if args.table:
        jobs, results = read_runs(args.table)
        items = list(dict((j[0], [j[1]]) for j in jobs).items())
        solvers = list(dict.fromkeys(j[2] for j in jobs))
        args.perf = False
    else:
        jobs = [(label, path, s, r) for label, paths in items for path in paths for s in solvers
                for r in range(args.runs)]
        with ThreadPoolExecutor(args.jobs) as pool:
            results = list(pool.map(lambda j: run(j[2], trevium, j[1], args.timeout, extra), jobs))

    with open(os.path.join(args.out, "engine.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["formula", "path", "solver", "run", "status", "cpu", "peak_mib", "conflicts", "propagations",
                    "reductions", "max_learnts"])
        for (label, path, s, r), res in zip(jobs, results):
            w.writerow([label, path, s, r, res["status"], "%.3f" % res["cpu"], "%.1f" % res["peak"], res["conflicts"],
                        res["props"], res["reductions"], res["learnts"]])

    # Per formula (a group sums over its files) and solver: the medians over the runs.
    table = {}
    for (label, path, s, r), res in zip(jobs, results):
        table.setdefault((label, s), {}).setdefault(path, []).append(res)

    def summary(label, s):
        runs = table[(label, s)]
        cpu = sum(statistics.median(x["cpu"] for x in rs) for rs in runs.values())
        conf = sum(rs[0]["conflicts"] for rs in runs.values())
        props = sum(rs[0]["props"] for rs in runs.values())
        peak = max(max(x["peak"] for x in rs) for rs in runs.values())
        bad = sorted(set(x["status"] for rs in runs.values() for x in rs) - {"SAT", "UNSAT"})
        solved = sum(1 for rs in runs.values() if rs[0]["status"] in ("SAT", "UNSAT"))
        reds = [rs[0]["reductions"] for rs in runs.values() if rs[0]["reductions"] is not None]
        learnts = [rs[0]["learnts"] for rs in runs.values() if rs[0]["learnts"] is not None]
        return dict(cpu=cpu, conf=conf, props=props, peak=peak, bad=bad, solved=solved, n=len(runs),
                    reds=sum(reds) if reds else None, learnts=max(learnts) if learnts else None)

    lines = ["| formula | solver | solved | conflicts | CPU s | conflicts/s | props/s | peak MiB | reductions |"
             " max learnts | conf/s vs cadical | CPU vs cadical |",
             "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    ours = [s for s in solvers if s != "cadical"]
    totals = {s: [0.0, 0.0, 0.0] for s in solvers}
    for label, _ in items:
        peer = summary(label, "cadical") if "cadical" in solvers else dict(cpu=0, conf=0, solved=-1, n=0)
        for s in solvers:
            m = summary(label, s)
            rate = m["conf"] / m["cpu"] if m["cpu"] > 0 else 0
            prate = m["props"] / m["cpu"] if m["cpu"] > 0 else 0
            peer_rate = peer["conf"] / peer["cpu"] if peer["cpu"] > 0 else 0
            totals[s][2] += m["cpu"]
            both = m["solved"] == m["n"] and peer["solved"] == peer["n"]
            if both:
                totals[s][0] += m["cpu"]
                totals[s][1] += peer["cpu"]
            ratio = lambda a, b: "%.2f" % (a / b) if both and b > 0 else "-"
            lines.append("| %s | %s | %d/%d%s | %d | %.2f | %.0fk | %.2fM | %.1f | %s | %s | %s | %s |" % (
                label, s, m["solved"], m["n"], (" " + ",".join(m["bad"])) if m["bad"] else "", m["conf"], m["cpu"],
                rate / 1e3, prate / 1e6, m["peak"], "-" if m["reds"] is None else m["reds"],
                "-" if m["learnts"] is None else m["learnts"],
                ratio(rate, peer_rate) if s != "cadical" else "", ratio(m["cpu"], peer["cpu"]) if s != "cadical" else ""))
    lines.append("")
    for s in ours:
        t, p, alone = totals[s]
        lines.append("total CPU of %s: %.2f s; on formulas both solve, over cadical: %.2f s / %.2f s = %.2f"
                     % (s, alone, t, p, t / p if p else 0))

    text = "\n".join(lines) + "\n"
    print(text, end="", flush=True)
    if args.perf:
        lines = ["", "| profile, share of samples | " + " | ".join(g for g, _ in PROFILE_GROUPS) + " |",
                 "|---|" + "---|" * len(PROFILE_GROUPS)]
        for label, paths in items:
            for s in ours:
                sh = profile(trevium, s.split("-", 1)[1], paths[:1], extra, args.timeout)
                if sh is not None:
                    lines.append("| %s %s | " % (label, s) + " | ".join("%.0f %%" % sh[g] for g, _ in PROFILE_GROUPS)
                                 + " |")
        more = "\n".join(lines) + "\n"
        print(more, end="")
        text += more
    with open(os.path.join(args.out, "engine.md"), "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
