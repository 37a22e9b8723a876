"""The program's options as its verbose help lists them, and random combinations of them.

Options are read from `trevium --help-verb`, so options added to the program are fuzzed without
a change here. Values come from a table for the options whose useful range is known, and from the
range the help prints for the others (its ends, the default and small values)."""

import re
import subprocess

# Options the driver sets itself, or that end the run before solving.
DRIVER_OWNED = {"verb", "vv", "model", "cpu-lim", "mem-lim", "dimacs", "certified", "certified-output", "help",
                "help-verb", "incremental", "certified-binary", "q", "cube-depth", "cube-range", "cube-output"}

# Values that make a run meaningful on small formulas; the others come from the printed range.
VALUES = {
    "mdm": ["0", "1", "2", "5", "8"],
    "mdm-freq": ["1", "2", "10", "100", "100000"],
    "mdm-div": ["0", "1", "3"],
    "mdm-inc": ["0", "1", "5"],
    "phase-saving": ["0", "1", "2"],
    "ccmin-mode": ["0", "1", "2"],
    "rnd-freq": ["0", "0.01", "0.5", "1"],
    "rnd-seed": ["1", "42", "91648253", "1e9"],
    "var-decay": ["0.5", "0.8", "0.95", "0.999"],
    "cla-decay": ["0.5", "0.999"],
    "gc-frac": ["1e-9", "0.01", "0.2", "5"],
    "incReduceDB": ["0", "1", "10", "300"],
    "firstReduceDB": ["0", "1", "10", "100", "2000"],
    "specialIncReduceDB": ["0", "1", "1000"],
    "minLBDFrozenClause": ["0", "2", "30"],
    "minSizeMinimizingClause": ["3", "30"],
    "minLBDMinimizingClause": ["3", "6"],
    "R": ["1.01", "1.4", "4.99"],
    "K": ["0.01", "0.5", "0.8", "0.99"],
    "szLBDQueue": ["10", "50", "1000"],
    "szTrailQueue": ["10", "5000"],
    "simp-gc-frac": ["1e-9", "0.01", "0.5", "10"],
    "cl-lim": ["-1", "0", "3", "20"],
    "sub-lim": ["-1", "0", "3", "1000"],
    "grow": ["-5", "0", "1", "8"],
    "mode-init": ["1", "2", "10", "1000"],
    "mode-grow": ["1", "2", "10"],
    "luby-base": ["1", "2", "1024"],
    "rephase-int": ["1", "2", "50", "1000"],
    "walk-effort": ["0", "1", "500", "100000"],
    "rephase-keep-cover": ["0", "1", "50", "90", "100"],
    "uniform-cover": ["0", "1", "70", "100"],
    "tier1-lbd": ["0", "2", "5"],
    "tier2-lbd": ["0", "6", "20"],
    "reduce-int": ["1", "2", "50", "300"],
    "reduce-frac": ["0", "50", "75", "100"],
    "vivify-effort": ["0", "1", "100", "10000"],
    "vivify-irred-effort": ["0", "1", "100", "10000"],
    "eager-subsume-limit": ["1", "2", "20", "1000"],
    "chrono-levels": ["0", "1", "2", "100"],
    "bump-reasons-limit": ["1", "2", "10", "1000"],
    "bump-reasons-rate": ["1", "10", "100", "2147483647"],
    "shrink-mode": ["1", "2"],
    "shrink-rate": ["0", "10", "50", "100"],
    "ema-fast": ["1", "2", "33", "1000"],
    "ema-slow": ["1", "100", "100000"],
    "restart-margin": ["0.5", "1", "1.1", "2"],
    "restart-min": ["1", "2", "10"],
    "watch-resume-size": ["2", "3", "10"],
    "xor-size": ["3", "4", "6"],
    "probe-props": ["0", "100", "10000000"],
    "inprocess-int": ["1", "2", "50", "5000"],
    "threads": ["1", "2", "3", "4", "8"],
    "threads-delay": ["0", "1", "50"],
    "share-lbd": ["0", "2", "6"],
    "share-limit": ["0", "10", "100000"],
    "share-interval": ["0", "1", "100", "2000"],
    "factor-effort": ["0", "1", "1000"],
    "factor-fixed": ["0", "20", "100"],
    "congruence-effort": ["0", "1", "1000"],
    "sweep-effort": ["0", "1", "100", "10000"],
    "sweep-conflicts": ["1", "10", "500"],
    "backbone-effort": ["0", "1", "50", "10000"],
    "elim-grow-max": ["1", "2", "16", "1024"],
}

