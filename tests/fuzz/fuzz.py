#!/usr/bin/env python3
"""Seeded differential fuzzer of the trevium program.

Generates formulas of many shapes (shapes.py), runs the real program on each with random
combinations of its options (options.py) and input forms, and judges every run independently of
the solver: a SAT answer by its model against the original formula, an UNSAT answer against
brute force, construction or cadical and by its DRUP proof through the separate checker, the
exit status against the status line, a simplified formula written with -dimacs against the
original's answer, an input whose problem line is malformed or unusual against cadical's verdict
(a parse error, status 3, or an answer); no crash, no sanitizer report, no hang. A failing run is shrunk by delta
debugging (clauses, then options) and written as a fixture, which --replay runs again.

usage: fuzz.py --trevium BIN --drup-check BIN [--seed S] [--runs N] [--jobs J] [--sanitized]
               [--fixtures DIR] [--save DIR]
       fuzz.py --trevium BIN --drup-check BIN --replay DIR
"""

import argparse
import bz2
import gzip
import json
import lzma
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
import options  # noqa: E402
import shapes  # noqa: E402
from cnf import brute_sat, cnf_text, parse_cnf  # noqa: E402
from proof import check_proof  # noqa: E402

SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|UndefinedBehaviorSanitizer")
PROOF_LINE = re.compile(r"^(d )?(-?[1-9][0-9]* )*0$")
STATUS = {10: "s SATISFIABLE", 20: "s UNSATISFIABLE", 0: "s INDETERMINATE"}
PARSE_ERROR = re.compile(r"PARSE ERROR! [^\n]* \(line \d+\)\n")


def factoring(args):
    """Whether the run may factor, whose proof then defines variables by RAT steps: an option given
    by name wins over the configuration."""
    named = [a for a in args if a in ("-factor", "-no-factor")]
    return named[-1] == "-factor" if named else "-config=best" in args


class Job:
    """One formula and one way of running the program on it."""

    def __init__(self, nvars, clauses, args, mode, input_form, expected=None, label="", cubes=None, header=None):
        self.nvars, self.clauses, self.args = nvars, clauses, list(args)
        self.mode, self.input_form, self.expected, self.label = mode, input_form, expected, label
        self.cubes = cubes  # the "a" lines of a cube file, in cubes mode
        self.header = header  # a problem line in place of the plain one (shapes.problem_line)

    def but(self, **changes):
        """A copy with some fields changed and no answer known by construction."""
        j = Job(self.nvars, self.clauses, self.args, self.mode, self.input_form, None, self.label, self.cubes,
                self.header)
        for k, v in changes.items():
            setattr(j, k, v)
        return j

    def describe(self):
        header = " header=%s" % json.dumps(self.header) if self.header is not None else ""
        return "%s mode=%s input=%s args=%s%s" % (self.label, self.mode, self.input_form, " ".join(self.args) or "-",
                                                  header)


