#!/usr/bin/env python3
"""Runs trevium and peer solvers side by side over a list of formulas.

Every run gets a CPU-time limit (--timeout; the kernel's RLIMIT_CPU, with a wall-clock guard for
runs that hang without computing); its CPU time (user + system) and peak resident memory come
from the kernel's accounting of the child (wait4). The cactus plot shows the same CPU time. Every SAT answer is checked against the formula,
and UNSAT answers are cross-checked against the other solvers' verified models. Writes
results.csv (instance, solver, status, CPU seconds, peak memory) and cactus.png into --out, and
prints a summary per formula family.

usage: run_bench.py [--timeout S] [--jobs N] [--out DIR] [--solvers trevium,cadical,picosat] [--trevium BIN]
                    [--trevium-args 'ARGS'] FORMULA-OR-DIR-OR-LIST...
A solver named trevium-NAME is trevium with -config=NAME, so that configurations run side by side;
--variant NAME='ARGS' defines a solver NAME that is trevium with ARGS (one technique alone, say);
ARGS starting with a path to an executable run that build instead (another commit's binary).
A directory stands for every *.cnf (also .gz/.xz/.bz2) below it; a file ending in .txt lists
formulas, one per line. A formula with a comment line "c expect SAT" or "c expect UNSAT" (as the
generators of gen_structured.py write) has its answers checked against it. The summary gives, per
family, trevium's CPU time over each peer's on the formulas both solved.

The structured families side by side with cadical, trevium in its best configuration:
  bench/gen_structured.py /tmp/structured
  bench/run_bench.py --solvers trevium,cadical --trevium-args=-config=best --jobs 4 /tmp/structured/*
"""

import argparse
import bz2
import csv
import gzip
import lzma
import math
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import defaultdict
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
FORMULA_SUFFIXES = (".cnf", ".cnf.gz", ".cnf.xz", ".cnf.bz2")


def solver_command(name, trevium, extra=(), variants=None, counts=False):
    """Each solver prints the status line and the model in competition form; with counts, its
    statistics too."""
    if counts:
        cmd = solver_command(name, trevium, extra, variants)
        return [a for a in cmd if a != "-q"] if name == "cadical" else ["-verb=1" if a == "-verb=0" else a for a in cmd]
    if variants and name in variants:
        args = variants[name].split()
        # ARGS may start with another build's binary: two builds side by side in one run.
        if args and os.path.isfile(args[0]) and os.access(args[0], os.X_OK):
            trevium, args = args[0], args[1:]
        return [trevium, "-verb=0", "-model"] + args + list(extra)
    if name == "trevium":
        return [trevium, "-verb=0", "-model"] + list(extra)
    if name.startswith("trevium-"):  # trevium-NAME: the configuration NAME
        return [trevium, "-verb=0", "-model", "-config=" + name[len("trevium-"):]] + list(extra)
    if name == "cadical":
        return ["cadical", "-q"]
    if name == "picosat":
        return ["picosat"]
    raise SystemExit("unknown solver " + name)


def expand(paths):
    """(formula, family) pairs: a directory argument names the family of every formula below it."""
    out = []
    for p in paths:
        if os.path.isdir(p):
            family = os.path.basename(os.path.normpath(p))
            for root, _, files in sorted(os.walk(p)):
                out += [(os.path.join(root, f), family) for f in sorted(files) if f.endswith(FORMULA_SUFFIXES)]
        elif p.endswith(".txt"):
            with open(p) as f:
                base = os.path.dirname(os.path.abspath(p))
                listed = [os.path.join(base, l.strip()) for l in f if l.strip() and not l.startswith("#")]
            out += [(q, os.path.basename(os.path.dirname(q))) for q in listed]
        else:
            out.append((p, os.path.basename(os.path.dirname(os.path.abspath(p)))))
    return out


def read_formula(path):
    """The clauses, and the expected answer of a "c expect" line (None without one)."""
    opener = {".gz": gzip.open, ".xz": lzma.open, ".bz2": bz2.open}.get(os.path.splitext(path)[1], open)
    clauses, cur, expect = [], [], None
    with opener(path, "rt") as f:
        for line in f:
            if line.startswith("c expect "):
                expect = line.split()[2]
            if line[:1] in ("c", "p", "%", ""):
                if line.startswith("%"):
                    break
                continue
            for tok in line.split():
                v = int(tok)
                if v == 0:
                    clauses.append(cur)
                    cur = []
                else:
                    cur.append(v)
    return clauses, expect