# The techniques beyond the default search, each with what it needs to act at all (walk works when
# rephasing, target phases in stable mode, vivification on the upper tiers) and its parameters.
TECHNIQUES = {
    "modes": ([], ["mode-init", "mode-grow", "luby-base", "stable-var-decay"]),
    "target-phase": (["modes"], ["mode-init"]),
    "rephase": ([], ["rephase-int"]),
    "walk": (["rephase"], ["rephase-int", "walk-effort"]),
    "tiers": ([], ["tier1-lbd", "tier2-lbd"]),
    "reduce-sqrt": ([], ["reduce-int", "reduce-frac"]),
    "reduce-keep-used": (["tiers"], ["reduce-sqrt", "reduce-int", "reduce-frac"]),
    "reduce-by-size": (["tiers"], ["reduce-sqrt", "reduce-int", "reduce-frac"]),
    "vivify": (["tiers"], ["vivify-effort"]),
    "vivify-irred": ([], ["vivify-irred-effort"]),
    "vivify-analyze": ([], ["vivify", "vivify-irred", "tiers"]),
    "reuse-trail": ([], []),
    "rephase-stable": (["modes", "rephase"], ["rephase-int", "mode-init"]),
    "walk-adapt": (["rephase", "walk"], ["rephase-int", "walk-effort"]),
    "walk-early": (["rephase", "walk"], ["rephase-int", "walk-effort", "walk-adapt"]),
    "mode-ticks": (["modes"], ["mode-init", "mode-grow"]),
    "phases-saved": (["rephase", "modes", "target-phase"], ["rephase-int", "mode-init", "target-reset"]),
    "target-reset": (["modes", "target-phase"], ["mode-init", "luby-base", "phases-saved"]),
    "rephase-keep": (["rephase", "walk"], ["rephase-int", "walk-early", "phases-saved"]),
    "walk-cover": (["rephase", "walk"], ["rephase-keep-cover", "rephase-int", "walk-effort"]),
    "eager-subsume": ([], ["eager-subsume-limit"]),
    "eager-subsume-focused": (["eager-subsume", "modes"], ["eager-subsume-limit", "mode-init"]),
    "chrono": ([], ["chrono-levels"]),
    "watch-resume": ([], ["watch-resume-size"]),
    "vmtf-focused": ([], ["modes", "reuse-trail", "mode-init"]),
    "bump-reasons": ([], ["bump-reasons-limit", "bump-reasons-rate", "vmtf-focused"]),
    "shrink": ([], ["shrink-mode", "shrink-rate", "chrono", "ccmin-mode"]),
    "restart-ema": ([], ["ema-fast", "ema-slow", "restart-margin", "restart-min", "vmtf-focused", "reuse-trail"]),
    "xor": ([], ["xor-size"]),
    "equiv": ([], []),
    "probe": ([], ["probe-props"]),
    "gates": ([], []),
    "inprocess": ([], ["inprocess-int"]),
    "factor": ([], ["factor-effort", "factor-fixed"]),
    "factor-gates": (["factor"], ["factor-effort", "congruence"]),
    "congruence": ([], ["congruence-effort"]),
    "sweep": ([], ["sweep-effort", "sweep-conflicts"]),
    "backbone": ([], ["backbone-effort"]),
    "elim-grow": (["inprocess"], ["elim-grow-max", "inprocess-int", "grow", "cl-lim"]),
    "elim-grow-pre": (["elim-grow"], ["elim-grow-max", "grow", "cl-lim"]),
}