class Fuzzer:
    def __init__(self, args):
        self.trevium = os.path.abspath(args.trevium)
        # With --liar the program's answers pass through liar.py, which corrupts them.
        self.command = [sys.executable, os.path.join(HERE, "liar.py"), self.trevium, args.liar] if args.liar else [self.trevium]
        self.drup_check = os.path.abspath(args.drup_check)
        self.always = args.always.split()
        self.threads = [int(n) for n in args.threads.split(",")] if args.threads else []
        self.cadical = shutil.which("cadical")
        self.timeout = args.timeout or (240 if args.sanitized else 60)
        self.tmp = tempfile.mkdtemp(prefix="trevium-fuzz-")
        self.counter = 0
        self.scratch = threading.local()
        self.lock = threading.Lock()
        self.runs = 0
        self.answers = {"SAT": 0, "UNSAT": 0, "other": 0}
        self.all_options = options.discover(self.command)
        self.options = options.fuzzable(self.all_options)
        self.extra = self.probe_configs()
        self.accepts_dash = self.probe_dash()

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def path(self, name):
        """A scratch file of the calling thread's current run, removed when the run ends."""
        with self.lock:
            self.counter += 1
            p = os.path.join(self.tmp, "%d-%s" % (self.counter, name))
        getattr(self.scratch, "files", []).append(p)
        return p

    def probe_configs(self):
        """The configurations the program accepts, when it has the option at all."""
        if "config" not in self.options:
            return {}
        f = self.path("probe.cnf")
        with open(f, "w") as out:
            out.write("p cnf 1 1\n1 0\n")
        names = [n for n in ("default", "best") if self.execute(["-verb=0", "-config=" + n, f])[0] == 10]
        return {"config": names} if names else {}

    def probe_dash(self):
        """Whether "-" as the input file names standard input."""
        return self.execute(["-verb=0", "-"], b"p cnf 1 1\n1 0\n")[0] == 10

    def execute(self, argv, stdin_data=None):
        env = dict(os.environ)
        env.setdefault("ASAN_OPTIONS", "halt_on_error=1:detect_leaks=1:abort_on_error=0:allocator_may_return_null=1")
        env.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
        # A loaded machine can stretch a run past the limit: a hang must outlast a second, longer try.
        for limit in (self.timeout, self.timeout * 5):
            try:
                p = subprocess.run(self.command + argv, input=stdin_data, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, timeout=limit, env=env)
            except subprocess.TimeoutExpired:
                continue
            return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
        return None, "", ""

    # --------------------------------------------------------------------------------------------
    # Oracles.

    def oracle(self, nvars, clauses):
        """True/False for SAT/UNSAT, None when no oracle answers in time."""
        used = max([0] + [abs(l) for c in clauses for l in c])
        if used <= 20:
            return brute_sat(used, clauses)
        if self.cadical is None:
            return None
        f = self.path("oracle.cnf")
        with open(f, "w") as out:
            out.write(cnf_text(nvars, clauses))
        try:
            p = subprocess.run([self.cadical, "-q", "-n", f], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               timeout=120)
        except subprocess.TimeoutExpired:
            return None
        return {10: True, 20: False}.get(p.returncode)

    def parses(self, text):
        """cadical's verdict on the input's text: True when it reads it, False for its parse error,
        None without cadical."""
        if self.cadical is None:
            return None
        f = self.path("peer.cnf")
        with open(f, "w") as out:
            out.write(text)
        # No search: -c 0 stops at the first conflict limit check, after reading.
        p = subprocess.run([self.cadical, "-q", "-n", "-c", "0", f], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
        return p.returncode in (0, 10, 20)

    # --------------------------------------------------------------------------------------------
    # One run and its verdict.

    def run(self, job):
        """Problems found with this run: a list of (kind, detail), empty when every check holds."""
        self.scratch.files = []
        try:
            return self.run_and_judge(job)
        finally:
            for p in self.scratch.files:
                if os.path.exists(p):
                    os.remove(p)
            self.scratch.files = []

    def run_and_judge(self, job):
        text = cnf_text(job.nvars, job.clauses, header=job.input_form != "no-header")
        if job.cubes is not None:
            text = "p inccnf\n" + cnf_text(job.nvars, job.clauses, header=False) + cube_lines(job.cubes)
        if job.header is not None:
            text = job.header + text.split("\n", 1)[1]
        argv = list(job.args)
        stdin_data = None
        proof = res = simplified = None
        if job.mode.startswith("proof-file") or job.mode.startswith("proof-binary"):
            # proof-file[-gz|-xz] writes text, proof-binary[-gz|-xz] the binary form.
            ext = {"gz": ".gz", "xz": ".xz"}.get(job.mode.rsplit("-", 1)[-1], "")
            proof = self.path("p.drup" + ext)
            argv += ["-certified-binary" if job.mode.startswith("proof-binary") else "-certified",
                     "-certified-output=" + proof]
        elif job.mode == "proof-stdout":
            argv += ["-certified"]
        elif job.mode == "incremental":
            argv += ["-incremental"]
        elif job.mode == "dimacs":
            simplified = self.path("simp.cnf")
            argv += ["-dimacs=" + simplified]
        elif job.mode == "cube-make":
            simplified = self.path("cubes.icnf")
            argv += ["-cube-output=" + simplified]
        if job.mode not in ("dimacs", "cube-make") and not any(a.startswith("-verb") for a in argv):
            argv += ["-verb=0"]
        f = self.path("f.cnf")
        packers = {"gzip": (".gz", gzip.compress), "xz": (".xz", lzma.compress), "bzip2": (".bz2", bz2.compress)}
        if job.input_form in packers:
            ext, pack = packers[job.input_form]
            f += ext
            with open(f, "wb") as out:
                out.write(pack(text.encode()))
        else:
            with open(f, "w") as out:
                out.write(text)
        if job.input_form in ("stdin", "dash"):
            stdin_data = text.encode()
            if job.input_form == "dash":
                argv.append("-")
        else:
            argv.append(f)
            if job.mode in ("result-file", "incremental"):
                res = self.path("res.txt")
                argv.append(res)
        if res is None and job.mode not in ("dimacs", "cube-make"):
            argv.insert(0, "-model")

        with self.lock:
            self.runs += 1
        status, out, err = self.execute(argv, stdin_data)
        if status is None:
            return [("hang", "no answer within %d s, nor within %d s" % (self.timeout, self.timeout * 5))]
        problems = []
        if SANITIZER_REPORT.search(err):
            problems.append(("sanitizer", err[-2000:]))
        if status < 0:
            return problems + [("crash", "killed by signal %d\n%s" % (-status, err[-2000:]))]
        if job.header is not None:
            readable = self.parses(text)
            if readable is None:  # without the peer: the rule itself
                readable = shapes.WELL_FORMED_PROBLEM_LINE.fullmatch(job.header) is not None
            if not readable:
                rejected = status == 3 and PARSE_ERROR.fullmatch(err) is not None and not re.search("^s ", out, re.M)
                return problems + ([] if rejected else [("header", "cadical rejects the problem line; status %d, "
                                                         "stderr %r" % (status, err[-300:]))])
            if status == 3:
                return problems + [("header", "cadical reads the problem line; %s" % err[-300:])]
        if status not in (0, 10, 20):
            return problems + [("exit", "exit status %d\n%s" % (status, err[-2000:]))]
        lines = out.split("\n")
        if not out.endswith("\n"):
            problems.append(("output", "output does not end with a newline"))
        slines = [l for l in lines if l.startswith("s ")]
        if job.mode == "cube-make":
            if status != 0 or slines:
                problems.append(("status", "cube making: status %d, status lines %s" % (status, slines)))
                return problems
            return problems + self.judge_cube_file(job, simplified)
        if job.mode == "dimacs" and status != 20:
            # Written when preprocessing leaves a formula; refuted by it, the run answers as usual.
            if status != 0 or slines:
                problems.append(("status", "dimacs mode: status %d, status lines %s" % (status, slines)))
            return problems + self.judge_simplified(job, simplified)
        if slines != [STATUS[status]]:
            problems.append(("status", "exit status %d with status lines %s" % (status, slines)))
            return problems
        with self.lock:
            self.answers["SAT" if status == 10 else "UNSAT" if status == 20 else "other"] += 1
        if job.cubes is not None:
            return problems + self.judge_cubes(job, status, lines, res)
        if status == 0:
            return problems + [("indeterminate", "no answer without a limit")]
        if status == 10:
            model = self.model(job, lines, res)
            if isinstance(model, str):
                return problems + [("model", model)]
            true = set(model)
            bad = [c for c in job.clauses if not any(l in true for l in c)]
            if bad:
                problems.append(("model", "falsifies %d clauses, first %s" % (len(bad), bad[0])))
            if job.expected is False:
                problems.append(("answer", "SAT for a formula unsatisfiable by construction"))
            if proof is not None:
                problems += self.judge_proof(job, f, proof, sat=True)
            return problems
        # UNSAT
        if res is not None and open(res).read() != "UNSAT\n":
            problems.append(("result", "result file is not UNSAT"))
        known = job.expected if job.expected is not None else self.oracle(job.nvars, job.clauses)
        if known is True:
            problems.append(("answer", "UNSAT for a satisfiable formula"))
        if proof is not None:
            problems += self.judge_proof(job, f, proof)
        elif job.mode == "proof-stdout":
            p = self.path("stdout.drup")
            with open(p, "w") as o:
                # The simplifier's verbose progress ends in a carriage return, not a newline.
                o.write("".join(l + "\n" for l in re.split(r"[\r\n]", out) if PROOF_LINE.match(l)))
            problems += self.judge_proof(job, f, p)
        return problems

    def model(self, job, lines, res):
        """The model's literals, or a text saying what is wrong with its form."""
        if res is not None:
            text = open(res).read()
            if not text.startswith("SAT\n") or not text.endswith(" 0\n") or text.count("\n") != 2:
                return "result file malformed: %r" % text[:200]
            body = text[4:-1]
        else:
            vlines = [l for l in lines if l.startswith("v ")]
            if len(vlines) != 1:
                return "%d v lines" % len(vlines)
            body = vlines[0][2:]
        toks = body.split()
        if not toks or toks[-1] != "0":
            return "model not ended by 0"
        try:
            lits = [int(t) for t in toks[:-1]]
        except ValueError:
            return "model has a non-number"
        vs = [abs(l) for l in lits]
        if 0 in vs or len(set(vs)) != len(vs) or vs != sorted(vs):
            return "model literals repeated, zero or out of order"
        used = set(abs(l) for c in job.clauses for l in c)
        if not used <= set(vs):
            return "model misses variables %s" % sorted(used - set(vs))[:10]
        return lits

    def judge_proof(self, job, formula, proof, sat=False):
        if job.input_form != "file" or job.header is not None:  # the checker reads the plain formula
            formula = self.path("stdin.cnf")
            with open(formula, "w") as o:
                o.write(cnf_text(job.nvars, job.clauses))
        ok, msg = check_proof(self.drup_check, formula, proof, sat=sat, timeout=self.timeout * 4, rat=factoring(job.args))
        return [] if ok else [("proof", msg[-1500:])]

    def cube_range(self, job):
        """The cubes the run solves: indices from 1, from the -cube-range argument or all."""
        last = len(job.cubes)
        for a in job.args:
            if a.startswith("-cube-range="):
                lo, colon, hi = a.split("=", 1)[1].partition(":")
                lo = int(lo)
                hi = (int(hi) if hi else last) if colon else lo
                return list(range(lo, min(hi, last) + 1))
        return list(range(1, last + 1))

    def judge_cubes(self, job, status, lines, res):
        """Each cube's line against the oracle under the cube, and the answer against them all."""
        problems = []
        if not job.cubes:  # a cube file without cubes is solved as the one empty cube
            job = job.but(cubes=[[]], expected=job.expected)
        wanted = self.cube_range(job)
        verdicts, models = {}, {}
        for l in lines:
            m = re.match(r"^c cube (\d+): (SATISFIABLE|UNSATISFIABLE|INDETERMINATE)$", l)
            if m:
                verdicts[int(m.group(1))] = m.group(2)
            m = re.match(r"^c cube (\d+) model: (.*) 0$", l)
            if m:
                models[int(m.group(1))] = [int(t) for t in m.group(2).split()]
        first_sat = None
        for n in wanted:
            v = verdicts.get(n)
            if v is None:
                if first_sat is None:  # after the first satisfiable cube the run may stop
                    problems.append(("cubes", "no line for cube %d" % n))
                continue
            cube = job.cubes[n - 1]
            if v == "INDETERMINATE":
                problems.append(("cubes", "cube %d indeterminate without a limit" % n))
                continue
            known = self.oracle(job.nvars, job.clauses + [[l] for l in cube])
            if known is not None and known != (v == "SATISFIABLE"):
                problems.append(("answer", "cube %d %s, the oracle says %s" % (n, v, "SAT" if known else "UNSAT")))
            if v == "SATISFIABLE":
                first_sat = n if first_sat is None else first_sat
                true = set(models.get(n, []))
                if n in models and (not all(any(x in true for x in c) for c in job.clauses) or
                                    not all(x in true for x in cube)):
                    problems.append(("model", "cube %d model falsifies the formula or the cube" % n))
        extra = sorted(set(verdicts) - set(wanted))
        if extra:
            problems.append(("cubes", "lines for cubes outside the range: %s" % extra[:5]))
        if not wanted:
            return problems
        if status == 10:
            if first_sat is None:
                problems.append(("status", "SATISFIABLE without a satisfiable cube"))
            model = self.model(job, lines, res)
            if isinstance(model, str):
                return problems + [("model", model)]
            true = set(model)
            if not all(any(x in true for x in c) for c in job.clauses):
                problems.append(("model", "the answer's model falsifies the formula"))
            if first_sat is not None and not all(x in true for x in job.cubes[first_sat - 1]):
                problems.append(("model", "the answer's model is not that of the first satisfiable cube"))
        elif status == 20:
            if first_sat is not None or any(verdicts.get(n) != "UNSATISFIABLE" for n in wanted):
                problems.append(("status", "UNSATISFIABLE while not every cube is"))
        else:
            problems.append(("indeterminate", "no answer for the cubes without a limit"))
        return problems

    def judge_cube_file(self, job, path):
        """A written cube file: the formula, and cubes that split it without losing a model."""
        if path is None or not os.path.exists(path):
            return [("cube-make", "no cube file written")]
        text = open(path).read()
        if not text.startswith("p inccnf\n"):
            return [("cube-make", "the cube file does not start with p inccnf")]
        body = [l for l in text.split("\n")[1:] if l and not l.startswith("c")]
        cubes = [[int(t) for t in l.split()[1:-1]] for l in body if l.startswith("a ")]
        _, clauses = parse_cnf("\n".join(l for l in body if not l.startswith("a ")))
        depth = int([a for a in job.args if a.startswith("-cube-depth=")][0].split("=")[1])
        # Fewer split variables than asked for are fine when fewer are left to split on.
        if len(cubes) not in [1 << k for k in range(depth + 1)] or len(set(map(tuple, cubes))) != len(cubes):
            return [("cube-make", "%d cubes for depth %d, or repeated ones" % (len(cubes), depth))]
        if sorted(map(sorted, clauses)) != sorted(map(sorted, job.clauses)):
            return [("cube-make", "the cube file's formula differs from the input")]
        want = job.expected if job.expected is not None else self.oracle(job.nvars, job.clauses)
        got = [self.oracle(job.nvars, job.clauses + [[l] for l in c]) for c in cubes]
        if want is not None and None not in got and want != any(got):
            return [("cube-make", "the cubes are %s, the formula %s" % ("SAT" if any(got) else "UNSAT",
                                                                        "SAT" if want else "UNSAT"))]
        return []

    def judge_simplified(self, job, simplified):
        if simplified is None or not os.path.exists(simplified):
            return [("dimacs", "no simplified formula written")]
        try:
            nvars, clauses = parse_cnf(open(simplified).read())
        except ValueError as e:
            return [("dimacs", "simplified formula unreadable: %s" % e)]
        if any(abs(l) > nvars for c in clauses for l in c):
            return [("dimacs", "simplified formula uses variables beyond its header")]
        want = job.expected if job.expected is not None else self.oracle(job.nvars, job.clauses)
        got = self.oracle(nvars, clauses)
        if want is not None and got is not None and want != got:
            return [("dimacs", "simplified formula is %s, the original %s" % ("SAT" if got else "UNSAT",
                                                                               "SAT" if want else "UNSAT"))]
        return []

    # --------------------------------------------------------------------------------------------
    # Random jobs.

    def random_job(self, rng, index):
        shape, nvars, clauses, expected = shapes.generate(rng)
        modes = {"model": 3, "result-file": 1, "proof-file": 3, "proof-stdout": 1, "incremental": 1, "dimacs": 1}
        if "certified-binary" in self.all_options:
            modes.update({"proof-binary": 1, "proof-binary-gz": 0.3, "proof-binary-xz": 0.3, "proof-file-gz": 0.3,
                          "proof-file-xz": 0.3})
        if "cube-range" in self.all_options:
            modes.update({"cubes": 1.5, "cube-make": 0.5})
        mode = rng.choices(list(modes), weights=list(modes.values()))[0]
        forms = {"file": 6, "no-header": 1, "gzip": 1, "xz": 0.3, "bzip2": 0.3, "stdin": 1}
        if self.accepts_dash:
            forms["dash"] = 0.5
        input_form = rng.choices(list(forms), weights=list(forms.values()))[0]
        if input_form in ("stdin", "dash") and mode in ("result-file", "incremental"):
            input_form = "file"
        args = options.sample(rng, self.options, self.extra)
        if "config" in self.extra and not any(a.startswith("-config=") for a in args) and rng.random() < 0.6:
            args.insert(0, "-config=" + rng.choice(self.extra["config"]))
        args += self.always
        if rng.random() < 0.05:
            args.append("-verb=%d" % rng.choice((1, 2)))
            args.append("-vv=%d" % rng.choice((1, 100)))
        cubes = None
        if mode == "cubes":
            if input_form == "no-header":
                input_form = "file"
            cubes = [[shapes.lit(rng, max(nvars, 1)) for _ in range(rng.randint(0, 4))] for _ in range(rng.randint(0, 6))]
            if cubes and rng.random() < 0.3:
                lo = rng.randint(1, len(cubes))
                hi = rng.randint(lo, len(cubes))
                args.append("-cube-range=" + rng.choice(["%d:%d" % (lo, hi), "%d:" % lo, "%d" % lo]))
            mode = rng.choice(["model", "result-file"])
        elif mode == "cube-make":
            args.append("-cube-depth=%d" % rng.randint(1, 4))
        if self.threads:
            args = [a for a in args if not a.startswith("-threads=")] + ["-threads=%d" % rng.choice(self.threads)]
            # Most formulas here are solved before thread 0 would call the others in.
            if not any(a.startswith("-threads-delay=") for a in args) and rng.random() < 0.7:
                args.append("-threads-delay=0")
        # Proof output is refused with several threads (a case of the end-to-end tests).
        if mode.startswith("proof"):
            args = [a for a in args if not a.startswith("-threads=")]
        label = "run %d %s" % (index, shape)
        header = None
        if input_form != "no-header" and rng.random() < 0.08:
            kind, header = shapes.problem_line(rng, nvars, clauses, cubes is not None)
            label += " (%s)" % kind
        return Job(nvars, clauses, args, mode, input_form, expected, label, cubes, header)

    # --------------------------------------------------------------------------------------------
    # Shrinking.

    def fails_alike(self, job, kinds):
        found = self.run(job)
        return any(k in kinds for k, _ in found)

    def shrink(self, job, kinds, budget=400):
        """Delta debugging of the clause list, then of the options, keeping one of the failure kinds."""
        spent = [0]

        def test(j):
            if spent[0] >= budget:
                return False
            spent[0] += 1
            if j.expected is not None:
                j.expected = None  # a smaller formula may not keep the constructed answer
            return self.fails_alike(j, kinds)

        clauses = list(job.clauses)
        n = 2
        while len(clauses) >= 2 and spent[0] < budget:
            chunk = max(1, len(clauses) // n)
            reduced = False
            for i in range(0, len(clauses), chunk):
                rest = clauses[:i] + clauses[i + chunk:]
                if test(job.but(clauses=rest)):
                    clauses, n, reduced = rest, max(n - 1, 2), True
                    break
            if not reduced:
                if chunk == 1:
                    break
                n = min(len(clauses), n * 2)
        args = list(job.args)
        for a in list(args):
            trial = [x for x in args if x != a]
            if test(job.but(clauses=clauses, args=trial)):
                args = trial
        # Literal-level: drop single literals from clauses.
        for ci in range(len(clauses)):
            for l in list(clauses[ci]):
                if spent[0] >= budget:
                    break
                trial = clauses[:ci] + [[x for x in clauses[ci] if x != l]] + clauses[ci + 1:]
                if test(job.but(clauses=trial, args=args)):
                    clauses = trial
        used = max([0] + [abs(l) for c in clauses for l in c])
        if job.cubes:
            used = max([used] + [abs(l) for c in job.cubes for l in c])
        if used < job.nvars and test(job.but(nvars=used, clauses=clauses, args=args)):
            return job.but(nvars=used, clauses=clauses, args=args)
        return job.but(clauses=clauses, args=args)


def cube_lines(cubes):
    return "".join("a " + "".join("%d " % l for l in c) + "0\n" for c in cubes)


def write_fixture(directory, name, job, kinds):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, name + ".cnf")
    with open(path, "w") as f:
        f.write("c found: %s\n" % ", ".join(sorted(kinds)))
        f.write("c mode: %s\n" % job.mode)
        f.write("c input: %s\n" % job.input_form)
        f.write("c args: %s\n" % " ".join(job.args))
        if job.header is not None:
            f.write("c header: %s\n" % json.dumps(job.header))
        f.write(cnf_text(job.nvars, job.clauses))
        if job.cubes is not None:
            f.write("c cubes:\n" + "".join("c " + l + "\n" for l in cube_lines(job.cubes).split("\n") if l))
    return path


def read_fixture(path):
    meta = {}
    with open(path) as f:
        text = f.read()
    for line in text.split("\n"):
        m = re.match(r"^c (mode|input|args|header): ?(.*)$", line)
        if m:
            meta[m.group(1)] = m.group(2)
    nvars, clauses = parse_cnf(text)
    cubes = None
    if "c cubes:" in text:
        cubes = [[int(t) for t in l.split()[2:-1]] for l in text.split("\n") if l.startswith("c a ")]
    header = json.loads(meta["header"]) if "header" in meta else None
    return Job(nvars, clauses, meta.get("args", "").split(), meta.get("mode", "model"), meta.get("input", "file"),
               None, os.path.basename(path), cubes, header)


def campaign(fz, args):
    rng = random.Random(args.seed)
    seeds = [rng.getrandbits(64) for _ in range(args.runs)]
    failures = []
    start = time.time()
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        # Jobs are made a batch at a time: a long campaign keeps only a batch of formulas in memory.
        for first in range(0, args.runs, 1000):
            jobs = [fz.random_job(random.Random(seeds[i]), i) for i in range(first, min(args.runs, first + 1000))]
            for i, (job, problems) in enumerate(zip(jobs, pool.map(fz.run, jobs)), first):
                if problems:
                    failures.append((job, problems))
                    print("FAIL %s\n  %s" % (job.describe(), "\n  ".join("%s: %s" % p for p in problems)), flush=True)
                if args.progress and (i + 1) % args.progress == 0:
                    print("... %d runs, %d failures, %.0f s" % (i + 1, len(failures), time.time() - start), flush=True)
    summary = "%d program runs (%d SAT, %d UNSAT, %d other), %d failing, %.0f s" % (
        args.runs, fz.answers["SAT"], fz.answers["UNSAT"], fz.answers["other"], len(failures), time.time() - start)
    shown = 0
    for job, problems in failures:
        if args.save is None or shown >= args.shrink_max:
            break
        shown += 1
        kinds = set(k for k, _ in problems)
        small = fz.shrink(job, kinds)
        name = "seed%d-%s" % (args.seed, re.sub(r"[^A-Za-z0-9]+", "-", job.label).strip("-"))
        path = write_fixture(args.save, name, small, kinds)
        print("shrunk to %d clauses, %d options: %s" % (len(small.clauses), len(small.args), path), flush=True)
    print(summary)
    if args.expect_caught:
        caught = sum(1 for _, problems in failures if any(k == args.expect_caught for k, _ in problems))
        print("%d runs caught as %s" % (caught, args.expect_caught))
        return 0 if caught > 0 else 1
    return 1 if failures else 0


def replay(fz, directory):
    paths = sorted(os.path.join(directory, p) for p in os.listdir(directory) if p.endswith(".cnf"))
    failed = 0
    for p in paths:
        job = read_fixture(p)
        problems = fz.run(job)
        if problems:
            failed += 1
            print("FAIL %s\n  %s" % (job.describe(), "\n  ".join("%s: %s" % q for q in problems)))
    print("%d fixtures replayed, %d failing" % (len(paths), failed))
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--trevium", required=True)
    ap.add_argument("--drup-check", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=int, default=0, help="seconds per run (default 60, 240 sanitized)")
    ap.add_argument("--sanitized", action="store_true", help="the binary runs under the sanitizers")
    ap.add_argument("--save", help="shrink failures and write them as fixtures into this directory")
    ap.add_argument("--shrink-max", type=int, default=5, help="failures to shrink at most")
    ap.add_argument("--always", default="", help="options after the sampled ones in every run (split at blanks), "
                    "e.g. one technique forced on under every combination")
    ap.add_argument("--progress", type=int, default=0, help="print a line every N runs")
    ap.add_argument("--replay", help="run the fixtures of this directory instead of random jobs")
    ap.add_argument("--threads", help="a thread count for every run but the proof runs, drawn from this list (2,4,8)")
    ap.add_argument("--liar", choices=["model", "unsat", "status", "exit"],
                    help="corrupt the program's answers this way (tests the fuzzer itself)")
    ap.add_argument("--expect-caught", metavar="KIND", help="succeed when some run fails with this kind")
    args = ap.parse_args()
    fz = Fuzzer(args)
    try:
        return replay(fz, args.replay) if args.replay else campaign(fz, args)
    finally:
        fz.close()


if __name__ == "__main__":
    sys.exit(main())