def read_expect(path):
    """The expected answer from the comment lines before the header, without reading the clauses."""
    opener = {".gz": gzip.open, ".xz": lzma.open, ".bz2": bz2.open}.get(os.path.splitext(path)[1], open)
    with opener(path, "rt") as f:
        for line in f:
            if not line.startswith("c"):
                return None
            if line.startswith("c expect "):
                return line.split()[2]
    return None


def parse_answer(text):
    status, model = None, []
    for line in text.split("\n"):
        if line.startswith("s "):
            status = line[2:].strip()
        elif line.startswith("v "):
            model += [int(t) for t in line[2:].split()]
    return status, [l for l in model if l != 0]


def parse_conflicts(text):
    """The conflict count of the final statistics ("c conflicts: N" in either solver's form)."""
    m = re.search(r"^c conflicts\s*:\s*(\d+)", text, re.M)
    return int(m.group(1)) if m else None


def stop(time_pid):
    """Kills the solver, so that /usr/bin/time still reaps it and its CPU time is counted; the
    whole process group goes if the solver cannot be found."""
    try:
        with open("/proc/%d/task/%d/children" % (time_pid, time_pid)) as f:
            children = [int(c) for c in f.read().split()]
    except OSError:
        children = []
    for c in children:
        os.kill(c, signal.SIGKILL)
    if not children:
        os.killpg(time_pid, signal.SIGKILL)


def cpu_limit(seconds):
    """Limits the child's CPU time: SIGXCPU at the limit (trevium then answers INDETERMINATE), and
    SIGKILL shortly after for a solver that ignores it."""
    soft = max(1, int(math.ceil(seconds)))

    def apply():
        resource.setrlimit(resource.RLIMIT_CPU, (soft, soft + 2))
    return apply