class Option:
    def __init__(self, name, kind, lo=None, hi=None, default=None):
        self.name, self.kind, self.lo, self.hi, self.default = name, kind, lo, hi, default

    def sample(self, rng):
        if self.kind == "bool":
            return "-%s" % self.name if rng.random() < 0.5 else "-no-%s" % self.name
        if self.name in VALUES:
            return "-%s=%s" % (self.name, rng.choice(VALUES[self.name]))
        if self.kind == "string":
            return None  # no way to guess a meaningful value; the table above has the known ones
        cands = [self.default] if self.default is not None else []
        if self.kind == "int":
            lo = self.lo if self.lo is not None else -10
            hi = self.hi if self.hi is not None else 1000
            cands += [lo, min(hi, lo + 1), min(hi, max(lo, 2)), min(hi, max(lo, 10)), min(hi, max(lo, 1000))]
            return "-%s=%d" % (self.name, rng.choice(cands))
        lo = self.lo if self.lo is not None else 0.0
        hi = self.hi if self.hi is not None else 100.0
        cands += [lo + (hi - lo) * f for f in (0.01, 0.5, 0.99)] if hi < 1e300 else [lo + 0.01, lo + 1, lo + 100]
        return "-%s=%g" % (self.name, rng.choice(cands))


def _num(text):
    text = text.strip()
    if text in ("imax", "inf"):
        return None
    if text in ("imin", "-inf"):
        return None
    try:
        return int(text)
    except ValueError:
        return float(text)


def discover(command):
    """Options of the program (the command that runs it), from its verbose help."""
    p = subprocess.run(command + ["--help-verb"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    text = p.stdout.decode(errors="replace")
    found = {}
    for line in text.split("\n"):
        m = re.match(r"^  -([A-Za-z][\w-]*), -no-\1\s+\(default: (on|off)\)", line)
        if m:
            found[m.group(1)] = Option(m.group(1), "bool")
            continue
        m = re.match(r"^  -([A-Za-z][\w-]*)\s*= <(int32|int64|double)>\s*[\[(]\s*(\S+)\s*\.\.\s*(\S+)\s*[\])]"
                     r"\s*\(default: ([^)]*)\)", line)
        if m:
            kind = "double" if m.group(2) == "double" else "int"
            default = _num(m.group(5))
            found[m.group(1)] = Option(m.group(1), kind, _num(m.group(3)), _num(m.group(4)), default)
            continue
        m = re.match(r"^  -([A-Za-z][\w-]*)\s*= <string>", line)
        if m:
            found[m.group(1)] = Option(m.group(1), "string")
    return found


def fuzzable(found):
    return {k: v for k, v in found.items() if k not in DRIVER_OWNED}


def technique_alone(rng, options):
    """One technique on (with what it needs), sometimes with one of its parameters; None when the
    program has none of them."""
    names = sorted(t for t in TECHNIQUES if t in options)
    if not names:
        return None
    name = rng.choice(names)
    needs, params = TECHNIQUES[name]
    args = ["-" + n for n in needs + [name] if n in options]
    params = [p for p in params if p in options]
    if params and rng.random() < 0.6:
        a = options[rng.choice(params)].sample(rng)
        if a is not None:
            args.append(a)
    return args


def sample(rng, options, extra_values):
    """A random combination: sometimes none, sometimes one technique alone (in the default
    configuration), sometimes one option, sometimes many."""
    names = sorted(options)
    style = rng.random()
    if style < 0.12:
        chosen = []
    elif style < 0.32:
        alone = technique_alone(rng, options)
        if alone is not None:
            return (["-config=default"] if "default" in extra_values.get("config", []) else []) + alone
        chosen = [rng.choice(names)]
    elif style < 0.5:
        chosen = [rng.choice(names)]
    else:
        chosen = rng.sample(names, min(len(names), rng.randint(2, 8)))
    args = []
    for name in chosen:
        if name in extra_values:
            args.append("-%s=%s" % (name, rng.choice(extra_values[name])))
            continue
        a = options[name].sample(rng)
        if a is not None:
            args.append(a)
    return args
