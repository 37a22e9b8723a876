#!/usr/bin/env python3
"""End-to-end tests of the trevium program: each group runs the real binary on real files and
checks what a user sees (status line, exit status, report, result file, proof) independently of
the solver: models against the original formula, UNSAT answers by brute force on small formulas
and by the separate DRUP checker.

usage: run_e2e.py --trevium BIN --drup-check BIN --examples DIR --option-table BIN --man-page FILE [--sanitized] GROUP...
"""

import argparse
import bz2
import gzip
import itertools
import lzma
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from cnf import brute_sat, cnf_text, parse_cnf, pigeonhole, random_3sat, random_formula, satisfies  # noqa: E402
from proof import check_proof  # noqa: E402

BANNER = [
    "c",
    "c This is trevium 3.0 --  based on Pellmar (Many thanks to Pellmar team)",
    "c Simplification mode is turned on",
    "c",
    "WARNING: for repeatability, setting FPU to use double precision",
]
RUN_TIMEOUT = 120  # a hung run fails instead of blocking the suite


class Result:
    def __init__(self, status, out, err):
        self.status = status
        self.out = out
        self.err = err
        self.lines = out.split("\n")

    def status_lines(self):
        return [l for l in self.lines if l.startswith("s ")]

    def __repr__(self):
        return "status %s\n--- stdout ---\n%s\n--- stderr ---\n%s" % (self.status, self.out[-3000:], self.err[-3000:])