def run_one(cmd, path, timeout):
    """Runs one solver; returns (exit status or None on timeout, stdout, cpu seconds, peak MiB, wall).

    The solver runs under /usr/bin/time, whose report gives its peak memory: a child forked from
    this large interpreter would inherit its resident size as the high-water mark. The CPU time is
    the kernel's total for the time process and the solver it waited for (wait4)."""
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile("r") as mem:
        start = time.time()
        p = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", mem.name] + cmd + [path], stdout=out,
                             stderr=subprocess.DEVNULL, start_new_session=True, preexec_fn=cpu_limit(timeout))
        timed_out = False
        while True:
            pid, status, usage = os.wait4(p.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.time() - start > 3 * timeout + 30:
                stop(p.pid)
                timed_out = True
                pid, status, usage = os.wait4(p.pid, 0)
                break
            time.sleep(0.005)
        wall = time.time() - start
        p.returncode = -1  # reaped here, not by Popen
        out.seek(0)
        text = out.read().decode(errors="replace")
        report = mem.read().split()
    peak = int(report[-1]) / 1024.0 if report and report[-1].isdigit() else float("nan")
    cpu = usage.ru_utime + usage.ru_stime
    # Stopped by the CPU limit (or the guard) without an answer: a timeout.
    if timed_out or (cpu >= timeout * 0.95 and parse_answer(text)[0] not in ("SATISFIABLE", "UNSATISFIABLE")):
        code = None
    else:
        code = os.waitstatus_to_exitcode(status)
    return code, text, cpu, peak, wall


def classify(code, text, formula):
    if code is None:
        return "TIMEOUT"
    status, model = parse_answer(text)
    if status == "SATISFIABLE":
        if formula is None:
            return "SAT"
        true = set(model)
        ok = all(any(l in true for l in c) for c in formula) and not any(-l in true for l in true)
        return "SAT" if ok else "WRONG-MODEL"
    if status == "UNSATISFIABLE":
        return "UNSAT"
    return "UNKNOWN"


def cactus(rows, solvers, png, timeout):
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.ticker import FuncFormatter, MaxNLocator
    except ImportError:
        # Debian's matplotlib belongs to the system interpreter; plot there if this one lacks it.
        system = "/usr/bin/python3"
        if os.path.exists(system) and os.path.realpath(sys.executable) != os.path.realpath(system):
            csv_path = os.path.join(os.path.dirname(png), "results.csv")
            return subprocess.call([system, os.path.abspath(__file__), "--timeout", str(timeout), "--plot", csv_path,
                                    png]) == 0
        print("matplotlib not available: no cactus plot (apt-get install python3-matplotlib)")
        return False
    fig, ax = plt.subplots(figsize=(7, 5))
    for s in solvers:
        times = sorted(max(float(r["cpu_s"]), 1e-3) for r in rows if r["solver"] == s and r["status"] in ("SAT", "UNSAT"))
        ax.plot(range(1, len(times) + 1), times, marker=".", label="%s (%d solved)" % (s, len(times)))
    formulas = len({r["instance"] for r in rows})
    ax.axhline(timeout, color="grey", linestyle="--", linewidth=0.8, label="timeout %g s" % timeout)
    ax.set_xlabel("formulas solved")
    ax.set_ylabel("CPU seconds per formula (log scale)")
    ax.set_yscale("log")
    ax.yaxis.set_major_formatter(FuncFormatter(lambda y, _: "%g" % y))
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    ax.set_xlim(left=0)
    ax.grid(True, which="both", alpha=0.3)
    ax.legend()
    ax.set_title("%d formulas, CPU timeout %g s" % (formulas, timeout))
    fig.savefig(png, dpi=120, bbox_inches="tight")
    return True


def both_solved_ratio(rows, family, solver, peer):
    """The ratio of solver's CPU over peer's, summed over the family's formulas both solved."""
    cpu = defaultdict(dict)
    for r in rows:
        if r["family"] == family and r["status"] in ("SAT", "UNSAT"):
            cpu[r["instance"]][r["solver"]] = float(r["cpu_s"])
    both = [c for c in cpu.values() if solver in c and peer in c]
    mine, theirs = sum(c[solver] for c in both), sum(c[peer] for c in both)
    return len(both), (mine / theirs if theirs > 0 else float("nan"))


def median_conflict_ratio(rows, family, solver, peer):
    """The median over the family's formulas both solved of solver's conflicts over peer's."""
    conf = defaultdict(dict)
    for r in rows:
        if r["family"] == family and r["status"] in ("SAT", "UNSAT") and r.get("conflicts"):
            conf[r["instance"]][r["solver"]] = int(r["conflicts"])
    q = sorted(c[solver] / max(1, c[peer]) for c in conf.values() if solver in c and peer in c)
    if not q:
        return ""
    mid = len(q) // 2
    return "; conflicts %.2fx (median)" % (q[mid] if len(q) % 2 else (q[mid - 1] + q[mid]) / 2)


def summary(rows, solvers, ref=None):
    """Per family: solved counts and CPU; the ratios are the first solver's over each other one's,
    or, with a reference solver, each other solver's over the reference's."""
    fams = defaultdict(lambda: defaultdict(lambda: [0, 0.0, 0]))
    for r in rows:
        f = fams[r["family"]][r["solver"]]
        f[2] += 1
        if r["status"] in ("SAT", "UNSAT"):
            f[0] += 1
            f[1] += float(r["cpu_s"])
    print("%-28s %-10s %8s %12s  %s" % ("family", "solver", "solved", "CPU (solved)", "CPU ratio on both-solved"))
    for fam in sorted(fams):
        for s in solvers:
            solved, cpu, total = fams[fam][s]
            ratio = ""
            if ref is not None and s != ref:
                n, q = both_solved_ratio(rows, fam, s, ref)
                ratio = "%s/%s %.2fx over %d%s" % (s, ref, q, n, median_conflict_ratio(rows, fam, s, ref))
            elif ref is None and s != solvers[0]:
                n, q = both_solved_ratio(rows, fam, solvers[0], s)
                ratio = "%s/%s %.2fx over %d%s" % (solvers[0], s, q, n, median_conflict_ratio(rows, fam, solvers[0], s))
            print("%-28s %-10s %4d/%-4d %11.2fs  %s" % (fam, s, solved, total, cpu, ratio))
    wrong = [r for r in rows if r["status"] in ("WRONG-MODEL", "DISAGREE")]
    for r in wrong:
        print("WRONG: %s %s %s" % (r["solver"], r["instance"], r["status"]))
    return not wrong


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--timeout", type=float, default=60, help="CPU seconds per run")
    ap.add_argument("--out", default="bench-out")
    ap.add_argument("--solvers", default="trevium,cadical,picosat")
    ap.add_argument("--trevium", default=os.path.join(HERE, "..", "build", "release", "trevium"))
    ap.add_argument("--trevium-args", default="", help="extra options for trevium, split at blanks")
    ap.add_argument("--no-check", action="store_true", help="skip model checks (for huge formulas)")
    ap.add_argument("--jobs", type=int, default=1, help="formulas run at once (each run's CPU time is its own)")
    ap.add_argument("--variant", action="append", default=[], metavar="NAME=ARGS",
                    help="a solver NAME that is trevium with ARGS (split at blanks); repeatable")
    ap.add_argument("--ref", help="give every other solver's CPU ratio over this solver's")
    ap.add_argument("--conflicts", action="store_true",
                    help="record each run's conflicts (verbose runs) and give the median ratio per family")
    ap.add_argument("--summary", metavar="CSV", help="print the summary of an earlier run's results.csv")
    ap.add_argument("--plot", nargs=2, metavar=("CSV", "PNG"), help=argparse.SUPPRESS)
    ap.add_argument("formulas", nargs="*")
    args = ap.parse_args()

    if args.plot:
        with open(args.plot[0]) as f:
            rows = list(csv.DictReader(f))
        solvers = list(dict.fromkeys(r["solver"] for r in rows))
        return 0 if cactus(rows, solvers, args.plot[1], args.timeout) else 1

    if args.summary:
        with open(args.summary) as f:
            rows = list(csv.DictReader(f))
        return 0 if summary(rows, list(dict.fromkeys(r["solver"] for r in rows)), args.ref) else 1

    solvers = [s for s in args.solvers.split(",") if s]
    if args.ref is not None and args.ref not in solvers:
        raise SystemExit("--ref %s is not one of the solvers" % args.ref)
    variants = {}
    for v in args.variant:
        name, sep, vargs = v.partition("=")
        if not sep or not name:
            raise SystemExit("--variant wants NAME=ARGS, not %r" % v)
        variants[name] = vargs
    for s in solvers:
        exe = args.trevium if s.split("-")[0] == "trevium" or s in variants else s
        if shutil.which(exe) is None and not os.access(exe, os.X_OK):
            raise SystemExit("solver not found: %s" % exe)
    if not os.access("/usr/bin/time", os.X_OK):
        raise SystemExit("/usr/bin/time is needed for the memory figures (apt-get install time)")
    os.makedirs(args.out, exist_ok=True)
    files = expand(args.formulas)
    rows = []
    csv_path = os.path.join(args.out, "results.csv")
    fields = ["instance", "family", "solver", "status", "cpu_s", "peak_mem_mb", "wall_s", "conflicts"]
    with open(csv_path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=fields)
        w.writeheader()
        def run_formula(item):
            path, family = item
            formula, expect = (None, read_expect(path)) if args.no_check else read_formula(path)
            results = []
            for s in solvers:
                cmd = solver_command(s, args.trevium, args.trevium_args.split(), variants, args.conflicts)
                code, text, cpu, mem, wall = run_one(cmd, path, args.timeout)
                status = classify(code, text, formula)
                if expect and status in ("SAT", "UNSAT") and status != expect:
                    status = "DISAGREE"
                results.append({"instance": path, "family": family, "solver": s, "status": status,
                                "cpu_s": "%.3f" % cpu, "peak_mem_mb": "%.1f" % mem, "wall_s": "%.3f" % wall,
                                "conflicts": parse_conflicts(text) if args.conflicts else ""})
            # An UNSAT claim against a verified model is wrong.
            if any(r["status"] == "SAT" for r in results) and formula is not None:
                for r in results:
                    if r["status"] == "UNSAT":
                        r["status"] = "DISAGREE"
            return results

        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for results in pool.map(run_formula, files):
                for r in results:
                    w.writerow(r)
                    print("%-60s %-8s %-8s %8ss %8s MiB" % (os.path.relpath(r["instance"]), r["solver"], r["status"],
                                                            r["cpu_s"], r["peak_mem_mb"]), flush=True)
                f.flush()
                rows += results
    ok = summary(rows, solvers, args.ref)
    png = os.path.join(args.out, "cactus.png")
    if cactus(rows, solvers, png, args.timeout):
        print("wrote %s and %s" % (csv_path, png))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