class Suite:
    def __init__(self, args, tmp):
        self.trevium = args.trevium
        self.drup_check = args.drup_check
        self.examples = args.examples
        self.man_page = args.man_page
        self.sanitized = args.sanitized
        self.tmp = tmp
        self.passed = 0
        self.failed = []
        self.counter = itertools.count()  # next() is atomic: worker threads name files too

    def path(self, name):
        return os.path.join(self.tmp, "%d-%s" % (next(self.counter), name))

    def write(self, name, data):
        p = self.path(name)
        with open(p, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return p

    def example(self, name):
        return os.path.join(self.examples, name)

    def run(self, args, stdin_data=None, **kw):
        p = subprocess.run([self.trevium] + args, input=stdin_data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=RUN_TIMEOUT, **kw)
        return Result(p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"))

    def check(self, cond, what, detail=None):
        if cond:
            self.passed += 1
        else:
            self.failed.append(what + ("\n" + repr(detail) if detail is not None else ""))
        return cond


# ------------------------------------------------------------------------------------------------
# Reading what the run wrote.

def read_text(path):
    """The file's text, or None when the run did not create it."""
    if not os.path.exists(path):
        return None
    with open(path, errors="replace") as f:
        return f.read()


def model_of(result):
    """Literals of the 'v' line; None unless there is exactly one, in the documented layout."""
    vlines = [l for l in result.lines if l.startswith("v ")]
    if len(vlines) != 1 or not re.fullmatch(r"v (-?[1-9][0-9]*( -?[1-9][0-9]*)*)? 0", vlines[0]):
        return None
    return [int(t) for t in vlines[0].split()[1:-1]]


def complete_model(lits, nvars):
    """The model lists every variable once, in increasing order."""
    return [abs(l) for l in lits] == list(range(1, nvars + 1))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


STATS_LINES = [
    r"c restarts              : \d+ \(\d+ conflicts in avg\)",
    r"c blocked restarts      : \d+ \(multiple: \d+\) ",
    r"c last block at restart : \d+",
    r"c nb ReduceDB           : \d+",
    r"c nb removed Clauses    : \d+",
    r"c nb learnts DL2        : \d+",
    r"c nb learnts size 2     : \d+",
    r"c nb learnts size 1     : \d+",
    r"c conflicts             : [0-9 ]{12}   \((\d+|inf|-?nan) /sec\)",
    r"c MDM calls             : [0-9 ]{12}   ",
    r"c multiple decisions    : [0-9 ]{12}   \((\d+|inf|-?nan) /sec\)",
    r"c decisions             : [0-9 ]{12}   \(( ?\d+\.\d\d|-nan| nan) % random\) \((\d+|inf|-?nan) /sec\)",
    r"c propagations          : [0-9 ]{12}   \((\d+|inf|-?nan) /sec\)",
    r"c conflict literals     : [0-9 ]{12}   \(( ?\d+\.\d\d|-nan| nan) % deleted\)",
    r"c nb reduced Clauses    : \d+",
    r"c CPU time              : [0-9.e+-]+ s",
]


def has_stats(lines):
    """The statistics report appears as a block of its 16 lines in order."""
    for i in range(len(lines) - len(STATS_LINES) + 1):
        if all(re.fullmatch(p, lines[i + k]) for k, p in enumerate(STATS_LINES)):
            return True
    return False


# ------------------------------------------------------------------------------------------------
# Groups.

def group_answers(s):
    """Status line and exit status of every outcome, the report, -model, -verb and -no-pre."""
    cases = [
        # name, formula file or text, arguments, exit status, status line
        ("satisfiable", s.example("simple-sat.cnf"), [], 10, "s SATISFIABLE"),
        ("satisfiable gzip file", s.example("uf100-01.cnf.gz"), [], 10, "s SATISFIABLE"),
        ("unsatisfiable", s.example("php-4-3.cnf"), [], 20, "s UNSATISFIABLE"),
        ("unsatisfiable 200 variables", s.write("r200.cnf", cnf_text(*random_3sat(5, 200, 5.0))), [], 20,
         "s UNSATISFIABLE"),
        ("refuted while reading", s.write("units.cnf", "p cnf 2 3\n1 0\n-1 2 0\n-2 0\n"), [], 20, "s UNSATISFIABLE"),
        ("empty clause", s.write("empty-clause.cnf", "p cnf 1 2\n1 0\n0\n"), [], 20, "s UNSATISFIABLE"),
        ("empty formula", s.write("empty.cnf", ""), [], 10, "s SATISFIABLE"),
        ("no preprocessing", s.example("php-4-3.cnf"), ["-no-pre"], 20, "s UNSATISFIABLE"),
        ("no preprocessing sat", s.example("uf100-01.cnf.gz"), ["-no-pre"], 10, "s SATISFIABLE"),
        ("silent", s.example("php-4-3.cnf"), ["-verb=0"], 20, "s UNSATISFIABLE"),
        ("chatty", s.example("uf100-01.cnf.gz"), ["-verb=2", "-vv=1"], 10, "s SATISFIABLE"),
        ("help-like argument dropped", s.example("simple-sat.cnf"), ["--helpme"], 10, "s SATISFIABLE"),
    ]
    for name, f, args, status, line in cases:
        r = s.run(args + [f])
        s.check(r.status == status, "answers/%s: exit status %d" % (name, status), r)
        s.check(r.status_lines() == [line], "answers/%s: one status line %r" % (name, line), r)
        s.check(r.lines[:5] == BANNER, "answers/%s: banner and FPU line first" % name, r)

    # The verbose report: the problem box with the formula's sizes, then the statistics.
    r = s.run([s.example("simple-sat.cnf")])
    box = [
        "c ========================================[ Problem Statistics ]===========================================",
        "c |                                                                                                       |",
        "c |  Number of variables:  %12d                                                                   |" % 5,
        "c |  Number of clauses:    %12d                                                                   |" % 4,
    ]
    s.check(r.lines[5:9] == box, "answers/report: problem box after the banner", r)
    head, tail = "c |  Parse time:           %12.2f s                                                                 |".split("%12.2f")
    s.check(re.fullmatch(re.escape(head) + r" *\d+\.\d\d" + re.escape(tail), r.lines[9]) is not None
            and len(r.lines[9]) == len(head) + 12 + len(tail), "answers/report: parse time line", r)
    s.check(has_stats(r.lines), "answers/report: statistics report", r)

    # After the report's own lines, one line per counter of each technique that is on, in the
    # order of the statistics table: none in the default run, every one that -config=best turns on
    # with it, and with threads the parallel search's too.
    counters = [l.split("\t") for l in subprocess.run([OPTION_TABLE, "--statistics"], capture_output=True, text=True,
                                                       check=True).stdout.splitlines()]
    line_of = lambda c: re.escape("c %-22s: " % c[2]) + r"\d+"  # noqa: E731
    best = [c for c in counters if c[3] == "1"]
    threaded = ("other-", "shared-", "winning-")
    php = s.example("php-4-3.cnf")
    for name, args, want in [("default", [], []), ("best", ["-config=best"], [line_of(c) for c in best]),
                             ("best without walks", ["-config=best", "-no-walk"],
                              [line_of(c) for c in best if not c[0].startswith("walk")]),
                             ("best with threads", ["-config=best", "-threads=2"],
                              [line_of(c) for c in counters if c[3] == "1" or c[0].startswith(threaded)])]:
        r = s.run(args + [php])
        lines = r.lines
        start = next((i for i, l in enumerate(lines) if l.startswith("c nb reduced Clauses")), None)
        end = next((i for i, l in enumerate(lines) if l.startswith("c CPU time")), None)
        got = lines[start + 1:end] if start is not None and end is not None else None
        s.check(got is not None and len(got) == len(want) and all(re.fullmatch(p, l) for p, l in zip(want, got)),
                "answers/report %s: the techniques' counters" % name, r)

    # Refuted while reading: no search, the simplification notice and the report.
    r = s.run([s.write("refuted.cnf", "1 0\n-1 0\n")])
    i = r.lines.index("Solved by simplification") if "Solved by simplification" in r.lines else -1
    s.check(i > 0 and r.lines[i - 1] == "c " + "=" * 105, "answers/refuted: notice after the rule", r)
    s.check(has_stats(r.lines) and "s UNSATISFIABLE" in r.lines[i:], "answers/refuted: report then status", r)
    s.check(not any("Search Statistics" in l for l in r.lines), "answers/refuted: no search", r)

    # -verb=0: no box, no report; banner, answer and the warnings on standard error remain.
    f = s.write("silent.cnf", "p cnf 9 3\n1 2 0\n-1 0\n3 0\n")
    r = s.run(["-verb=0", f])
    s.check(not any(l.startswith("c |") or l.startswith("c restarts") or l.startswith("c ====") for l in r.lines),
            "answers/verb=0: no box or report", r)
    s.check(r.status == 10 and r.status_lines() == ["s SATISFIABLE"], "answers/verb=0: answer", r)
    s.check("WARNING! DIMACS header mismatch: wrong number of variables.\n" in r.err, "answers/verb=0: warning kept", r)

    # -model: one 'v' line listing every variable in order, satisfying the formula.
    for name, f, args in [("simple", s.example("simple-sat.cnf"), []),
                          ("gzip", s.example("uf100-01.cnf.gz"), []),
                          ("no-pre", s.example("uf100-01.cnf.gz"), ["-no-pre"]),
                          ("elimination", s.write("chain.cnf", "p cnf 4 3\n1 2 0\n-2 3 0\n-3 4 0\n"), [])]:
        r = s.run(["-model"] + args + [f])
        text = gzip.decompress(open(f, "rb").read()).decode() if f.endswith(".gz") else open(f).read()
        nvars, clauses = parse_cnf(text)
        lits = model_of(r)
        s.check(lits is not None and complete_model(lits, nvars) and satisfies(lits, clauses),
                "answers/model %s: v line is a complete model" % name, r)
    r = s.run(["-model", s.write("empty2.cnf", "")])
    s.check("v  0" in r.lines, "answers/model: empty model line", r)
    r = s.run(["-model", s.example("php-4-3.cnf")])
    s.check(not any(l.startswith("v") for l in r.lines), "answers/model: no v line for UNSAT", r)

    # -no-pre leaves the formula as it was read: the written formula keeps every clause.
    chain = s.write("chain2.cnf", "p cnf 3 2\n1 2 0\n-1 3 0\n")
    for args, header in [([], "p cnf 0 0"), (["-no-pre"], "p cnf 3 2")]:
        out = s.path("chain.out")
        r = s.run(args + ["-dimacs=" + out, chain])
        s.check(r.status == 0 and (read_text(out) or "").split("\n")[0] == header,
                "answers/%s: simplified formula starts %r" % (args, header), r)


def group_results(s):
    """The result file for each outcome, and the result file that cannot be created or written."""
    sat_text = open(s.example("simple-sat.cnf")).read()
    nvars, clauses = parse_cnf(sat_text)
    cases = [
        ("satisfiable", s.example("simple-sat.cnf"), [], 10),
        ("satisfiable with -model", s.example("simple-sat.cnf"), ["-model"], 10),
        ("unsatisfiable", s.example("php-4-3.cnf"), [], 20),
        ("refuted while reading", s.write("units.cnf", "1 0\n-1 0\n"), [], 20),
        ("dimacs mode", s.example("simple-sat.cnf"), ["-dimacs=" + s.path("out.cnf")], 0),
    ]
    for name, f, args, status in cases:
        res = s.write("result.txt", "stale contents\n")
        r = s.run(args + [f, res])
        got = read_text(res)
        s.check(r.status == status, "results/%s: exit status" % name, r)
        s.check(not any(l.startswith("v") for l in r.lines), "results/%s: no v line with a result file" % name, r)
        if status == 10:
            head, body = got.split("\n", 1) if "\n" in got else (got, "")
            lits = [int(t) for t in body.split()]
            ok = (head == "SAT" and body.endswith(" 0\n") and body.count("\n") == 1 and lits[-1] == 0
                  and body == " ".join(map(str, lits[:-1])) + " 0\n"
                  and complete_model(lits[:-1], nvars) and satisfies(lits[:-1], clauses))
            s.check(ok, "results/%s: SAT, the model and 0" % name, got)
        elif status == 20:
            s.check(got == "UNSAT\n", "results/%s: UNSAT" % name, got)
        else:
            s.check(got == "", "results/%s: empty" % name, got)

    # A result file that cannot be created: a warning, and the run goes on unchanged.
    bad = os.path.join(s.tmp, "no-such-dir", "result.txt")
    r = s.run([s.example("simple-sat.cnf"), bad])
    s.check(r.status == 10 and r.status_lines() == ["s SATISFIABLE"], "results/unopenable: answer and status kept", r)
    s.check(r.err == "WARNING! Could not open result file: %s (No such file or directory)\n" % bad,
            "results/unopenable: one warning line", r)

    # A result file that cannot be written is a failure, not an answer.
    for name, f in [("satisfiable", s.example("simple-sat.cnf")), ("unsatisfiable", s.example("php-4-3.cnf")),
                    ("refuted while reading", s.write("units2.cnf", "1 0\n-1 0\n"))]:
        r = s.run([f, "/dev/full"])
        s.check(r.status == 1, "results/full device %s: status 1" % name, r)
        s.check("ERROR! Could not write result file: /dev/full\n" in r.err, "results/full device %s: message" % name, r)


def group_same_file(s):
    """An output file that is the input file, by any name or link, is refused before anything is
    written: status 1, a message naming it, the input's bytes unchanged."""
    # Unsatisfiable: a run that read its input clobbered would answer SAT. The simplified formula
    # and cubes are written after reading, for a formula that reading does not refute.
    formula = b"p cnf 1 2\n1 0\n-1 0\n"
    satisfiable = b"p cnf 3 2\n1 2 3 0\n-1 -2 0\n"
    outputs = [
        # kind, message's name for it, arguments given the output's path and the input's, formula
        ("result", "result file", lambda out, inp: [inp, out], formula),
        ("proof", "proof file", lambda out, inp: ["-certified", "-certified-output=" + out, inp], formula),
        ("binary proof", "proof file", lambda out, inp: ["-certified-binary", "-certified-output=" + out, inp], formula),
        ("proof file alone", "proof file", lambda out, inp: ["-certified-output=" + out, inp], formula),
        ("dimacs", "DIMACS output file", lambda out, inp: ["-dimacs=" + out, inp], satisfiable),
        ("cube file", "cube file", lambda out, inp: ["-cube-depth=1", "-cube-output=" + out, inp], satisfiable),
    ]
    # name, input file, output path, entries made in the case's directory (name -> a symbolic
    # link's target, None for a hard link, "/" for a directory), input on standard input; paths
    # relative to the case's directory.
    paths = [
        ("same name", "f.cnf", "f.cnf", {}, False),
        ("./", "f.cnf", "./f.cnf", {}, False),
        ("absolute and relative", "ABS/f.cnf", "f.cnf", {}, False),
        ("through a directory and back", "f.cnf", "sub/../f.cnf", {"sub": "/"}, False),
        ("symbolic link", "f.cnf", "link.cnf", {"link.cnf": "f.cnf"}, False),
        ("input through a symbolic link", "link.cnf", "f.cnf", {"link.cnf": "f.cnf"}, False),
        ("hard link", "f.cnf", "hard.cnf", {"hard.cnf": None}, False),
        ("gzip input", "f.cnf.gz", "f.cnf.gz", {}, False),
        ("standard input", "-", "f.cnf", {}, True),
    ]
    for (kind, what, argv, text), (pname, inp, out, links, on_stdin) in itertools.product(outputs, paths):
        name = "same_file/%s, %s" % (kind, pname)
        d = s.path("case")
        os.mkdir(d)
        data = gzip.compress(text, mtime=0) if inp.endswith(".gz") else text
        real = os.path.join(d, "f.cnf.gz" if inp.endswith(".gz") else "f.cnf")
        with open(real, "wb") as f:
            f.write(data)
        for link, target in links.items():
            if target is None:
                os.link(real, os.path.join(d, link))
            elif target == "/":
                os.mkdir(os.path.join(d, link))
            else:
                os.symlink(target, os.path.join(d, link))
        inp = inp.replace("ABS", d)
        stdin = open(real, "rb") if on_stdin else None
        try:
            r = s.run(["-q"] + argv(out, inp), cwd=d, stdin=stdin)
        finally:
            if stdin is not None:
                stdin.close()
        s.check(r.status == 1 and r.status_lines() == [], name + ": status 1, no answer", r)
        s.check(r.err == "ERROR! The %s \"%s\" is the input file.\n" % (what, out), name + ": message", r)
        s.check(open(real, "rb").read() == data, name + ": input unchanged", r)

    # Every output that is the input is named; a device is no input file to protect.
    d = s.path("case")
    os.mkdir(d)
    with open(os.path.join(d, "f.cnf"), "wb") as f:
        f.write(formula)
    r = s.run(["-q", "-certified", "-certified-output=f.cnf", "-dimacs=./f.cnf", "f.cnf", "f.cnf"], cwd=d)
    s.check(r.status == 1 and r.err == "ERROR! The result file \"f.cnf\" is the input file.\n"
            "ERROR! The proof file \"f.cnf\" is the input file.\n"
            "ERROR! The DIMACS output file \"./f.cnf\" is the input file.\n", "same_file/all at once: each named", r)
    r = s.run(["-q", "/dev/null", "/dev/null"])
    s.check(r.status == 10 and r.err == "", "same_file/devices: /dev/null in and out", r)
    # A copy of the input is another file: it is overwritten as any result file is.
    copy = os.path.join(d, "copy.cnf")
    shutil.copy(os.path.join(d, "f.cnf"), copy)
    r = s.run(["-q", "f.cnf", "copy.cnf"], cwd=d)
    s.check(r.status == 20 and read_text(copy) == "UNSAT\n", "same_file/a copy: written", r)

    # No output is created before the input is open: a missing input leaves the proof file be.
    proof = s.write("stale.drup", "stale\n")
    res = s.write("stale.txt", "stale\n")
    r = s.run(["-certified", "-certified-output=" + proof, os.path.join(s.tmp, "missing.cnf"), res])
    s.check(r.status == 1 and read_text(proof) == "stale\n" and read_text(res) == "stale\n",
            "same_file/missing input: outputs untouched", r)


def group_problem_line(s):
    """The problem line is "p cnf" and two non-negative counts on one line, or "p inccnf" alone:
    anything else there is a parse error with its line, status 3; the problem lines of every
    fixture, and unusual blanks, read as before."""
    counts = "PARSE ERROR! The problem line ends before its two counts (line %d)\n"
    after = "PARSE ERROR! Text after the two counts on the problem line (line %d)\n"
    negative = "PARSE ERROR! Negative count on the problem line (line %d)\n"
    after_inccnf = "PARSE ERROR! Text after \"p inccnf\" on the problem line (line %d)\n"
    malformed = [
        # name, input, message on standard error
        ("no counts", "p cnf\n1 2 0\n-1 0\n", counts % 1),
        ("one count", "p cnf 2\n1 2 0\n-2 0\n", counts % 1),
        ("one count, blanks after it", "c x\np cnf 2 \t\r\n1 2 0\n-2 0\n", counts % 2),
        ("counts on lines of their own", "p cnf 1\n2\n-1 0\n1 0\n", counts % 1),
        ("no counts before an empty clause", "p cnf\n0\n", counts % 1),
        ("third count", "p cnf 1 2 5\n-1 0\n1 0\n", after % 1),
        ("third count 0", "p cnf 1 2 0\n-1 0\n1 0\n", after % 1),
        ("a clause on the problem line", "p cnf 1 2 -1 0\n1 0\n", after % 1),
        ("comment on the problem line", "p cnf 1 2 c the counts\n-1 0\n1 0\n", after % 1),
        ("text after a carriage return", "p cnf 1 2\r-1 0\n1 0\n", after % 1),
        ("letter after the counts", "p cnf 1 2x\n-1 0\n1 0\n", after % 1),
        ("negative counts", "p cnf -1 -1\n1 0\n", negative % 1),
        ("negative clause count", "p cnf 1 -2\n-1 0\n1 0\n", negative % 1),
        ("negative zero", "p cnf -0 0\n", negative % 1),
        ("signed count", "p cnf +1 2\n-1 0\n1 0\n", "PARSE ERROR! Unexpected char: + (line 1)\n"),
        ("count against the word", "p cnf1 2\n-1 0\n1 0\n", "PARSE ERROR! Unexpected char: 1 (line 1)\n"),
        ("malformed later problem line", "p cnf 2 1\n1 2 0\np cnf 2\n-2 0\n", counts % 3),
        ("count after p inccnf", "p inccnf 3\n-1 0\n1 0\n", after_inccnf % 1),
        ("cube after p inccnf", "c cubes\np inccnf\ta 1 0\n-1 0\n", after_inccnf % 2),
        ("comment after p inccnf", "p inccnf c made by hand\n-1 0\n1 0\n", after_inccnf % 1),
    ]
    for name, text, msg in malformed:
        for how in ("file", "gzip file", "stdin"):
            what = "problem_line/%s (%s)" % (name, how)
            if how == "stdin":
                r = s.run(["-model"], stdin_data=text.encode())
            else:
                data = gzip.compress(text.encode(), mtime=0) if how == "gzip file" else text.encode()
                r = s.run(["-model", s.write("bad.cnf", data)])
            s.check(r.status == 3 and r.status_lines() == [] and not any(l.startswith("v") for l in r.lines),
                    what + ": status 3, no answer", r)
            s.check(r.err == msg, what + ": message", r)

    # Well formed, however the line is spaced: the answer of the plain formula.
    sat, unsat = "1 -2 0\n2 0\n", "1 0\n-1 2 0\n-2 0\n"
    well_formed = [
        ("tabs and spaces", "p cnf\t 2 \t2\n", sat, 10),
        ("trailing blanks", "p cnf 2 2 \t\v\f\n", sat, 10),
        ("carriage return", "p cnf 2 3\r\n", unsat, 20),
        ("carriage returns everywhere", "p cnf 2 3\r\n", unsat.replace("\n", "\r\n"), 20),
        ("leading zeros", "p cnf 002 03\n", unsat, 20),
        ("after comments and empty lines", "c a\n\nc b\n  p cnf 2 2\n", sat, 10),
        ("p inccnf with blanks", "p inccnf \t\r\n", sat + "a -1 0\n", 20),
    ]
    for name, line, body, status in well_formed:
        r = s.run(["-q", s.write("ok.cnf", line + body)])
        s.check(r.status == status and r.err == "", "problem_line/well formed %s: answer %d" % (name, status), r)
    r = s.run(["-q", s.write("end.cnf", "p cnf 0 0")])
    s.check(r.status == 10 and r.err == "", "problem_line/well formed, ending the input: read", r)

    # Every formula the repository ships reads: its answer, a model that satisfies it.
    here = os.path.dirname(os.path.abspath(__file__))
    shipped = [s.example(n) for n in sorted(os.listdir(s.examples)) if re.search(r"\.cnf(\.gz)?$", n)]
    for d in (os.path.join(here, "..", "fixtures"), os.path.join(here, "..", "fuzz", "fixtures")):
        shipped += [os.path.join(d, n) for n in sorted(os.listdir(d)) if n.endswith(".cnf")]
    for f in shipped:
        raw = open(f, "rb").read()
        text = (gzip.decompress(raw) if f.endswith(".gz") else raw).decode()
        nvars, clauses = parse_cnf(text)
        r = s.run(["-q", "-model", f])
        lits = model_of(r)
        ok = r.status == 20 or (r.status == 10 and lits is not None and satisfies(lits, clauses))
        s.check(ok and "PARSE ERROR" not in r.out + r.err, "problem_line/shipped %s: read and answered"
                % os.path.relpath(f, os.path.join(here, "..", "..")), r)


def group_input(s):
    """Standard input and files, plain and compressed; unopenable and unreadable input."""
    php_text = open(s.example("php-4-3.cnf")).read()
    uf_text = gzip.decompress(open(s.example("uf100-01.cnf.gz"), "rb").read()).decode()
    encoders = [("plain", lambda b: b), ("gzip", lambda b: gzip.compress(b, mtime=0)),
                ("xz", lzma.compress), ("bzip2", bz2.compress)]
    for text, status, line in [(php_text, 20, "s UNSATISFIABLE"), (uf_text, 10, "s SATISFIABLE")]:
        for name, enc in encoders:
            data = enc(text.encode())
            r = s.run(["-verb=0"], stdin_data=data)
            s.check(r.status == status and r.status_lines() == [line], "input/stdin %s: answer" % name, r)
            s.check("Reading from standard input... Use '--help' for help." in r.lines, "input/stdin %s: notice" % name, r)
            f = s.write("formula." + name, data)
            r = s.run(["-verb=0", f])
            s.check(r.status == status and r.status_lines() == [line], "input/file %s: answer" % name, r)

    # Several compressed streams one after another are one input: the second half refutes.
    nv, cls = pigeonhole(4)
    first, second = cnf_text(nv, cls[:4]), cnf_text(0, cls[4:], header=False)
    for name, enc in encoders[1:]:
        data = enc(first.encode()) + enc(second.encode())
        r = s.run(["-verb=0"], stdin_data=data)
        s.check(r.status == 20, "input/concatenated %s streams: both read" % name, r)

    # A formula of several megabytes crosses many buffer refills in every decoder; two final units
    # refute it, so that only reading takes time.
    rng = random.Random(7)
    big_clauses = [[v * rng.choice([1, -1]) for v in rng.sample(range(1, 20001), 3)] for _ in range(200000)]
    big = (cnf_text(20000, big_clauses + [[1], [-1]])).encode()
    sizes = "c |  Number of variables:  %12d" % 20000, "c |  Number of clauses:    %12d" % 200000
    for name, enc in encoders:
        r = s.run([], stdin_data=enc(big))
        s.check(r.status == 20 and any(l.startswith(sizes[0]) for l in r.lines)
                and any(l.startswith(sizes[1]) for l in r.lines), "input/large %s: every clause read" % name, r)

    # Input that cannot be opened.
    missing = os.path.join(s.tmp, "missing.cnf")
    r = s.run([missing])
    s.check(r.status == 1 and "ERROR! Could not open file: %s" % missing in r.lines, "input/missing file", r)
    r = s.run([], preexec_fn=lambda: os.close(0))
    s.check(r.status == 1 and "ERROR! Could not open file: <stdin>" in r.lines, "input/closed stdin", r)

    # Input that cannot be read to its end is never answered.
    gz = gzip.compress(php_text.encode(), mtime=0)
    xz = lzma.compress(php_text.encode())
    bz = bz2.compress(php_text.encode())
    corrupt_xz = bytearray(xz)
    corrupt_xz[len(xz) // 2] ^= 0xFF
    corrupt_bz = bytearray(bz)
    corrupt_bz[len(bz) // 2] ^= 0xFF
    unreadable = [
        ("truncated gzip", gz[: len(gz) // 2], None),
        ("truncated xz", xz[: len(xz) // 2], "xz data is truncated"),
        ("truncated bzip2", bz[: len(bz) // 2], "bzip2 data is truncated"),
        ("corrupt xz", bytes(corrupt_xz), None),
        ("corrupt bzip2", bytes(corrupt_bz), "bzip2 data is corrupt"),
        ("xz with trailing garbage", xz + b"1 0\n", None),
        ("bzip2 with trailing garbage", bz + b"1 0\n", "not in the bzip2 format"),
    ]
    for name, data, reason in unreadable:
        for how in ("stdin", "file"):
            r = s.run([s.write("bad.bin", data)]) if how == "file" else s.run([], stdin_data=data)
            s.check(r.status == 1 and r.status_lines() == [], "input/%s via %s: no answer, status 1" % (name, how), r)
            want = "ERROR! Could not read input: " + (reason or "")
            s.check(r.err.startswith(want) and r.err.count("\n") == 1, "input/%s via %s: message" % (name, how), r)
    r = s.run([s.tmp])
    s.check(r.status == 1 and r.err == "ERROR! Could not read input: Is a directory\n", "input/directory", r)

    # Malformed DIMACS: exact message on its stream, status 3, no answer. Every message names the
    # line; the end of the input is named, never printed as a byte.
    errors = [
        ("letter in a clause", "p cnf 2 1\n1 x 0\n", "err", "PARSE ERROR! Unexpected char: x (line 2)\n"),
        ("comment inside a clause", "p cnf 2 1\n1 c 2 0\n", "err", "PARSE ERROR! Unexpected char: c (line 2)\n"),
        ("percent line", "p cnf 2 1\n1 2 0\n%\n0\n", "err", "PARSE ERROR! Unexpected char: % (line 3)\n"),
        ("unterminated clause", "p cnf 2 1\n1 2", "err",
         "PARSE ERROR! Unexpected char: end of input inside a clause (line 2)\n"),
        ("unterminated clause, final newline", "p cnf 2 1\n1\n2\n", "err",
         "PARSE ERROR! Unexpected char: end of input inside a clause (line 3)\n"),
        ("unterminated problem line", "c a\np cnf 2", "err",
         "PARSE ERROR! Unexpected char: end of input inside the problem line (line 2)\n"),
        ("header count not a number", "p cnf x 1\n", "err", "PARSE ERROR! Unexpected char: x (line 1)\n"),
        ("two spaces in the header", "p  cnf 2 1\n1 2 0\n", "out", "PARSE ERROR! Unexpected char:   (line 1)\n"),
        ("not cnf", "c a\nc b\np dnf 2 1\n1 2 0\n", "out", "PARSE ERROR! Unexpected char: d (line 3)\n"),
        ("literal beyond 32 bits", "p cnf 2 1\n1 4294967298 0\n", "err", "PARSE ERROR! Number out of range. (line 2)\n"),
        ("header beyond 32 bits", "p cnf 4294967296 1\n1 0\n", "err", "PARSE ERROR! Number out of range. (line 1)\n"),
        ("error after a long input", "p cnf 3 100001\n" + "1 2 3 0\n" * 100000 + "1 x 0\n", "err",
         "PARSE ERROR! Unexpected char: x (line 100002)\n"),
        # Bytes outside printable ASCII are shown as \xNN, a NUL as any other.
        ("NUL byte", b"p cnf 2 1\n1 \x00 2 0\n", "err", "PARSE ERROR! Unexpected char: \\x00 (line 2)\n"),
        ("byte-order mark", b"\xef\xbb\xbfp cnf 1 1\n1 0\n", "err", "PARSE ERROR! Unexpected char: \\xef (line 1)\n"),
        ("high byte", b"p cnf 1 1\n\x89 0\n", "err", "PARSE ERROR! Unexpected char: \\x89 (line 2)\n"),
        ("DEL", b"c\np cnf 1 1\n1 \x7f0\n", "err", "PARSE ERROR! Unexpected char: \\x7f (line 3)\n"),
        ("control byte in the header", b"p\x01cnf 1 1\n1 0\n", "out", "PARSE ERROR! Unexpected char: \\x01 (line 1)\n"),
        ("tab in the header", b"p\tcnf 1 1\n1 0\n", "out", "PARSE ERROR! Unexpected char: \\x09 (line 1)\n"),
    ]
    for name, text, stream, msg in errors:
        p = subprocess.run([s.trevium, s.write("bad.cnf", text)], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=RUN_TIMEOUT)
        out = p.stdout.decode(errors="surrogateescape")
        err = p.stderr.decode(errors="surrogateescape")
        r = Result(p.returncode, out, err)
        s.check(r.status == 3 and r.status_lines() == [], "input/dimacs %s: status 3, no answer" % name, r)
        if stream == "err":
            s.check(err == msg, "input/dimacs %s: message on stderr" % name, r)
        else:
            s.check(out.endswith("\n" + msg) and err == "", "input/dimacs %s: message on stdout" % name, r)

    # Hostile input: memory stays in proportion to the input. Each run has an address-space limit
    # (not under the sanitizers, which reserve terabytes of shadow memory), so that a regression
    # fails here instead of exhausting the machine.
    def limited():
        if not s.sanitized:
            import resource
            resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

    far = "PARSE ERROR! Variable out of range: %d, far beyond %s (line %d)\n"
    hostile = [
        ("huge index", "1000000000 0\n", 3, far % (1000000000, "what the input can use", 1)),
        ("huge negative index", "-1000000000 0\n", 3, far % (-1000000000, "what the input can use", 1)),
        ("huge index with a header", "p cnf 1 1\n1000000000 0\n", 3,
         far % (1000000000, "the 1 variables of the header", 2)),
        ("huge index after small ones", "p cnf 3 2\n1 2 3 0\n3 -2000000 0\n", 3,
         far % (-2000000, "the 3 variables of the header", 3)),
        ("index beyond every limit", "p cnf 1 1\n2147483647 0\n", 3,
         "PARSE ERROR! Variable out of range: 2147483647 (line 2)\n"),
        ("huge declared counts", "p cnf 2147483647 2147483647\n1 0\n", 10, None),
    ]
    # The reader is the same in every configuration, but what follows it is not.
    configurations = [[], ["-config=best"], ["-xor", "-equiv", "-probe", "-gates", "-inprocess"]]
    for (name, text, status, msg), config in itertools.product(hostile, configurations):
        what = "input/hostile %s%s" % (name, "".join(" " + a for a in config))
        p = subprocess.run([s.trevium, "-verb=0"] + config + [s.write("hostile.cnf", text)], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=RUN_TIMEOUT, preexec_fn=limited)
        r = Result(p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"))
        s.check(r.status == status, "%s: status %d" % (what, status), r)
        if msg is not None:
            s.check(r.err == msg and r.status_lines() == [], "%s: message" % what, r)

    # Header mismatches are warnings; the formula is still solved.
    vars_w = "WARNING! DIMACS header mismatch: wrong number of variables.\n"
    cls_w = "WARNING! DIMACS header mismatch: wrong number of clauses.\n"
    warnings = [
        ("fewer variables than declared", "p cnf 10 2\n1 -8 0\n2 0\n", vars_w, 10),
        ("more clauses than declared", "p cnf 2 1\n1 0\n2 0\n", cls_w, 10),
        ("both", "p cnf 3 5\n1 0\n", vars_w + cls_w, 10),
        ("no header", "1 2 0\n-1 0\n", vars_w + cls_w, 10),
        ("only comments", "c nothing\nc here\n", "", 10),
        ("exact header", "p cnf 2 2\n1 2 0\n-1 0\n", "", 10),
        ("huge declared count", "p cnf 2147483647 1\n1 0\n", vars_w, 10),
    ]
    for name, text, want, status in warnings:
        r = s.run(["-verb=0", s.write("warn.cnf", text)])
        s.check(r.status == status and r.err == want, "input/header %s" % name, r)


OPTION_TABLE = None


def option_table():
    """Every option as the program's table declares it (the option_table tool), in registration order."""
    rows = []
    for line in subprocess.run([OPTION_TABLE], capture_output=True, text=True, check=True).stdout.splitlines():
        f = line.split("\t")
        rows.append({"name": f[0], "group": f[1], "kind": f[2], "default": f[3], "low": f[4], "low_included": f[5] == "1",
                     "high": f[6], "high_included": f[7] == "1", "added": f[8] == "1",
                     "help": f[9].replace("\\n", "\n").replace("\\t", "\t")})
    return rows


def expected_help(program, verbose):
    """The help listing as documented: groups by category, then by type, options in listing order."""
    imax, imin = 2147483647, -2147483648
    inf = float("inf")
    groups = [
        ("CORE", [
            [("mcv", "bool", True, "enable MCV variables selection"),
             ("rnd-init", "bool", False, "Randomize the initial activity"),
             ("incremental", "bool", False, "Use incremental SAT solving")],
            [("rnd-seed", "double", 91648253, (0, False, inf, False), "Used by the random variable selection"),
             ("rnd-freq", "double", 0, (0, True, 1, True),
              "The frequency with which the decision heuristic tries to choose a random variable"),
             ("cla-decay", "double", 0.999, (0, False, 1, False), "The clause activity decay factor"),
             ("var-decay", "double", 0.8, (0, False, 1, False), "The variable activity decay factor"),
             ("gc-frac", "double", 0.2, (0, False, inf, False),
              "The fraction of wasted memory allowed before a garbage collection is triggered")],
            [("mdm", "int", 0, (0, imax), "MDM rounds"),
             ("phase-saving", "int", 2, (0, 2), "Controls the level of phase saving (0=none, 1=limited, 2=full)"),
             ("ccmin-mode", "int", 2, (0, 2), "Controls conflict clause minimization (0=none, 1=basic, 2=deep)"),
             ("mdm-freq", "int", 100000, (1, imax), "MDM execution frequency"),
             ("mdm-div", "int", 0, (0, imax), "MDM frequency dividor"),
             ("mdm-inc", "int", 1, (0, imax), "MDM dividor increment")],
        ]),
        ("CORE -- CERTIFIED UNSAT", [
            [("certified", "bool", False, "Certified UNSAT using DRUP format")],
            [("certified-output", "string", "Certified UNSAT output file")],
        ]),
        ("CORE -- MINIMIZE", [
            [("minSizeMinimizingClause", "int", 30, (3, imax), "The min size required to minimize clause"),
             ("minLBDMinimizingClause", "int", 6, (3, imax), "The min LBD required to minimize clause")],
        ]),
        ("CORE -- REDUCE", [
            [("incReduceDB", "int", 300, (0, imax), "Increment for reduce DB"),
             ("firstReduceDB", "int", 2000, (0, imax), "The number of conflicts before the first reduce DB"),
             ("specialIncReduceDB", "int", 1000, (0, imax), "Special increment for reduce DB"),
             ("minLBDFrozenClause", "int", 30, (0, imax),
              "Protect clauses if their LBD decrease and is lower than (for one turn)")],
        ]),
        ("CORE -- RESTART", [
            [("R", "double", 1.4, (1, False, 5, False), "The constant used to block restart"),
             ("K", "double", 0.8, (0, False, 1, False), "The constant used to force restart")],
            [("szLBDQueue", "int", 50, (10, imax), "The size of moving average for LBD (restarts)"),
             ("szTrailQueue", "int", 5000, (10, imax), "The size of moving average for trail (block restarts)")],
        ]),
        ("MAIN", [
            [("pre", "bool", True, "Completely turn on/off any preprocessing."),
             ("model", "bool", False, "show model.")],
            [("vv", "int", 10000, (1, imax), "Verbosity every vv conflicts"),
             ("verb", "int", 1, (0, 2), "Verbosity level (0=silent, 1=some, 2=more)."),
             ("cpu-lim", "int", imax, (0, imax), "Limit on CPU time allowed in seconds.\n"),
             ("mem-lim", "int", imax, (0, imax), "Limit on memory usage in megabytes.\n")],
            [("dimacs", "string", "If given, stop after preprocessing and write the result to this file.")],
        ]),
        ("SIMP", [
            [("asymm", "bool", False, "Shrink clauses by asymmetric branching."),
             ("rcheck", "bool", False, "Check if a clause is already implied. (costly)"),
             ("elim", "bool", True, "Perform variable elimination.")],
            [("simp-gc-frac", "double", 0.5, (0, False, inf, False),
              "The fraction of wasted memory allowed before a garbage collection is triggered during simplification.")],
            [("cl-lim", "int", 20, (-1, imax),
              "Variables are not eliminated if it produces a resolvent with a length above this limit. -1 means no limit"),
             ("sub-lim", "int", 1000, (-1, imax),
              "Do not check if subsumption against a clause larger than this. -1 means no limit."),
             ("grow", "int", 0, (imin, imax), "Allow a variable elimination step to grow by a number of clauses.")],
        ]),
    ]

    # The listing sorts by category and type only, and its sort is unstable: within a type group the
    # order is the one the sort leaves. It is computed here by the same sort from the order of
    # registration of these options (the simplifier's, the core's, then the program's).
    registered = ("asymm rcheck elim grow cl-lim sub-lim simp-gc-frac incremental K R szLBDQueue szTrailQueue "
                  "firstReduceDB incReduceDB specialIncReduceDB minLBDFrozenClause minSizeMinimizingClause "
                  "minLBDMinimizingClause var-decay cla-decay rnd-freq rnd-seed ccmin-mode phase-saving rnd-init gc-frac "
                  "certified certified-output mdm mdm-freq mdm-div mdm-inc mcv "
                  "verb model vv pre dimacs cpu-lim mem-lim").split()
    declared = {o[0]: (category, o) for category, types in groups for opts in types for o in opts}
    type_name = {"bool": "<bool>", "int": "<int32>", "int64": "<int64>", "double": "<double>", "string": "<string>"}
    key = {n: (declared[n][0].encode(), type_name[declared[n][1][1]].encode()) for n in registered}

    def unstable_sort(a):
        lt = lambda x, y: key[x] < key[y]
        if len(a) <= 15:
            for i in range(len(a) - 1):
                best = i
                for j in range(i + 1, len(a)):
                    if lt(a[j], a[best]):
                        best = j
                a[i], a[best] = a[best], a[i]
            return a
        pivot, i, j = a[len(a) // 2], -1, len(a)
        while True:
            i += 1
            while lt(a[i], pivot):
                i += 1
            j -= 1
            while lt(pivot, a[j]):
                j -= 1
            if i >= j:
                break
            a[i], a[j] = a[j], a[i]
        return unstable_sort(a[:i]) + unstable_sort(a[i:])

    listed = unstable_sort(list(registered))
    groups = [(category, [sorted(opts, key=lambda o: listed.index(o[0])) for opts in types]) for category, types in groups]

    # The options added beyond these follow them in their group and type, in the table's order;
    # a group of added options alone stands in the groups' alphabetical place.
    kind_order = ["bool", "double", "int", "int64", "string"]
    by_group = {category: {t[0][1] if t[0][1] != "int" else "int": t for t in types} for category, types in groups}
    for o in option_table():
        if not o["added"]:
            continue
        name, kind, num = o["name"], o["kind"], (lambda f: float(o[f]))
        if kind == "Bool":
            entry = (name, "bool", o["default"] != "0", o["help"])
        elif kind == "Int":
            entry = (name, "int", int(num("default")), (int(num("low")), int(num("high"))), o["help"])
        elif kind == "Int64":
            top = 2 ** 63 - 1 if num("high") >= 2 ** 63 - 1 else int(num("high"))
            entry = (name, "int64", int(num("default")), (int(num("low")), top), o["help"])
        elif kind == "Double":
            entry = (name, "double", num("default"), (num("low"), o["low_included"], num("high"), o["high_included"]), o["help"])
        else:
            entry = (name, "string", o["help"])
        by_group.setdefault(o["group"], {}).setdefault(entry[1], []).append(entry)
    groups = [(category, [by_group[category][k] for k in sorted(by_group[category], key=lambda k: type_name[k])])
              for category in sorted(by_group, key=lambda c: c.encode())]

    def line(opt):
        name, kind = opt[0], opt[1]
        if kind == "bool":
            text = "  -%s, -no-%s" % (name, name) + " " * (32 - 2 * len(name)) + " " + \
                   "(default: %s)\n" % ("on" if opt[2] else "off")
        elif kind in ("int", "int64"):
            lo, hi = opt[3]
            top, bottom = (imax, imin) if kind == "int" else (2 ** 63 - 1, -2 ** 63)
            text = "  -%-12s = %-8s [" % (name, type_name[kind]) + ("imin" if lo == bottom else "%4d" % lo) + " .. " + \
                   ("imax" if hi == top else "%4d" % hi) + "] (default: %d)\n" % opt[2]
        elif kind == "double":
            lo, lo_inc, hi, hi_inc = opt[3]
            text = "  -%-12s = %-8s %s%4.2g .. %4.2g%s (default: %g)\n" % (
                name, "<double>", "[" if lo_inc else "(", lo, hi, "]" if hi_inc else ")", opt[2])
        else:
            text = "  -%-10s = %8s\n" % (name, "<string>")
        if verbose:
            text += "\n        %s\n\n" % opt[-1]
        return text

    out = "c USAGE: %s [options] <input-file> <result-output-file>\n\n  where input may be either in plain or gzipped DIMACS.\n" % program
    for category, types in groups:
        out += "\n%s OPTIONS:\n\n" % category
        for k, opts in enumerate(types):
            if k > 0:
                out += "\n"
            out += "".join(line(o) for o in opts)
    out += "\nHELP OPTIONS:\n\n  --help        Print help message.\n  --help-verb   Print verbose help message.\n"
    out += ("  -h            The same as --help.\n"
            "  --version     Print the version and the build, then exit.\n"
            "  --NAME=VALUE  The same as -NAME=VALUE.\n"
            "  -             As the input file: read standard input.\n"
            "\nCONFIGURATIONS:\n\n"
            "  -config=best     The fastest answers: every technique on. Recommended.\n"
            "  -config=default  The reference search, without the techniques of best (the default).\n\n")
    return out


def group_options(s):
    """Option errors and the help listing."""
    errors = [
        ("-verb=3", "ERROR! value <3> is too large for option \"verb\".\n"),
        ("-verb=-1", "ERROR! value <-1> is too small for option \"verb\".\n"),
        ("-vv=0", "ERROR! value <0> is too small for option \"vv\".\n"),
        ("-cpu-lim=4294967296", "ERROR! value <4294967296> is too large for option \"cpu-lim\".\n"),
        ("-mem-lim=-1", "ERROR! value <-1> is too small for option \"mem-lim\".\n"),
        ("-K=1", "ERROR! value <1> is too large for option \"K\".\n"),
        ("-K=nan", "ERROR! value <nan> is not a number for option \"K\".\n"),
        ("-cl-lim=-2", "ERROR! value <-2> is too small for option \"cl-lim\".\n"),
        ("-simp-gc-frac=0", "ERROR! value <0> is too small for option \"simp-gc-frac\".\n"),
        ("-verb", "ERROR! Unknown flag \"verb\". Use '--help' for help.\n"),
        ("--verb=3", "ERROR! value <3> is too large for option \"verb\".\n"),
        ("--nope=1", "ERROR! Unknown flag \"-nope=1\". Use '--help' for help.\n"),
        # Values are numbers from the first character to the last.
        ("-cpu-lim=abc", "ERROR! value <abc> is not an integer for option \"cpu-lim\".\n"),
        ("-cpu-lim=1.5", "ERROR! value <1.5> is not an integer for option \"cpu-lim\".\n"),
        ("-verb=12x", "ERROR! value <12x> is not an integer for option \"verb\".\n"),
        ("-verb=", "ERROR! value <> is not an integer for option \"verb\".\n"),
        ("--mem-lim= 5", "ERROR! value < 5> is not an integer for option \"mem-lim\".\n"),
        ("-rnd-freq=x", "ERROR! value <x> is not a number for option \"rnd-freq\".\n"),
        ("-K=", "ERROR! value <> is not a number for option \"K\".\n"),
        ("-var-decay=0.5.", "ERROR! value <0.5.> is not a number for option \"var-decay\".\n"),
        ("-pre=0", "ERROR! Unknown flag \"pre=0\". Use '--help' for help.\n"),
        ("-unknown", "ERROR! Unknown flag \"unknown\". Use '--help' for help.\n"),
        ("-config=fast", "ERROR! Unknown configuration \"fast\" (known: default, best).\n"),
        ("-config=", "ERROR! Unknown configuration \"\" (known: default, best).\n"),
    ]
    for arg, msg in errors:
        r = s.run([arg, s.example("simple-sat.cnf")])
        s.check(r.status == 1 and r.err == msg, "options/%s: status 1 and message" % arg, r)
        s.check(r.lines == BANNER + [""], "options/%s: nothing after the banner" % arg, r)

    # A configuration switches techniques on; an option given explicitly keeps its value, in any form.
    # The stable mode announces itself in the progress lines.
    for args, modes in [(["-config=best"], True), (["-config=best", "-no-modes"], False),
                        (["-no-modes", "-config=best"], False), (["-config=default"], False),
                        (["-config=default", "-modes"], True)]:
        r = s.run(args + ["-mode-init=30", "-model", s.example("uf100-01.cnf.gz")])
        announced = any(l.startswith("c | stable  mode from conflict") for l in r.lines)
        m = model_of(r)
        s.check(r.status == 10 and m is not None and announced == modes,
                "options/%s: SAT, stable mode %s" % (" ".join(args), "announced" if modes else "never entered"), r)

    # Which configuration to use: the verbose listing gives each value of -config and what it is for,
    # and a run at -verb=1 or more names a configuration other than the default in its header.
    r = s.run(["--help-verb"])
    config_help = r.err.split("  -config", 1)[-1].split("\n\n")[1] if "  -config" in r.err else ""
    s.check(re.search(r"\bbest\b[^.]*fastest answers", config_help) and re.search(r"\bdefault\b[^.]*reference search", config_help),
            "options/--help-verb: the values of -config and what each is for", config_help)
    named = "c |  Configuration:        %12s" % "best" + " " * 67 + "|"
    for args, want in [([], None), (["-config=default"], None), (["-config=best"], named),
                       (["-config=best", "-verb=2"], named), (["-config=best", "-verb=0"], None)]:
        r = s.run(args + [s.example("simple-sat.cnf")])
        box = r.lines[5:7] == ["c " + "=" * 40 + "[ Problem Statistics ]" + "=" * 43, "c |" + " " * 103 + "|"]
        lines = [l for l in r.lines if "Configuration:" in l]
        s.check(r.status == 10 and lines == ([want] if want else []) and (want is None or (box and r.lines[7] == want)),
                "options/%s: configuration %s" % (" ".join(args) or "defaults", "named in the header" if want else "not named"), r)

    for arg, verbose in [("--help", False), ("-h", False), ("--help-verb", True), ("--help-verbose", True)]:
        r = s.run([arg])
        s.check(r.status == 0 and r.lines == BANNER + [""], "options/%s: status 0, banner only" % arg, r)
        want = expected_help(s.trevium, verbose)
        if not s.check(r.err == want, "options/%s: listing" % arg):
            got, exp = r.err.split("\n"), want.split("\n")
            k = next((i for i in range(min(len(got), len(exp))) if got[i] != exp[i]), min(len(got), len(exp)))
            s.failed[-1] += "\nfirst difference at line %d:\n  got  %r\n  want %r" % (
                k + 1, got[k] if k < len(got) else None, exp[k] if k < len(exp) else None)


def group_everyday(s):
    """--version, -q, '-' for standard input, --NAME=VALUE, and a third file name refused."""
    sat, unsat = s.example("simple-sat.cnf"), s.example("php-4-3.cnf")
    sat_text = open(sat).read()
    nvars, clauses = parse_cnf(sat_text)

    for args in (["--version"], ["--version", sat], ["-verb=9", "--version"]):
        r = s.run(args)
        s.check(r.status == 0 and re.fullmatch(r"trevium 3\.0\nbuild: [^\n]+\n", r.out) is not None and r.err == "",
                "everyday/%s: version and build only, status 0" % " ".join(args), r)

    # -q: standard output is exactly the status line and, with -model, the model. The best
    # configuration announces its mode switches and simplification rounds at -verb=1 and more.
    refuted = s.write("refuted.cnf", "1 0\n-1 0\n")
    warned = s.write("warned.cnf", "p cnf 9 2\n1 2 0\n-1 0\n")
    uf = s.write("uf100.cnf", gzip.decompress(open(s.example("uf100-01.cnf.gz"), "rb").read()))
    r200 = s.write("r200.cnf", cnf_text(*random_3sat(5, 200, 5.0)))
    best = ["-config=best", "-mode-init=30", "-inprocess-int=50", "-rephase-int=50"]
    cases = [
        # name, arguments, standard input, exit status, status line, model expected
        ("sat", ["-q", sat], None, 10, "s SATISFIABLE", False),
        ("sat with model", ["-q", "-model", sat], None, 10, "s SATISFIABLE", True),
        ("model before -q", ["-model", "-verb=2", "-q", sat], None, 10, "s SATISFIABLE", True),
        ("unsat", ["-q", "-model", unsat], None, 20, "s UNSATISFIABLE", False),
        ("refuted while reading", ["-q", refuted], None, 20, "s UNSATISFIABLE", False),
        ("standard input", ["-q", "-model"], sat_text.encode(), 10, "s SATISFIABLE", True),
        ("no preprocessing", ["-q", "-model", "-no-pre", sat], None, 10, "s SATISFIABLE", True),
        ("header warning", ["-q", warned], None, 10, "s SATISFIABLE", False),
        ("best configuration", ["-q", "-model"] + best + [uf], None, 10, "s SATISFIABLE", True),
        ("best configuration, verb=2", ["-q", "-verb=2", "-vv=1", "-model"] + best + [uf], None, 10, "s SATISFIABLE", True),
        ("best configuration unsat", ["-q", "-verb=2", "-vv=1"] + best + [r200], None, 20, "s UNSATISFIABLE", False),
        ("incremental", ["-q", "-incremental", "-model", uf], None, 10, "s SATISFIABLE", True),
        ("multiple decisions", ["-q", "-mdm=3", "-mdm-freq=20", "-verb=2", "-model", uf], None, 10, "s SATISFIABLE", True),
    ]
    for name, args, data, status, line, with_model in cases:
        r = s.run(args, stdin_data=data)
        want = [line] + (["v"] if with_model else [])
        got = ["v" if l.startswith("v ") else l for l in r.out.split("\n")]
        s.check(r.status == status and got == want + [""], "everyday/-q %s: only %r" % (name, want), r)
        if with_model:
            nv, cls = parse_cnf(data.decode() if data else open(args[-1]).read())
            lits = model_of(r)
            s.check(lits is not None and complete_model(lits, nv) and satisfies(lits, cls),
                    "everyday/-q %s: the model satisfies the formula" % name, r)
    # Without -q the same best-configuration runs do print what -q silences.
    r = s.run(best + [uf])
    s.check(r.status == 10 and any(l.startswith("c | stable  mode from conflict") for l in r.lines),
            "everyday/-config=best without -q: mode switches printed", r)
    r = s.run(["-q", warned])
    s.check(r.err == "WARNING! DIMACS header mismatch: wrong number of variables.\n",
            "everyday/-q: warnings stay on standard error", r)
    r = s.run(["-q", "-no-q", sat])
    s.check(r.lines[:5] == BANNER, "everyday/-no-q after -q: the banner is back", r)
    res = s.path("res.txt")
    r = s.run(["-q", sat, res])
    s.check(r.status == 10 and r.out == "s SATISFIABLE\n" and (read_text(res) or "").startswith("SAT\n"),
            "everyday/-q with a result file", r)
    out = s.path("q.cnf")
    r = s.run(["-q", "-dimacs=" + out, sat])
    s.check(r.status == 0 and r.out == "" and (read_text(out) or "").startswith("p cnf"), "everyday/-q -dimacs: silent", r)
    r = s.run(["-q", "-verb=7", sat])
    s.check(r.status == 1 and r.out == "" and "too large" in r.err, "everyday/-q: option errors still reported", r)

    # '-' is standard input, as the only argument or before a result file; no notice is printed.
    for name, args in [("alone", ["-"]), ("with a result file", ["-", s.path("res.txt")]), ("with options", ["-verb=0", "-"])]:
        r = s.run(args, stdin_data=open(unsat, "rb").read())
        s.check(r.status == 20 and r.status_lines() == ["s UNSATISFIABLE"]
                and not any(l.startswith("Reading from standard input") for l in r.lines), "everyday/- %s" % name, r)
        if len(args) == 2 and args[1].endswith("res.txt"):
            s.check(read_text(args[1]) == "UNSAT\n", "everyday/- %s: result file" % name, r)
    r = s.run(["-"], preexec_fn=lambda: os.close(0))
    s.check(r.status == 1 and "ERROR! Could not open file: <stdin>" in r.lines, "everyday/- closed stdin", r)

    # --NAME=VALUE is the same as -NAME=VALUE, for every kind of valued option.
    out = s.path("long.cnf")
    r = s.run(["--verb=0", "--dimacs=" + out, "--cl-lim=5", "--var-decay=0.9", sat])
    s.check(r.status == 0 and not any(l.startswith("c |") for l in r.lines) and (read_text(out) or "").startswith("p cnf"),
            "everyday/--NAME=VALUE: options taken", r)

    # Only an input and a result file: a third name is an error before anything is created.
    res = os.path.join(s.tmp, "never-res.txt")
    proof = os.path.join(s.tmp, "never.drup")
    r = s.run(["-certified", "-certified-output=" + proof, sat, res, "extra.txt"])
    s.check(r.status == 1 and r.err == "ERROR! Unexpected argument \"extra.txt\": give at most an input file and a result file.\n"
            and r.lines == BANNER + [""] and not os.path.exists(res) and not os.path.exists(proof),
            "everyday/third file name: status 1, nothing created", r)


def group_conventions(s):
    """What scripts expect of a command-line solver: -h, statuses for files that cannot be read,
    the competition lines, and answers that cannot be delivered on standard output."""
    sat, unsat = s.example("simple-sat.cnf"), s.example("php-4-3.cnf")
    nvars, clauses = parse_cnf(open(sat).read())

    # -h is --help; other short letters stay unknown flags.
    r = s.run(["-h", "-verb=9", sat])
    s.check(r.status == 0 and r.err == expected_help(s.trevium, False), "conventions/-h: the listing, status 0", r)
    r = s.run(["-v", sat])
    s.check(r.status == 1 and r.err == "ERROR! Unknown flag \"v\". Use '--help' for help.\n", "conventions/-v unknown", r)

    # Input that cannot be opened: status 1 and no answer, whatever the reason.
    locked = s.write("locked.cnf", open(sat).read())
    os.chmod(locked, 0)
    os.chmod(s.tmp, 0o755)  # so that an unprivileged user reaches the file itself
    as_user = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
    # The unprivileged user runs a copy of the program beside the file: the build directory may lie
    # inside a directory only its owner can enter.
    copy = shutil.copy(s.trevium, os.path.join(s.tmp, "trevium-copy"))
    os.chmod(copy, 0o755)
    for name, f, kw in [("missing", os.path.join(s.tmp, "none.cnf"), {}), ("unreadable", locked, {"preexec_fn": as_user}),
                        ("missing directory", os.path.join(s.tmp, "none", "f.cnf"), {})]:
        p = subprocess.run([copy if kw else s.trevium, "-q", f], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=RUN_TIMEOUT, **kw)
        r = Result(p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace"))
        s.check(r.status == 1 and r.out == "ERROR! Could not open file: %s\n" % f and r.status_lines() == [],
                "conventions/input %s: message and status 1" % name, r)

    # The status line once, the model in 'v' lines that end with 0, the answer in the exit status.
    for name, f, status, line in [("sat", sat, 10, "s SATISFIABLE"), ("unsat", unsat, 20, "s UNSATISFIABLE")]:
        r = s.run(["-verb=0", "-model", f])
        vlines = [l for l in r.lines if l.startswith("v")]
        s.check(r.status == status and r.status_lines() == [line] and all(l.startswith("v ") for l in vlines)
                and (vlines == [] if status == 20 else vlines[-1].endswith(" 0")), "conventions/%s: s and v lines" % name, r)
    r = s.run(["-verb=0", "-cpu-lim=1", hard_formula(s)])
    s.check(r.status == 0 and r.status_lines() == ["s INDETERMINATE"], "conventions/limit: an answer line still", r)

    # An answer that cannot be written is not a success; nothing meant for standard output lands
    # in a file opened after it was closed.
    closed_out = lambda: os.close(1)
    cases = [
        # name, arguments, how standard output is broken
        ("full device, sat", ["-q", "-model", sat], "full"),
        ("full device, unsat", ["-q", unsat], "full"),
        ("full device, refuted while reading", ["-q", s.write("u.cnf", "1 0\n-1 0\n")], "full"),
        ("full device, report", [sat], "full"),
        ("closed, sat", ["-model", sat], "closed"),
        ("closed, unsat", [unsat], "closed"),
        ("broken pipe, SIGPIPE ignored", ["-model", sat], "pipe"),
    ]
    for name, args, how in cases:
        if how == "full":
            with open("/dev/full", "wb") as full:
                p = subprocess.run([s.trevium] + args, stdout=full, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
        elif how == "closed":
            p = subprocess.run([s.trevium] + args, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT, preexec_fn=closed_out)
        else:
            rd, wr = os.pipe()
            os.close(rd)
            p = subprocess.run([s.trevium] + args, stdout=wr, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT,
                               preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
            os.close(wr)
        err = p.stderr.decode(errors="replace")
        s.check(p.returncode == 1 and err.endswith("ERROR! Could not write standard output.\n"),
                "conventions/standard output %s: status 1 and message" % name, (p.returncode, err))
    # By default a closed pipe ends the process by SIGPIPE, as for any filter.
    rd, wr = os.pipe()
    os.close(rd)
    p = subprocess.run([s.trevium, "-model", sat], stdout=wr, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
    os.close(wr)
    s.check(p.returncode == -signal.SIGPIPE, "conventions/closed pipe: SIGPIPE", p.returncode)

    # Header warnings make the runs write to standard error while the files are open.
    unsat_w = s.write("php-w.cnf", open(unsat).read().replace("p cnf 12 22", "p cnf 14 22"))
    sat_w = s.write("sat-w.cnf", open(sat).read().replace("p cnf 5 4", "p cnf 5 9"))
    for name, extra, f, status in [("unsat", [], unsat_w, 20), ("sat", [], sat_w, 10),
                                   ("binary proof", ["-certified-binary"], unsat_w, 20)]:
        res, proof = s.path("res.txt"), s.path("proof.drup")
        for stream in (1, 2):
            p = subprocess.run([s.trevium, "-certified", "-certified-output=" + proof] + extra + [f, res],
                               stdout=subprocess.DEVNULL if stream == 2 else None, stderr=subprocess.PIPE if stream == 1 else None,
                               timeout=RUN_TIMEOUT, preexec_fn=lambda fd=stream: os.close(fd))
            text = read_text(res) or ""
            ok, msg = check_proof(s.drup_check, f, proof, sat=status == 10)
            want_res = text == "UNSAT\n" if status == 20 else text.startswith("SAT\n") and satisfies(
                [int(t) for t in text.split()[1:-1]], clauses)
            s.check(p.returncode == (1 if stream == 1 else status) and want_res and ok,
                    "conventions/closed %s, %s: result and proof files intact" % ("stdout" if stream == 1 else "stderr", name),
                    (p.returncode, text[:200], msg))


def parse_icnf(text):
    """(clauses, cubes) of a cube file."""
    clauses, cubes, cur = [], [], []
    for line in text.split("\n"):
        t = line.split()
        if not t or t[0] in ("c", "p"):
            continue
        target = cubes if t[0] == "a" else clauses
        for tok in (t[1:] if t[0] == "a" else t):
            if int(tok) == 0:
                target.append(cur)
                cur = []
            else:
                cur.append(int(tok))
    return clauses, cubes


def cube_answers(r):
    return [(int(m.group(1)), m.group(2)) for m in
            (re.fullmatch(r"c cube (\d+): (SATISFIABLE|UNSATISFIABLE|INDETERMINATE)", l) for l in r.lines) if m]


def group_cubes(s):
    """Cube files made by -cube-depth, solved cube by cube, answer as the whole formula does."""
    rng = random.Random(31)
    formulas = [("simple", *parse_cnf(open(s.example("simple-sat.cnf")).read())),
                ("pigeonhole 4", *pigeonhole(4)),
                ("uf100", *parse_cnf(gzip.decompress(open(s.example("uf100-01.cnf.gz"), "rb").read()).decode())),
                ("r200 unsat", *random_3sat(5, 200, 5.0)),
                ("refuted while reading", 2, [[1], [-1, 2], [-2]])]
    for i in range(12):
        nv = rng.randint(3, 12)
        formulas.append(("random%d" % i, nv, random_formula(rng, nv, rng.randint(nv, 5 * nv))))
    for name, nv, clauses in formulas:
        f = s.write("f.cnf", cnf_text(nv, clauses))
        whole = s.run(["-verb=0", f]).status
        if nv <= 16:
            s.check(whole == (10 if brute_sat(nv, clauses) else 20), "cubes/%s: whole formula answer" % name)
        for depth in (1, 3, 5):
            icnf = s.path("f.icnf")
            r = s.run(["-cube-depth=%d" % depth, "-cube-output=" + icnf, f])
            text = read_text(icnf) or ""
            got_clauses, cubes = parse_icnf(text)
            vars_ = sorted({abs(l) for c in cubes for l in c})
            ok = (r.status == 0 and text.startswith("p inccnf\n") and got_clauses == clauses
                  and len(cubes) == 2 ** len(vars_) and len(vars_) <= depth
                  and sorted(tuple(sorted(c)) for c in cubes) == sorted(
                      tuple(sorted(v * sg for v, sg in zip(vars_, signs)))
                      for signs in itertools.product([1, -1], repeat=len(vars_))))
            s.check(ok, "cubes/%s depth %d: the formula as read and every sign combination" % (name, depth), text[-300:])
            if name != "refuted while reading" and nv >= 8:
                s.check(len(vars_) == depth, "cubes/%s depth %d: as many split variables as asked" % (name, depth), text[-300:])
            r = s.run(["-verb=0", "-model", icnf])
            answers = cube_answers(r)
            s.check(r.status == whole and [n for n, _ in answers] == list(range(1, len(answers) + 1)),
                    "cubes/%s depth %d: same answer as the whole formula, a line per cube" % (name, depth), r)
            if r.status == 10:
                first = next(n for n, a in answers if a == "SATISFIABLE")
                lits = model_of(r)
                s.check(lits is not None and satisfies(lits, clauses) and satisfies(lits, [[l] for l in cubes[first - 1]])
                        and "c first satisfiable cube: %d" % first in r.lines,
                        "cubes/%s depth %d: the first satisfiable cube's model" % (name, depth), r)
            elif r.status == 20 and name != "refuted while reading":
                s.check(len(answers) == len(cubes) and all(a == "UNSATISFIABLE" for _, a in answers),
                        "cubes/%s depth %d: every cube unsatisfiable" % (name, depth), r)
            # Split into two ranges, the answers combine to the whole formula's.
            half = max(1, len(cubes) // 2)
            parts = [s.run(["-q", "-cube-range=1:%d" % half, icnf]).status, s.run(["-q", "-cube-range=%d:" % (half + 1), icnf]).status]
            combined = 10 if 10 in parts else 20 if all(p == 20 for p in parts[: 1 if half >= len(cubes) else 2]) else 0
            s.check(combined == whole, "cubes/%s depth %d: two ranges combine to the answer" % (name, depth), parts)

    # Written to standard output (and nothing else there), compressed, and read back from a pipe.
    php = s.example("php-4-3.cnf")
    r = s.run(["-cube-depth=2", php])
    s.check(r.status == 0 and r.out.startswith("p inccnf\n") and len(parse_icnf(r.out)[1]) == 4,
            "cubes/standard output: the cube file alone", r)
    r2 = s.run(["-verb=0", "-"], stdin_data=r.out.encode())
    s.check(r2.status == 20 and len(cube_answers(r2)) == 4, "cubes/standard output: read back from standard input", r2)
    for ext, decode in ((".gz", gzip.decompress), (".xz", lzma.decompress)):
        out = s.path("c.icnf" + ext)
        r = s.run(["-cube-depth=2", "-cube-output=" + out, php])
        data = decode(open(out, "rb").read()).decode() if os.path.exists(out) else ""
        r2 = s.run(["-verb=0", out])
        s.check(r.status == 0 and data.startswith("p inccnf\n") and r2.status == 20, "cubes/compressed %s" % ext, r2)

    # Cube files from elsewhere: comments, an empty cube, a cube over a new variable, no cubes.
    outside = [
        ("comments and an empty cube", "c made by hand\np inccnf\nc clauses\n1 2 0\n-1 2 0\nc cubes\na -2 0\na 0\n",
         10, [(1, "UNSATISFIABLE"), (2, "SATISFIABLE")]),
        ("cube over a variable of its own", "p inccnf\n1 0\na 1 5 0\na -1 0\n", 10, [(1, "SATISFIABLE"), (2, "UNSATISFIABLE")]),
        ("no cubes, satisfiable", "p inccnf\n1 2 0\n", 10, [(1, "SATISFIABLE")]),
        ("no cubes, unsatisfiable", "p inccnf\n1 0\n-1 2 0\n-2 0\n", 20, [(1, "UNSATISFIABLE")]),
        ("all unsatisfiable", "p inccnf\n1 2 0\n-1 2 0\na -2 0\na -2 1 0\n", 20, [(1, "UNSATISFIABLE"), (2, "UNSATISFIABLE")]),
    ]
    for name, text, status, answers in outside:
        r = s.run(["-verb=0", s.write("o.icnf", text)])
        s.check(r.status == status and cube_answers(r) == answers, "cubes/outside %s" % name, r)

    f = s.write("r.icnf", "p inccnf\n1 2 0\na -1 0\na -2 0\na -1 -2 0\n")
    for args, status, out, answers in [
            (["-q", "-model"], 10, ["s SATISFIABLE", "v -1 2 0", ""], []),
            (["-cube-range=3:3"], 20, None, [(3, "UNSATISFIABLE")]),
            (["-cube-range=3"], 20, None, [(3, "UNSATISFIABLE")]),
            (["-cube-range=2:"], 10, None, [(2, "SATISFIABLE"), (3, "UNSATISFIABLE")]),
            (["-cube-range=9:12"], 0, None, [])]:
        r = s.run(["-verb=0"] + args + [f])
        s.check(r.status == status and (out is None or r.out.split("\n") == out) and cube_answers(r) == answers,
                "cubes/range and -q %s" % " ".join(args), r)
    res = s.path("res.txt")
    r = s.run(["-verb=0", "-cube-range=2:2", f, res])
    s.check(r.status == 10 and (read_text(res) or "").startswith("SAT\n1 -2") , "cubes/result file: the cube's model", r)

    # What cannot run is refused before any cube is solved.
    refusals = [
        (["-cube-range=0:2"], f, 1, "ERROR! value <0:2> is not a cube range (A:B, A: or A, from 1) for option \"cube-range\".\n"),
        (["-cube-range=2:1"], f, 1, "ERROR! value <2:1> is not a cube range (A:B, A: or A, from 1) for option \"cube-range\".\n"),
        (["-cube-range=1-2"], f, 1, "ERROR! value <1-2> is not a cube range (A:B, A: or A, from 1) for option \"cube-range\".\n"),
        (["-cube-range=1:2"], php, 1, "ERROR! -cube-range applies to cube files (\"p inccnf\") only.\n"),
        (["-cube-depth=2", "-cube-output=" + s.path("x")], f, 1,
         "ERROR! -cube-depth makes cubes of a CNF formula; the input is a cube file already.\n"),
        (["-certified", "-certified-output=" + s.path("p.drup")], f, 1,
         "ERROR! Proofs are not written for cube files: solve each cube as a formula of its own to certify it.\n"),
        (["-cube-depth=25"], php, 1, "ERROR! value <25> is too large for option \"cube-depth\".\n"),
        ([], s.write("late.icnf", "p inccnf\n1 0\na 1 0\n2 0\n"), 3, "PARSE ERROR! A clause after the first cube (line 4)\n"),
        ([], s.write("twice.icnf", "p inccnf\n1 0\np inccnf\n"), 3, "PARSE ERROR! A second problem line in a cube file (line 3)\n"),
        ([], s.write("bad.icnf", "p inccnf\n1 0\na 1 x 0\n"), 3, "PARSE ERROR! Unexpected char: x (line 3)\n"),
        ([], s.write("open.icnf", "p inccnf\n1 0\na 1"), 3, "PARSE ERROR! Unexpected char: end of input inside a clause (line 3)\n"),
    ]
    for args, inp, status, msg in refusals:
        r = s.run(args + [inp])
        s.check(r.status == status and r.err == msg and cube_answers(r) == [] and r.status_lines() == [],
                "cubes/refused %s" % " ".join(args + [os.path.basename(inp)]), r)
    r = s.run(["-cube-depth=2", "-cube-output=" + os.path.join(s.tmp, "no-dir", "c.icnf"), php])
    s.check(r.status == 1 and r.err.startswith("ERROR! Could not open cube file: "), "cubes/unopenable cube file", r)
    r = s.run(["-cube-depth=2", "-cube-output=/dev/full", php])
    s.check(r.status == 1 and r.err == "ERROR! Could not write cube file: /dev/full\n", "cubes/cube file not written", r)


def group_conquer(s):
    """bench/cube-and-conquer.sh through GNU parallel gives the whole formula's answer."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench", "cube-and-conquer.sh")
    if not s.check(subprocess.run(["sh", "-c", "command -v parallel"], stdout=subprocess.PIPE).returncode == 0,
                   "conquer: GNU parallel is installed (Debian package parallel)"):
        return
    uf = s.write("uf100.cnf", gzip.decompress(open(s.example("uf100-01.cnf.gz"), "rb").read()))
    cases = [
        ("satisfiable", uf, ["--depth", "4"], 10),
        ("satisfiable in 3 ranges", uf, ["--depth", "4", "--ranges", "3", "--jobs", "2"], 10),
        ("unsatisfiable", s.example("php-4-3.cnf"), ["--depth", "3"], 20),
        ("unsatisfiable 200 variables", s.write("r200.cnf", cnf_text(*random_3sat(5, 200, 5.0))), ["--depth", "2"], 20),
        ("refuted while reading", s.write("units.cnf", "1 0\n-1 0\n"), ["--depth", "3"], 20),
        ("options for every run", s.example("php-4-3.cnf"), ["--depth", "2", "--ranges", "2"], 20),
        ("threads for every run, satisfiable", uf, ["--depth", "3", "--ranges", "2", "--threads", "3"], 10),
        ("threads for every run, unsatisfiable", s.example("php-4-3.cnf"), ["--depth", "2", "--threads", "2"], 20),
        # The path of remote machines, with this machine as the login: environment and cube file sent along.
        ("through a login, unsatisfiable", s.example("php-4-3.cnf"), ["--depth", "3", "--sshlogin", ":"], 20),
        ("through a login, satisfiable", uf, ["--depth", "3", "--sshlogin", "2/:"], 10),
    ]
    for name, f, args, status in cases:
        extra = ["-no-pre"] if name == "options for every run" else []
        p = subprocess.run(["bash", script, "--trevium", s.trevium] + args + [f] + extra, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
        r = Result(p.returncode, p.stdout.decode(), p.stderr.decode())
        line = {10: "s SATISFIABLE", 20: "s UNSATISFIABLE"}[status]
        s.check(r.status == status and r.status_lines() == [line], "conquer/%s: one combined answer" % name, r)
        if status == 10:
            nv, clauses = parse_cnf(open(f).read())
            lits = model_of(r)
            s.check(lits is not None and complete_model(lits, nv) and satisfies(lits, clauses),
                    "conquer/%s: the model satisfies the formula" % name, r)


def group_dimacs(s):
    """-dimacs writes an equisatisfiable formula and follows the run's status rules."""
    rng = random.Random(11)
    for i in range(60):
        nvars = rng.randint(1, 14)
        clauses = random_formula(rng, nvars, rng.randint(1, 6 * nvars))
        f = s.write("in.cnf", cnf_text(nvars, clauses))
        out, res = s.path("out.cnf"), s.path("res.txt")
        r = s.run(["-dimacs=" + out, f, res])
        expected = brute_sat(nvars, clauses)
        if r.status == 20:
            s.check(not expected and r.status_lines() == ["s UNSATISFIABLE"] and not os.path.exists(out),
                    "dimacs/%d: refuted formula answered, nothing written" % i, r)
            continue
        s.check(r.status == 0 and r.status_lines() == [], "dimacs/%d: status 0, no status line" % i, r)
        s.check(read_text(res) == "", "dimacs/%d: result file stays empty" % i, r)
        text = read_text(out) or ""
        head = text.split("\n")[0].split()
        wn, wclauses = parse_cnf(text)
        used = {abs(l) for c in wclauses for l in c}
        s.check(head[:2] == ["p", "cnf"] and int(head[3]) == len(wclauses) and used == set(range(1, wn + 1)),
                "dimacs/%d: header counts the dense variables and the clauses" % i, text)
        s.check(brute_sat(wn, wclauses) == expected, "dimacs/%d: equisatisfiable with the input" % i, text)
        r2 = s.run(["-verb=0", out])
        s.check(r2.status == (10 if expected else 20), "dimacs/%d: the written formula solves alike" % i, r2)

    # Refuted while reading: the answer, not the file.
    out = s.path("never.cnf")
    r = s.run(["-dimacs=" + out, s.write("units.cnf", "1 0\n-1 0\n")])
    s.check(r.status == 20 and r.status_lines() == ["s UNSATISFIABLE"] and not os.path.exists(out),
            "dimacs/refuted while reading", r)

    # Verbose mode announces the writing; files that cannot be written fail the run.
    r = s.run(["-dimacs=" + s.path("v.cnf"), s.example("uf100-01.cnf.gz")])
    s.check(any(l.startswith("c =======================================[ Writing DIMACS ]") for l in r.lines)
            and any(re.fullmatch(r"Wrote \d+ clauses with \d+ variables\.", l) for l in r.lines) and has_stats(r.lines),
            "dimacs/verbose: heading, count line and report", r)
    r = s.run(["-dimacs=/dev/full", s.example("uf100-01.cnf.gz")])
    s.check(r.status == 1 and "could not write file /dev/full\n" in r.err, "dimacs/full device", r)
    bad = os.path.join(s.tmp, "no-such-dir", "x.cnf")
    r = s.run(["-dimacs=" + bad, s.example("uf100-01.cnf.gz")])
    s.check(r.status == 1 and "could not open file %s\n" % bad in r.err, "dimacs/unopenable", r)


def hard_formula(s):
    nvars, clauses = pigeonhole(11)  # far beyond a few seconds for any resolution-based solver
    return s.write("php-11-10.cnf", cnf_text(nvars, clauses))


def group_limits(s):
    """A CPU limit ends the search as indeterminate; running out of memory ends the run so too."""
    res = s.write("res.txt", "stale\n")
    r = s.run(["-cpu-lim=1", hard_formula(s), res])
    s.check(r.status == 0 and r.status_lines() == ["s INDETERMINATE"], "limits/cpu-lim=1: s INDETERMINATE, status 0", r)
    s.check(has_stats(r.lines), "limits/cpu-lim=1: report", r)
    s.check(read_text(res) == "", "limits/cpu-lim=1: result file empty", r)

    # The sanitizers reserve far more address space than any such limit allows.
    if s.sanitized:
        return
    nvars, clauses = random_3sat(3, 40000, 10.0)  # some 40 MiB of clauses once loaded
    f = s.write("big.cnf", cnf_text(nvars, clauses + [[1], [-1]]))
    r = s.run(["-mem-lim=24", f])
    s.check(r.status == 0 and r.lines[-3:] == ["c " + "=" * 105, "s INDETERMINATE", ""]
            and r.status_lines() == ["s INDETERMINATE"], "limits/mem-lim: out of memory ends as s INDETERMINATE, status 0", r)
    r = s.run(["-mem-lim=2000", "-verb=0", f])
    s.check(r.status == 20, "limits/mem-lim: a sufficient limit changes nothing", r)

    # Whatever allocation the limit makes fail, from the first on, the run ends with an answer or
    # the out-of-memory report, never killed.
    small = s.write("r300.cnf", cnf_text(*random_3sat(4, 300, 4.26)))
    for name, formula, extra in [("satisfiable", small, []), ("refuted while reading", f, []),
                                 ("search", hard_formula(s), ["-cpu-lim=1"])]:
        reports = 0
        for mem in (0, 1, 4, 8, 12, 16, 32):
            r = s.run(["-mem-lim=%d" % mem] + extra + [formula])
            oom = r.lines[-3:] == ["c " + "=" * 105, "s INDETERMINATE", ""] and r.status_lines() == ["s INDETERMINATE"]
            answered = len(r.status_lines()) == 1 and r.status in (0, 10, 20)
            reports += oom
            s.check(r.status >= 0 and (oom or answered), "limits/mem-lim=%d %s: answer or report" % (mem, name), r)
        s.check(reports > 0, "limits/mem-lim %s: the smallest limits run out of memory" % name)


def interrupted_while_reading(s, sig, args):
    """A run reading standard input, sent 'sig' once it has printed what comes before the reading
    (the report so far is flushed right before reading starts)."""
    p = subprocess.Popen([s.trevium] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    watchdog = threading.Timer(RUN_TIMEOUT, p.kill)  # a notice that never comes must not hang the suite
    watchdog.start()
    try:
        p.stdin.write(b"p cnf 3 2\n1 2 0\n")
        p.stdin.flush()
        seen = []
        while True:
            line = p.stdout.readline().decode()
            seen.append(line)
            if not line or line.startswith("Reading from standard input"):
                break
        if "-verb=0" not in args:  # the head of the problem box
            for _ in range(2):
                seen.append(p.stdout.readline().decode())
        p.send_signal(sig)
        out, err = p.communicate(timeout=RUN_TIMEOUT)
    finally:
        watchdog.cancel()
        p.stdin.close()
    return Result(p.returncode, "".join(seen) + out.decode(), err.decode()), out.decode()


def interrupted_searching(s, sig, args):
    """A run on a formula far too hard to finish, sent 'sig' once it searches: reading the small
    formula takes milliseconds, so once it has used CPU for a while it is searching."""
    p = subprocess.Popen([s.trevium] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.time() + RUN_TIMEOUT
    while p.poll() is None and cpu_seconds(p.pid) < 0.3 and time.time() < deadline:
        time.sleep(0.02)
    p.send_signal(sig)
    out, err = p.communicate(timeout=RUN_TIMEOUT)
    return Result(p.returncode, out.decode(), err.decode())


def group_signals(s):
    """SIGINT or SIGTERM while reading ends the process at once; during search it ends the run as
    indeterminate, with whole lines only."""
    for sig in (signal.SIGINT, signal.SIGTERM):
        name = sig.name
        for verb in (0, 1):
            r, out = interrupted_while_reading(s, sig, ["-verb=%d" % verb])
            tail = out.split("\n")
            if verb == 0:
                s.check(out == "\n*** INTERRUPTED ***\n", "signals/%s reading verb=0: notice only" % name, r)
            else:
                ok = (tail[:2] == ["", "*** INTERRUPTED ***"] and has_stats(tail)
                      and tail[-3:] == ["", "*** INTERRUPTED ***", ""] and len(tail) == 2 + 16 + 3)
                s.check(ok, "signals/%s reading verb=1: notice, report, notice" % name, r)
            s.check(r.status == 1 and r.status_lines() == [], "signals/%s reading verb=%d: status 1" % (name, verb), r)

        f = hard_formula(s)
        for verb in (0, 1):
            res = s.write("res.txt", "stale\n")
            r = interrupted_searching(s, sig, ["-verb=%d" % verb, f, res])
            what = "signals/%s search verb=%d" % (name, verb)
            s.check(r.status == 0 and r.status_lines() == ["s INDETERMINATE"], what + ": indeterminate", r)
            s.check(r.out.endswith("s INDETERMINATE\n"), what + ": status line last, output flushed", r)
            s.check(read_text(res) == "", what + ": result file empty", r)
            s.check(has_stats(r.lines) == (verb > 0), what + ": report when verbose", r)


# Standard output after the banner holds comments ("c" alone or "c ..."), one status line, the
# model after a satisfiable one, and these plain lines of the report only.
PLAIN_LINES = [
    "",  # closes the statistics report, and opens the interrupt notice
    re.escape("*** INTERRUPTED ***"),  # a signal or the CPU limit while the input is read
    re.escape("Reading from standard input... Use '--help' for help."),
    "Solved by simplification",
    "=" * 79,  # a refutation by the simplification of a solving call
    r"Wrote \d+ clauses with \d+ variables\.",  # -dimacs
    r"PARSE ERROR! .*",  # a malformed problem line
    r"WARNING! Could not set resource limit: .*\.",
]


def output_faults(r, status_line, banner=True):
    """What is wrong with the run's standard output: lines after the banner that are no comment,
    status line, model or plain line of the report; a status line other than 'status_line' (None:
    no status line), or after it anything but the model of a satisfiable answer."""
    faults = []
    body = r.lines
    if banner:
        if body[:5] != BANNER:
            faults.append("no banner")
        body = body[5:]
    if body[-1:] != [""]:
        faults.append("an unfinished last line")
    body = body[:-1]
    status = [i for i, l in enumerate(body) if l.startswith("s ")]
    if [body[i] for i in status] != ([status_line] if status_line else []):
        faults.append("status lines %r" % [body[i] for i in status])
    for i, l in enumerate(body):
        if status and i > status[0]:
            if not (status_line == "s SATISFIABLE" and re.fullmatch(r"v( -?[1-9][0-9]*)* 0", l)):
                faults.append("after the status line: %r" % l)
        elif not (i in status or re.fullmatch(r"c( .*)?", l) or any(re.fullmatch(p, l) for p in PLAIN_LINES)):
            faults.append("stray line %r" % l)
    return faults


def group_endings(s):
    """Every way a run ends, at each verbosity: an answer, the CPU limit, the memory limit, SIGINT
    and SIGTERM while reading and while searching, a parse error, an option error, -dimacs. Each
    leaves whole lines that scripts can read: comments, the status line, the model, the report's
    plain lines."""
    sat, unsat = s.example("simple-sat.cnf"), s.example("php-4-3.cnf")
    hard = hard_formula(s)
    nvars, clauses = random_3sat(3, 40000, 10.0)  # some 40 MiB of clauses once loaded
    big = s.write("big.cnf", cnf_text(nvars, clauses + [[1], [-1]]))
    runs = [
        # name, arguments, standard input, exit status, status line
        ("satisfiable", ["-model", sat], None, 10, "s SATISFIABLE"),
        ("satisfiable, standard input", ["-model"], open(sat, "rb").read(), 10, "s SATISFIABLE"),
        ("unsatisfiable", [unsat], None, 20, "s UNSATISFIABLE"),
        ("solved by simplification", [s.write("units.cnf", "1 0\n-1 0\n")], None, 20, "s UNSATISFIABLE"),
        ("best configuration", ["-config=best", "-model", sat], None, 10, "s SATISFIABLE"),
        ("CPU limit", ["-cpu-lim=1", hard], None, 0, "s INDETERMINATE"),
        ("parse error", [s.write("bad.cnf", "p cnf 2 1\n1 x 0\n")], None, 3, None),
        ("parse error in the problem line", [s.write("dnf.cnf", "p dnf 2 1\n1 0\n")], None, 3, None),
        ("option error", ["-cpu-lim=x", sat], None, 1, None),
        ("-dimacs", ["-dimacs=" + s.path("out.cnf"), sat], None, 0, None),
    ]
    # The sanitizers reserve far more address space than any such limit allows.
    if not s.sanitized:
        runs += [("memory limit while reading", ["-mem-lim=4", big], None, 0, "s INDETERMINATE"),
                 ("memory limit", ["-mem-lim=24", big], None, 0, "s INDETERMINATE")]
    for (name, args, data, status, line), verb in itertools.product(runs, (0, 1)):
        r = s.run(["-verb=%d" % verb] + args, stdin_data=data)
        what = "endings/%s verb=%d" % (name, verb)
        s.check(r.status == status, what + ": exit status %d" % status, r)
        faults = output_faults(r, line)
        s.check(not faults, what + ": " + "; ".join(faults), r)
    # -q keeps the status line and the model alone.
    for name, args, line in [("satisfiable", ["-model", sat], "s SATISFIABLE"), ("CPU limit", ["-cpu-lim=1", hard], "s INDETERMINATE")] + \
            ([] if s.sanitized else [("memory limit", ["-mem-lim=24", big], "s INDETERMINATE")]):
        r = s.run(["-q"] + args)
        faults = output_faults(r, line, banner=False)
        s.check(not faults and all(l.startswith(("s ", "v ")) for l in r.lines[:-1]), "endings/-q %s: %s" % (name, "; ".join(faults)), r)
    for sig, verb in itertools.product((signal.SIGINT, signal.SIGTERM), (0, 1)):
        r, _ = interrupted_while_reading(s, sig, ["-verb=%d" % verb])
        faults = output_faults(r, None)
        s.check(r.status == 1 and not faults, "endings/%s while reading verb=%d: %s" % (sig.name, verb, "; ".join(faults)), r)
        r = interrupted_searching(s, sig, ["-verb=%d" % verb, hard])
        faults = output_faults(r, "s INDETERMINATE")
        s.check(r.status == 0 and not faults, "endings/%s while searching verb=%d: %s" % (sig.name, verb, "; ".join(faults)), r)


def group_proof(s):
    """DRUP proofs accepted by the independent checker; the proof options' failure cases."""
    nv, chain = 3, [[1, 2], [-1, 2], [-2, 3], [-2, -3]]
    r200 = s.write("r200.cnf", cnf_text(*random_3sat(5, 200, 5.0)))
    unsat = [
        ("pigeonhole", s.example("php-4-3.cnf"), []),
        ("200 variables", r200, []),
        ("asymmetric branching", r200, ["-asymm"]),
        ("implication check", r200, ["-rcheck"]),
        ("no elimination", s.example("php-4-3.cnf"), ["-no-elim"]),
        ("no preprocessing", s.example("php-4-3.cnf"), ["-no-pre"]),
        ("refuted while reading", s.write("units.cnf", "p cnf 2 3\n1 0\n-1 2 0\n-2 0\n"), []),
        ("unit resolvent conflicts", s.write("chain.cnf", cnf_text(nv, chain)), ["-sub-lim=0"]),
        ("refuted by preprocessing", s.write("chain2.cnf", cnf_text(nv, chain)), []),
    ]
    for name, f, args in unsat:
        proof = s.path("proof.drup")
        r = s.run(["-certified", "-certified-output=" + proof] + args + [f])
        s.check(r.status == 20, "proof/%s: unsatisfiable" % name, r)
        text = read_text(proof) or ""
        s.check(text == "0\n" or text.endswith("\n0\n"), "proof/%s: ends with 0" % name, text[-200:])
        ok, msg = check_proof(s.drup_check, f, proof)
        s.check(ok, "proof/%s: accepted by the checker" % name, msg)

    # The binary form and compressed files, for each way a refutation is reached. The checker
    # recognises the form by itself; the bytes show it too: a binary clause starts with 'a' or 'd'
    # and ends with a zero byte, which no text line has.
    forms = [("binary", ["-certified-binary"], "drat", True), ("binary gzip", ["-certified-binary"], "drat.gz", True),
             ("binary xz", ["-certified-binary", "-certified"], "drat.xz", True), ("text gzip", ["-certified"], "drup.gz", False),
             ("text xz", ["-certified"], "drup.xz", False), ("text, the file alone", [], "drup", False),
             ("text gzip, the file alone", [], "drup.gz", False)]
    for name, f, args in unsat[:2] + unsat[6:]:
        for form, flags, ext, binary in forms:
            proof = s.path("proof." + ext)
            r = s.run(flags + ["-certified-output=" + proof] + args + [f])
            raw = open(proof, "rb").read() if os.path.exists(proof) else b""
            data = gzip.decompress(raw) if ext.endswith(".gz") else lzma.decompress(raw) if ext.endswith(".xz") else raw
            s.check(r.status == 20, "proof/%s %s: unsatisfiable" % (form, name), r)
            if binary:
                s.check(data[:1] in (b"a", b"d") and data.endswith(b"a\0"), "proof/%s %s: binary, ends with the empty clause"
                        % (form, name), data[-40:])
            else:
                s.check(data == b"0\n" or data.endswith(b"\n0\n"), "proof/%s %s: text, ends with 0" % (form, name), data[-40:])
            ok, msg = check_proof(s.drup_check, f, proof)
            s.check(ok, "proof/%s %s: accepted by the checker" % (form, name), msg)
    # Binary lemmas of a satisfiable run; and the binary form is the smaller one.
    sizes = {}
    for flags in (["-certified"], ["-certified-binary"]):
        proof = s.path("sat-form.drat")
        r = s.run(flags + ["-certified-output=" + proof, s.example("uf100-01.cnf.gz")])
        ok, msg = check_proof(s.drup_check, s.example("uf100-01.cnf.gz"), proof, sat=True)
        s.check(r.status == 10 and ok, "proof/%s satisfiable: lemmas accepted" % flags[0], msg)
        sizes[flags[0]] = os.path.getsize(proof)
    s.check(0 < sizes["-certified-binary"] < sizes["-certified"], "proof/binary smaller than text", sizes)

    # A satisfiable run's trace holds only sound lemmas and no empty clause.
    proof = s.path("sat.drup")
    f = s.write("uf100.cnf", gzip.decompress(open(s.example("uf100-01.cnf.gz"), "rb").read()))
    r = s.run(["-certified", "-certified-output=" + proof, f])
    s.check(r.status == 10 and "\n0\n" not in "\n" + (read_text(proof) or ""), "proof/satisfiable: no empty clause", r)
    ok, msg = check_proof(s.drup_check, f, proof, sat=True)
    s.check(ok, "proof/satisfiable: lemmas accepted", msg)

    # Without a file the proof goes to standard output, before the answer.
    r = s.run(["-certified", s.example("php-4-3.cnf")])
    s.check(r.status == 20 and "0" in r.lines and r.lines.index("0") < r.lines.index("s UNSATISFIABLE"),
            "proof/standard output: empty clause before the answer", r)

    # Proof output and incremental mode exclude each other, however the proof is asked for.
    for flags in (["-certified"], []):
        r = s.run(["-incremental"] + flags + ["-certified-output=" + s.path("inc.drup"), s.example("uf100-01.cnf.gz")])
        s.check(r.status == 255 and "Can not use incremental and certified unsat in the same time" in r.lines
                and r.status_lines() == [], "proof/incremental %s: refused with status 255" % " ".join(flags), r)

    # A proof file that cannot be opened is reported before anything is solved.
    bad = os.path.join(s.tmp, "no-such-dir", "p.drup")
    r = s.run(["-certified", "-certified-output=" + bad, s.example("php-4-3.cnf")])
    s.check(r.status == 1 and r.err.startswith("ERROR! Could not open proof file: %s" % bad) and r.status_lines() == []
            and not any(l.startswith("c |") for l in r.lines), "proof/unopenable: reported before solving", r)

    # A run that stops at a parse error still finishes its proof file: a whole compressed stream.
    bad = s.write("bad.cnf", "p cnf 2 1\n1 x 0\n")
    for ext, magic, unpack in [("drup.gz", b"\x1f\x8b", gzip.decompress), ("drup.xz", b"\xfd7zXZ", lzma.decompress)]:
        proof = s.path("parse-error." + ext)
        r = s.run(["-certified", "-certified-output=" + proof, bad])
        raw = open(proof, "rb").read() if os.path.exists(proof) else b""
        s.check(r.status == 3 and raw.startswith(magic) and unpack(raw) == b"", "proof/parse error: %s file finished"
                % ext, (r, raw))

    # A proof that cannot be written fails the run, whichever way the run ends.
    for name, f, args in [("search", s.example("php-4-3.cnf"), []),
                          ("binary", s.example("php-4-3.cnf"), ["-certified-binary"]),
                          ("simplification", s.write("u.cnf", "1 0\n-1 0\n"), []),
                          ("satisfiable", s.example("uf100-01.cnf.gz"), []),
                          ("dimacs mode", s.example("uf100-01.cnf.gz"), ["-dimacs=" + s.path("d.cnf")])]:
        r = s.run(["-certified", "-certified-output=/dev/full"] + args + [f])
        s.check(r.status == 1 and "ERROR! Could not write the proof file.\n" in r.err, "proof/full device %s" % name, r)


def unroff(text):
    """Roff escapes of the manual page back to plain text."""
    return re.sub(r"^\\&", "", text).replace("\\-", "-").replace("\\e", "\\")


def group_man_page(s):
    """The manual page has one entry per option of the table, in the option's group, with its help
    text and default; it renders without a warning."""
    page = open(s.man_page).read().split("\n")
    entries, group = {}, None
    for i, line in enumerate(page):
        if line.startswith(".SS "):
            group = unroff(line[4:].strip('"'))
        elif line == ".TP" and page[i + 1].startswith("\\fB\\-") and i + 4 < len(page) and page[i + 3] == ".br":
            m = re.match(r"\\fB\\-(.+?)\\fR", page[i + 1])
            entries.setdefault(unroff(m.group(1)), []).append((group, page[i + 1], unroff(page[i + 2]), unroff(page[i + 4])))
    table = option_table()
    s.check(sorted(entries) == sorted(o["name"] for o in table), "man_page: the options of the table, no other",
            sorted(set(entries) ^ {o["name"] for o in table}))
    kinds = {"Int": "int32", "Int64": "int64", "Double": "double", "String": "string"}
    for o in table:
        name, found = o["name"], entries.get(o["name"], [])
        if not s.check(len(found) == 1, "man_page/%s: one entry" % name, found):
            continue
        group, head, help_text, facts = found[0]
        esc = name.replace("-", "\\-")
        want_head = ("\\fB\\-%s\\fR, \\fB\\-no\\-%s\\fR" % (esc, esc) if o["kind"] == "Bool"
                     else "\\fB\\-%s\\fR=\\fI%s\\fR" % (esc, kinds[o["kind"]]))
        m = re.match(r"Default: (.*?)\.( Range: .*?\.)?( With -config=best: .*\.)?$", facts)
        shown = m.group(1) if m else None
        if o["kind"] == "Bool":
            default_ok = shown == ("on" if o["default"] != "0" else "off")
        elif o["kind"] == "String":
            default_ok = shown == (o["default"] or "none")
        else:
            default_ok = shown is not None and float(shown) == float(o["default"])
        s.check(group == o["group"] + " OPTIONS" and head == want_head and help_text == o["help"].strip() and default_ok,
                "man_page/%s: group, flag, help and default" % name, found[0])

    # Rendered as a reader sees it: no warning, every option's flag on a line of its own.
    if shutil.which("man"):
        cmd, env = ["man", "--warnings", "-l", s.man_page], dict(os.environ, MANPAGER="cat", MANWIDTH="200")
    elif shutil.which("groff"):
        cmd, env = ["groff", "-man", "-Tutf8", "-ww", "-rLL=200n", s.man_page], None
    else:
        return
    p = subprocess.run(cmd, capture_output=True, env=env, timeout=RUN_TIMEOUT)
    text = re.sub(".\b", "", p.stdout.decode()).replace("\u2212", "-").replace("\u2010", "-")
    heads = {l.strip() for l in text.split("\n")}
    s.check(p.returncode == 0 and p.stderr == b"", "man_page: renders with %s, no warning" % cmd[0], p.stderr.decode())
    for o in table:
        flag = "-%s, -no-%s" % (o["name"], o["name"]) if o["kind"] == "Bool" else "-%s=%s" % (o["name"], kinds[o["kind"]])
        s.check(flag in heads, "man_page/%s: rendered" % o["name"])


def answer_problems(r, nvars, clauses, known):
    """What is wrong with a run's answer: its model against the formula, its verdict against the
    known one (None: unknown)."""
    problems = []
    if r.status == 10:
        lits = model_of(r)
        if lits is None or not complete_model(lits, nvars) or not satisfies(lits, clauses):
            problems.append("model does not satisfy the original formula")
        if known is False:
            problems.append("SAT for an unsatisfiable formula")
    elif r.status == 20:
        if known is True:
            problems.append("UNSAT for a satisfiable formula")
    else:
        problems.append("no answer")
    return problems


def small_formulas(rng, count, max_vars, lo, hi):
    """Random formulas of up to max_vars variables, lo to hi clauses per variable, decided by brute force."""
    formulas = []
    for i in range(count):
        nvars = rng.randint(1, max_vars)
        clauses = random_formula(rng, nvars, int(nvars * rng.uniform(lo, hi)) + 1)
        formulas.append(("small%d" % i, nvars, clauses, brute_sat(nvars, clauses)))
    return formulas


def solve_and_check(s, job):
    """One random formula under one configuration: every answer is checked independently."""
    name, nvars, clauses, args, known = job
    f = s.write("rnd.cnf", cnf_text(nvars, clauses))
    proof = s.path("rnd.drup")
    r = s.run(["-verb=0", "-model", "-certified", "-certified-output=" + proof] + args + [f])
    problems = answer_problems(r, nvars, clauses, known)
    if r.status == 20:
        ok, msg = check_proof(s.drup_check, f, proof)
        if not ok:
            problems.append("proof rejected: " + msg)
    return name, problems, r


def group_random(s):
    """Hundreds of random formulas under several preprocessing configurations."""
    rng = random.Random(2024)
    formulas = small_formulas(rng, 200, 16, 1.5, 6.5)
    for i in range(40):
        nvars = rng.randint(30, 70)
        clauses = [[rng.randint(1, nvars) * rng.choice([1, -1]) for _ in range(3)] for _ in range(int(nvars * 4.3))]
        formulas.append(("medium%d" % i, nvars, clauses, None))
    # A cycle of implications through 1 that rcheck must not drop.
    formulas.append(("implied resolvents", 5, [[-1, 2], [-2, 3], [-3, -1], [1, 4], [-4, 5], [-5, 1]], False))
    configs = [[], ["-asymm"], ["-no-elim"], ["-simp-gc-frac=0.01"], ["-rcheck"], ["-no-pre"], ["-grow=8", "-cl-lim=-1"]]
    jobs = [("%s %s" % (name, " ".join(cfg) or "defaults"), nv, cls, cfg, known)
            for name, nv, cls, known in formulas for cfg in configs]
    sat_count = 0
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for name, problems, r in pool.map(lambda j: solve_and_check(s, j), jobs):
            sat_count += r.status == 10
            s.check(not problems, "random/%s: %s" % (name, "; ".join(problems)), r)
    s.check(0 < sat_count < len(jobs), "random: both answers occur (%d SAT of %d)" % (sat_count, len(jobs)))


PROOF_REFUSAL = "ERROR! Proof output is refused with more than one thread: the threads' clauses make no single proof."


def peer_verdict(path):
    """cadical's answer on a formula: True, False or None."""
    p = subprocess.run(["cadical", "-q", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_TIMEOUT)
    return {10: True, 20: False}.get(p.returncode)


def has_threaded_stats(lines):
    """The statistics report, with the parallel search's lines before its CPU time."""
    return has_stats([l for l in lines if not re.match(r"c (\w+, other threads|shared clauses \w+|winning thread) *: \d+$", l)])


def group_threads(s):
    """Several threads: every answer checked independently, each formula under several thread
    counts and configurations so that the threads' races vary; one thread is the default's run;
    proof output is refused; signals and the CPU limit stop every thread."""
    rng = random.Random(1919)
    formulas = small_formulas(rng, 120, 14, 2.0, 6.0)
    for i in range(30):
        nvars = rng.randint(60, 150)
        clauses = [[rng.choice([-1, 1]) * v for v in rng.sample(range(1, nvars + 1), 3)] for _ in range(int(nvars * 4.26))]
        formulas.append(("medium%d" % i, nvars, clauses, peer_verdict(s.write("m.cnf", cnf_text(nvars, clauses)))))
    php = pigeonhole(8)
    formulas += [("pigeons-8-7 #%d" % k, php[0], php[1], False) for k in range(10)]
    # Most of these formulas are solved before thread 0 would call the others in: most runs start
    # them at once.
    configs = [[], ["-config=best"], ["-no-pre"], ["-config=best", "-share-lbd=6", "-share-limit=50"]]
    configs = [c + ["-threads-delay=0"] for c in configs] + [[], ["-config=best", "-threads-delay=3"]]
    jobs = [(name, nv, cls, ["-threads=%d" % (2 + (k + i) % 7)] + configs[(k + i) % len(configs)], known)
            for i, (name, nv, cls, known) in enumerate(formulas) for k in range(4)]

    def run(job):
        name, nvars, clauses, args, known = job
        f = s.write("t.cnf", cnf_text(nvars, clauses))
        r = s.run(["-verb=0", "-model"] + args + [f])
        return "%s %s" % (name, " ".join(args)), answer_problems(r, nvars, clauses, known), r

    with ThreadPoolExecutor(max_workers=max(1, (os.cpu_count() or 4) // 4)) as pool:
        for name, problems, r in pool.map(run, jobs):
            s.check(not problems, "threads/%s: %s" % (name, "; ".join(problems)), r)

    # One thread is the run without the option, output for output.
    for f, args in [(s.example("uf100-01.cnf.gz"), ["-verb=0", "-model"]), (s.example("php-4-3.cnf"), ["-verb=0"]),
                    (s.write("p7.cnf", cnf_text(*php)), ["-verb=0", "-config=best"])]:
        a, b = s.run(args + [f]), s.run(args + ["-threads=1", f])
        s.check((a.status, a.out, a.err) == (b.status, b.out, b.err), "threads/one thread is the default run", (a, b))
    r = s.run([s.write("p7.cnf", cnf_text(*php))])
    s.check(r.status == 20 and not any("thread" in l for l in r.lines), "threads/one thread reports no threads", r)

    # The report names each thread once, and the one that answered.
    r = s.run(["-threads=3", s.write("p7.cnf", cnf_text(*php))])
    lines = [l for l in r.lines if l.startswith("c thread ")]
    pattern = r"c thread %d \((as chosen|default|best)\): \d+ conflicts, \d+ exported, \d+ imported, \d+ used(, answered)?"
    s.check(r.status == 20 and len(lines) == 3 and all(re.fullmatch(pattern % i, l) for i, l in enumerate(lines))
            and sum(l.endswith(", answered") for l in lines) == 1 and has_threaded_stats(r.lines),
            "threads/report: a line per thread, one answered", r)

    # Proof output with several threads is refused before anything is written.
    for flag in ("-certified", "-certified-binary"):
        proof = s.path("p.drup")
        r = s.run(["-threads=2", flag, "-certified-output=" + proof, s.example("php-4-3.cnf")])
        s.check(r.status == 1 and r.err == PROOF_REFUSAL + "\n" and r.status_lines() == [] and not os.path.exists(proof),
                "threads/%s refused" % flag, r)

    # Under any memory limit a threaded run ends with an answer or the out-of-memory report, never
    # killed (the sanitizers reserve far more address space than such a limit allows).
    if not s.sanitized:
        small = s.write("r300.cnf", cnf_text(*random_3sat(4, 300, 4.26)))
        for mem in (0, 8, 16, 32, 64, 128, 512):
            r = s.run(["-threads=4", "-mem-lim=%d" % mem, small])
            oom = r.lines[-3:] == ["c " + "=" * 105, "INDETERMINATE", ""] and r.status_lines() == []
            answered = len(r.status_lines()) == 1 and r.status in (0, 10, 20)
            s.check(r.status >= 0 and (oom or answered), "threads/mem-lim=%d: answer or report" % mem, r)

    # A CPU limit (the process's, all threads') and the signals end a threaded search.
    hard = hard_formula(s)
    r = s.run(["-threads=4", "-cpu-lim=2", hard])
    s.check(r.status == 0 and r.status_lines() == ["s INDETERMINATE"] and has_threaded_stats(r.lines),
            "threads/cpu-lim: indeterminate with the report", r)
    for sig in (signal.SIGINT, signal.SIGTERM):
        p = subprocess.Popen([s.trevium, "-threads=4", "-verb=1", hard], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.time() + RUN_TIMEOUT
        while p.poll() is None and cpu_seconds(p.pid) < 1.0 and time.time() < deadline:
            time.sleep(0.02)
        p.send_signal(sig)
        out, err = p.communicate(timeout=RUN_TIMEOUT)
        r = Result(p.returncode, out.decode(), err.decode())
        s.check(r.status == 0 and r.out.endswith("s INDETERMINATE\n") and has_threaded_stats(r.lines)
                and len([l for l in r.lines if l.startswith("c thread ")]) == 4,
                "threads/%s: indeterminate, every thread reported" % sig.name, r)


GROUPS = {
    "answers": group_answers,
    "results": group_results,
    "same_file": group_same_file,
    "problem_line": group_problem_line,
    "input": group_input,
    "options": group_options,
    "everyday": group_everyday,
    "conventions": group_conventions,
    "cubes": group_cubes,
    "conquer": group_conquer,
    "dimacs": group_dimacs,
    "limits": group_limits,
    "signals": group_signals,
    "endings": group_endings,
    "proof": group_proof,
    "random": group_random,
    "man_page": group_man_page,
    "threads": group_threads,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--trevium", required=True)
    ap.add_argument("--drup-check", required=True)
    ap.add_argument("--examples", required=True)
    ap.add_argument("--option-table", required=True, help="the option_table tool")
    ap.add_argument("--man-page", required=True, help="the manual page the build wrote")
    ap.add_argument("--sanitized", action="store_true", help="the binary runs under the sanitizers")
    ap.add_argument("groups", nargs="+", choices=sorted(GROUPS))
    args = ap.parse_args()
    args.trevium = os.path.abspath(args.trevium)
    global OPTION_TABLE
    OPTION_TABLE = os.path.abspath(args.option_table)
    with tempfile.TemporaryDirectory(prefix="trevium-e2e-") as tmp:
        s = Suite(args, tmp)
        for g in args.groups:
            try:
                GROUPS[g](s)
            except Exception as e:  # a crash of the runner itself is a failure of the group
                s.failed.append("%s: runner error %s: %s" % (g, type(e).__name__, e))
    for f in s.failed:
        print("FAILED: " + f + "\n")
    print("%d passed, %d failed" % (s.passed, len(s.failed)))
    return 1 if s.failed else 0


if __name__ == "__main__":
    sys.exit(main())
