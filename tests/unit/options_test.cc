/*
 * Each test forks its parse into a child process, because a rejected argument or a help flag ends
 * the process, and then compares the child's exit status and stderr text with exact expectations.
 * The options are constructed inside the child before parseOptions runs, which is given no option
 * list and finds them by their registration; this also keeps one case's options out of the next. A
 * table of cases drives each group: rejected arguments, accepted ones, single help lines and whole
 * help listings. For the grouped listing, outline() boils the text down to names and breaks, so
 * that order is checked apart from formatting.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "utils/Options.h"

using namespace Trevium;

namespace {

// The driver's and core's options that the tests parse against; constructed in a child.
struct TestOptions {
    // Both bounds are allowed values: -verb=2 is stored, while -verb=3 and -verb=-1 are rejected.
    IntOption    verb{"MAIN", "verb", "Verbosity level (0=silent, 1=some, 2=more).", 1, IntRange(0, 2)};
    // The full 32-bit range, so the help line prints the bounds as imin and imax and -2147483648
    // is still accepted.
    IntOption    grow{"SIMP", "grow", "Allow a variable elimination step to grow by a number of clauses.", 0, IntRange(INT32_MIN, INT32_MAX)};
    // The flag after each bound tells whether the bound itself is allowed. Here both are excluded,
    // so -K=0 and -K=1 fail, whereas rnd-freq below takes 0 and 1.
    DoubleOption K{"CORE -- RESTART", "K", "The constant used to force restart", 0.8, DoubleRange(0, false, 1, false)};
    DoubleOption rnd_freq{"CORE", "rnd-freq", "The frequency with which the decision heuristic tries to choose a random variable", 0,
                          DoubleRange(0, true, 1, true)};
    // The upper bound is infinity and excluded: "inf" parses as a number but is then rejected as
    // too large.
    DoubleOption rnd_seed{"CORE", "rnd-seed", "Used by the random variable selection", 91648253, DoubleRange(0, false, HUGE_VAL, false)};
    BoolOption   pre{"MAIN", "pre", "Completely turn on/off any preprocessing.", true};
    // Without a default the value is a null pointer until the option is given, which differs from
    // the empty string that "-dimacs=" stores.
    StringOption dimacs{"MAIN", "dimacs", "If given, stop after preprocessing and write the result to this file."};
    // The asymmetric range tests the lower bound with a small number (-4 fails) and leaves room
    // for values beyond 32 bits, such as 9000000000.
    Int64Option  big{"TEST", "big", "A 64-bit option.", 5, Int64Range(-3, INT64_MAX)};
};

// Parses 'args' (after the program name) in strict mode; 'check' inspects the result.
ChildResult parse(const std::vector<std::string>& args, const std::function<bool(TestOptions&, Args&)>& check = nullptr,
                  bool strict = true)
{
    // The check has to run in the child too, since the parsed values exist only there. The parent
    // learns the outcome from the exit status alone.
    return runChild([&] {
        TestOptions opts;
        std::vector<std::string> all{"trevium"};
        all.insert(all.end(), args.begin(), args.end());
        // parseOptions edits argc and argv in place, taking out what it consumed, so the check
        // receives this same object to see what is left.
        Args a(all);
        parseOptions(a.argc, a.argv(), strict);
        // Status 2 keeps a failed check apart from status 1, which a rejected argument produces.
        // _exit ends the child at once, without running destructors or exit handlers.
        if (check && !check(opts, a)) _exit(2);
    });
}

}

namespace {

// The message is the whole expected stderr output, trailing newline included, so any additional
// output fails the case as well.
struct Rejection {
    const char* arg;
    const char* message;
};

// Each argument alone ends the parse with status 1 and exactly its message.
void expectRejected(std::initializer_list<Rejection> cases)
{
    for (const Rejection& c : cases) {
        // The file name comes first to show that a positional argument does not stop the parser
        // from reaching the bad one behind it. Each case needs its own child because the first
        // rejection ends the process.
        ChildResult r = parse({"in.cnf", c.arg});
        EXPECT_TRUE(r.exited) << c.arg;
        EXPECT_EQ(r.status, 1) << c.arg;
        EXPECT_EQ(r.err, c.message) << c.arg;
    }
}

}  // namespace

TEST(Options, RejectedArgumentsExitWithOneMessage)
{
    // Range errors quote the value as typed. The unknown flags show the syntax limits: a value
    // option needs "=", a switch takes no value, and a double dash works for --verb=2 but not for
    // --pre. The message drops just one dash, so --nope=1 is reported as "-nope=1".
    expectRejected({
        {"-verb=3", "ERROR! value <3> is too large for option \"verb\".\n"},
        {"-verb=-1", "ERROR! value <-1> is too small for option \"verb\".\n"},
        {"-K=1", "ERROR! value <1> is too large for option \"K\".\n"},
        {"-K=0", "ERROR! value <0> is too small for option \"K\".\n"},
        {"-K=abc", "ERROR! value <abc> is not a number for option \"K\".\n"},
        {"-rnd-freq=1.5", "ERROR! value <1.5> is too large for option \"rnd-freq\".\n"},
        {"-rnd-freq=-0.1", "ERROR! value <-0.1> is too small for option \"rnd-freq\".\n"},
        {"-rnd-seed=inf", "ERROR! value <inf> is too large for option \"rnd-seed\".\n"},
        {"-big=-4", "ERROR! value <-4> is too small for option \"big\".\n"},
        {"-verb", "ERROR! Unknown flag \"verb\". Use '--help' for help.\n"},
        {"--verb=3", "ERROR! value <3> is too large for option \"verb\".\n"},
        {"--nope=1", "ERROR! Unknown flag \"-nope=1\". Use '--help' for help.\n"},
        {"--pre", "ERROR! Unknown flag \"-pre\". Use '--help' for help.\n"},
        {"-pre=0", "ERROR! Unknown flag \"pre=0\". Use '--help' for help.\n"},
        {"-no-dimacs", "ERROR! Unknown flag \"no-dimacs\". Use '--help' for help.\n"},
    });
}

TEST(Options, AcceptedArgumentsStoreTheirValues)
{
    // The check returns true when the stored values and the remaining arguments are as expected;
    // parse() turns false into status 2.
    struct Case {
        std::vector<std::string>                 args;
        std::function<bool(TestOptions&, Args&)> check;
    };
    // Only the first "=" splits name from value, so --dimacs=x=y stores "x=y". A lone "-" is no
    // flag and stays in argv, and of -no-pre followed by -pre the later one wins. The
    // floating-point comparisons can be exact because 0.25 and 0.5 have exact binary forms and 0.8
    // is the same literal as the default.
    const Case cases[] = {
        {{"-verb=2"}, [](TestOptions& o, Args&) { return o.verb == 2; }},
        {{"-verb=+2"}, [](TestOptions& o, Args&) { return o.verb == 2; }},
        {{"--verb=2"}, [](TestOptions& o, Args&) { return o.verb == 2; }},
        {{"--K=0.25", "--dimacs=x=y"}, [](TestOptions& o, Args&) { return o.K == 0.25 && strcmp(o.dimacs, "x=y") == 0; }},
        {{"-K=2.5e-1"}, [](TestOptions& o, Args&) { return o.K == 0.25; }},
        {{"-rnd-freq=.5"}, [](TestOptions& o, Args&) { return o.rnd_freq == 0.5; }},
        {{"-", "-verb=0"},
         [](TestOptions& o, Args& a) { return o.verb == 0 && a.argc == 2 && strcmp(a.argv()[1], "-") == 0; }},
        {{"-grow=-2147483648"}, [](TestOptions& o, Args&) { return o.grow == INT32_MIN; }},
        {{"-no-pre"}, [](TestOptions& o, Args&) { return !o.pre; }},
        {{"-no-pre", "-pre"}, [](TestOptions& o, Args&) { return (bool)o.pre; }},
        {{"-K=0.5"}, [](TestOptions& o, Args&) { return o.K == 0.5; }},
        {{"-rnd-freq=0"}, [](TestOptions& o, Args&) { return o.rnd_freq == 0.0; }},
        {{"-rnd-freq=1"}, [](TestOptions& o, Args&) { return o.rnd_freq == 1.0; }},
        {{"-dimacs=out.cnf"}, [](TestOptions& o, Args&) { return strcmp(o.dimacs, "out.cnf") == 0; }},
        {{"-dimacs="}, [](TestOptions& o, Args&) { return strcmp(o.dimacs, "") == 0; }},
        {{}, [](TestOptions& o, Args&) { return o.verb == 1 && o.K == 0.8 && o.pre && (const char*)o.dimacs == nullptr && o.big == 5; }},
        {{"-big=9000000000"}, [](TestOptions& o, Args&) { return o.big == 9000000000LL; }},
        {{"in.cnf", "--helpme", "-verb=2", "out.txt"},
         [](TestOptions& o, Args& a) {
             // Five arguments shrink to three: the program name and both file names, in their old
             // order. --helpme disappears without an error or a listing, even in strict mode.
             return o.verb == 2 && a.argc == 3 && strcmp(a.argv()[0], "trevium") == 0 && strcmp(a.argv()[1], "in.cnf") == 0 &&
                    strcmp(a.argv()[2], "out.txt") == 0;
         }},
    };
    for (const Case& c : cases) {
        ChildResult r = parse(c.args, c.check);
        // The first argument labels the case in failure output; the case without arguments needs a
        // substitute, since args[0] on an empty vector is undefined.
        std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_TRUE(r.exited) << shown;
        EXPECT_EQ(r.status, 0) << shown;
        EXPECT_EQ(r.err, "") << shown;
    }
}

// A value is a number from its first character to its last; anything else names what it is not.
TEST(Options, ValuesThatAreNotWholeNumbersAreRejected)
{
    // Integers are decimal only, so 0x10 fails, and 1.5 is not cut down to 1. Blanks fail on
    // either side, even the leading ones that strtol and strtod would skip. Both integer widths
    // say "not an integer", doubles say "not a number".
    expectRejected({
        {"-verb=", "ERROR! value <> is not an integer for option \"verb\".\n"},
        {"-verb=abc", "ERROR! value <abc> is not an integer for option \"verb\".\n"},
        {"-verb=1x", "ERROR! value <1x> is not an integer for option \"verb\".\n"},
        {"-verb=1.5", "ERROR! value <1.5> is not an integer for option \"verb\".\n"},
        {"-verb=-", "ERROR! value <-> is not an integer for option \"verb\".\n"},
        {"-verb= 1", "ERROR! value < 1> is not an integer for option \"verb\".\n"},
        {"-verb=1 ", "ERROR! value <1 > is not an integer for option \"verb\".\n"},
        {"-grow=0x10", "ERROR! value <0x10> is not an integer for option \"grow\".\n"},
        {"-big=12x", "ERROR! value <12x> is not an integer for option \"big\".\n"},
        {"--verb=x", "ERROR! value <x> is not an integer for option \"verb\".\n"},
        {"-rnd-freq=x", "ERROR! value <x> is not a number for option \"rnd-freq\".\n"},
        {"-rnd-freq=", "ERROR! value <> is not a number for option \"rnd-freq\".\n"},
        {"-rnd-freq=0.5x", "ERROR! value <0.5x> is not a number for option \"rnd-freq\".\n"},
        {"-rnd-freq= 0.5", "ERROR! value < 0.5> is not a number for option \"rnd-freq\".\n"},
        {"-K=.", "ERROR! value <.> is not a number for option \"K\".\n"},
        {"-K=0,5", "ERROR! value <0,5> is not a number for option \"K\".\n"},
    });
}

TEST(Options, NonStrictParsingKeepsUnknownFlags)
{
    // With strict off, -x is neither an error nor removed: it keeps its place before "file" while
    // -verb=0 is consumed, leaving argc at 3. The same -x in strict mode would end the child with
    // status 1.
    ChildResult r = parse(
        {"-x", "-verb=0", "file"},
        [](TestOptions& o, Args& a) { return o.verb == 0 && a.argc == 3 && strcmp(a.argv()[1], "-x") == 0 && strcmp(a.argv()[2], "file") == 0; },
        false);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

TEST(Options, HelpLines)
{
    struct Case {
        std::function<void(TestOptions&)> help;
        const char*                       text;
    };
    // Square brackets mark an included bound and round ones an excluded bound. Bounds are padded
    // to four characters, and doubles show six significant digits, so 91648253 appears as
    // 9.16483e+07. String options print neither range nor default.
    const Case cases[] = {
        {[](TestOptions& o) { o.verb.help(); }, "  -verb         = <int32>  [   0 ..    2] (default: 1)\n"},
        {[](TestOptions& o) { o.grow.help(); }, "  -grow         = <int32>  [imin .. imax] (default: 0)\n"},
        {[](TestOptions& o) { o.K.help(); }, "  -K            = <double> (   0 ..    1) (default: 0.8)\n"},
        {[](TestOptions& o) { o.rnd_freq.help(); }, "  -rnd-freq     = <double> [   0 ..    1] (default: 0)\n"},
        {[](TestOptions& o) { o.rnd_seed.help(); }, "  -rnd-seed     = <double> (   0 ..  inf) (default: 9.16483e+07)\n"},
        {[](TestOptions& o) { o.pre.help(); }, "  -pre, -no-pre                           (default: on)\n"},
        {[](TestOptions& o) { o.dimacs.help(); }, "  -dimacs     = <string>\n"},
        {[](TestOptions& o) { o.big.help(); }, "  -big          = <int64>  [  -3 .. imax] (default: 5)\n"},
        {[](TestOptions& o) { o.verb.help(true); },
         "  -verb         = <int32>  [   0 ..    2] (default: 1)\n\n        Verbosity level (0=silent, 1=some, 2=more).\n\n"},
        {[](TestOptions& o) { o.pre.help(true); },
         "  -pre, -no-pre                           (default: on)\n\n        Completely turn on/off any preprocessing.\n\n"},
        {[](TestOptions& o) {
             // The "default" shown is the current value: after these assignments the lines read 2
             // and off instead of the declared 1 and on.
             o.verb = 2;
             o.pre  = false;
             o.verb.help();
             o.pre.help();
         },
         "  -verb         = <int32>  [   0 ..    2] (default: 2)\n  -pre, -no-pre                           (default: off)\n"},
    };
    for (const Case& c : cases) {
        // help() writes to stderr, which the child run captures for the comparison.
        ChildResult r = runChild([&] {
            TestOptions opts;
            c.help(opts);
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.text);
    }
}

namespace {

// This system's options in registration order: simplifier, core, driver.
struct Declared {
    const char* category;
    const char* name;
    char        kind; // b, i, d, s
};
// The row order matters to the listing test. Options equal in category and type are listed in an
// order that depends on registration: incremental, rnd-init and mcv are registered in that order
// and come out reversed. Moving a row can therefore change the expected outline.
const Declared systemOptions[] = {
    {"SIMP", "asymm", 'b'},
    {"SIMP", "rcheck", 'b'},
    {"SIMP", "elim", 'b'},
    {"SIMP", "grow", 'i'},
    {"SIMP", "cl-lim", 'i'},
    {"SIMP", "sub-lim", 'i'},
    {"SIMP", "simp-gc-frac", 'd'},
    {"CORE", "incremental", 'b'},
    {"CORE -- RESTART", "K", 'd'},
    {"CORE -- RESTART", "R", 'd'},
    {"CORE -- RESTART", "szLBDQueue", 'i'},
    {"CORE -- RESTART", "szTrailQueue", 'i'},
    {"CORE -- REDUCE", "firstReduceDB", 'i'},
    {"CORE -- REDUCE", "incReduceDB", 'i'},
    {"CORE -- REDUCE", "specialIncReduceDB", 'i'},
    {"CORE -- REDUCE", "minLBDFrozenClause", 'i'},
    {"CORE -- MINIMIZE", "minSizeMinimizingClause", 'i'},
    {"CORE -- MINIMIZE", "minLBDMinimizingClause", 'i'},
    {"CORE", "var-decay", 'd'},
    {"CORE", "cla-decay", 'd'},
    {"CORE", "rnd-freq", 'd'},
    {"CORE", "rnd-seed", 'd'},
    {"CORE", "ccmin-mode", 'i'},
    {"CORE", "phase-saving", 'i'},
    {"CORE", "rnd-init", 'b'},
    {"CORE", "gc-frac", 'd'},
    {"CORE -- CERTIFIED UNSAT", "certified", 'b'},
    {"CORE -- CERTIFIED UNSAT", "certified-output", 's'},
    {"CORE", "mdm", 'i'},
    {"CORE", "mdm-freq", 'i'},
    {"CORE", "mdm-div", 'i'},
    {"CORE", "mdm-inc", 'i'},
    {"CORE", "mcv", 'b'},
    {"MAIN", "verb", 'i'},
    {"MAIN", "model", 'b'},
    {"MAIN", "vv", 'i'},
    {"MAIN", "pre", 'b'},
    {"MAIN", "dimacs", 's'},
    {"MAIN", "cpu-lim", 'i'},
    {"MAIN", "mem-lim", 'i'},
};

// Descriptions stay empty and ranges keep their defaults, because outline() keeps only the names.
void declareSystemOptions()
{
    static std::vector<std::unique_ptr<Option>> owned; // outlives the exit of the help listing
    for (const Declared& d : systemOptions) {
        switch (d.kind) {
        case 'b': owned.emplace_back(new BoolOption(d.category, d.name, "", false)); break;
        case 'i': owned.emplace_back(new IntOption(d.category, d.name, "")); break;
        case 'd': owned.emplace_back(new DoubleOption(d.category, d.name, "")); break;
        default: owned.emplace_back(new StringOption(d.category, d.name, "")); break;
        }
    }
}

// Reduces a listing to "CATEGORY: name name / name; ..." ('/' for a type break).
std::string outline(const std::string& listing)
{
    std::string out;
    size_t      pos     = 0;
    // Set by a blank line and turned into a slash only when another option follows in the same
    // category, so the blank line before the next heading leaves no trace.
    bool        pending = false;
    while (pos < listing.size()) {
        size_t      nl   = listing.find('\n', pos);
        std::string line = listing.substr(pos, nl - pos);
        pos              = nl + 1;
        // Nine is the length of " OPTIONS:". The strict comparison demands at least one character
        // of category before it, so "CORE -- RESTART OPTIONS:" becomes "CORE -- RESTART:".
        if (line.size() > 9 && line.compare(line.size() - 9, 9, " OPTIONS:") == 0) {
            if (!out.empty()) out += "; ";
            out += line.substr(0, line.size() - 9) + ":";
            pending = false;
        } else if (line.empty()) {
            pending = true;
        } else if (line.compare(0, 3, "  -") == 0) {
            // The blank line right after a heading also sets pending; the colon at the end of out
            // shows that no option has been written yet, so no slash is due.
            if (pending && out.back() != ':') out += " /";
            pending = false;
            // The name starts after two spaces and one dash and ends at a space or comma: "  -pre,
            // -no-pre" yields "pre". The help flags have two dashes, so "  --help" yields "-help",
            // as the expected outline shows.
            size_t end = line.find_first_of(" ,", 3);
            out += " " + line.substr(3, end - 3);
        }
    }
    return out;
}

}

TEST(Options, HelpListingGroupsAndOrdersTheSystemsOptions)
{
    // The help flag makes parseOptions print the listing and exit with status 0.
    ChildResult r = runChild([] {
        declareSystemOptions();
        Args a({"trevium", "--help"});
        parseOptions(a.argc, a.argv(), true);
    });
    EXPECT_EQ(r.status, 0);
    // Categories come in alphabetical order with HELP last. Within one, the type blocks run bool,
    // double, int32, string, separated by slashes.
    EXPECT_EQ(outline(r.err),
              "CORE: mcv rnd-init incremental / rnd-seed rnd-freq cla-decay var-decay gc-frac / mdm phase-saving ccmin-mode mdm-freq mdm-div "
              "mdm-inc; CORE -- CERTIFIED UNSAT: certified / certified-output; CORE -- MINIMIZE: minSizeMinimizingClause "
              "minLBDMinimizingClause; CORE -- REDUCE: incReduceDB firstReduceDB specialIncReduceDB minLBDFrozenClause; CORE -- RESTART: R K / "
              "szLBDQueue szTrailQueue; MAIN: model pre / vv verb cpu-lim mem-lim / dimacs; SIMP: asymm rcheck elim / simp-gc-frac / cl-lim "
              "sub-lim grow; HELP: -help -help-verb");
    // The outline drops the help texts and spacing, so the closing section is compared literally
    // as well.
    const std::string tail = "\nHELP OPTIONS:\n\n  --help        Print help message.\n  --help-verb   Print verbose help message.\n\n";
    // This must be an ASSERT: with a shorter listing the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    // Sixteen characters cover the blank line, the first heading and the blank line after it.
    EXPECT_EQ(r.err.compare(0, 16, "\nCORE OPTIONS:\n\n"), 0);
}

TEST(Options, HelpListingTextAndVariants)
{
    struct Case {
        const char* usage;
        const char* prefix;
        const char* arg;
        const char* text;
    };
    // A null usage or prefix leaves that setting alone. The %s in the usage text becomes the
    // program name, and --help-verbose is accepted for --help-verb. The prefix "x-" renames the
    // flags to --x-help and --x-help-verb, after which plain --help and -h are unknown. Although
    // verb is registered first, pre is listed first because switches precede integers.
    const Case cases[] = {
        {nullptr, nullptr, "--help",
         "\nMAIN OPTIONS:\n\n"
         "  -pre, -no-pre                           (default: on)\n"
         "\n"
         "  -verb         = <int32>  [   0 ..    2] (default: 1)\n"
         "\nHELP OPTIONS:\n\n  --help        Print help message.\n  --help-verb   Print verbose help message.\n\n"},
        {"USAGE: %s [options] <input-file>\n", nullptr, "--help-verbose",
         "USAGE: trevium [options] <input-file>\n"
         "\nMAIN OPTIONS:\n\n"
         "  -pre, -no-pre                           (default: on)\n\n        Completely turn on/off any preprocessing.\n\n"
         "\n"
         "  -verb         = <int32>  [   0 ..    2] (default: 1)\n\n        Verbosity level (0=silent, 1=some, 2=more).\n\n"
         "\nHELP OPTIONS:\n\n  --help        Print help message.\n  --help-verb   Print verbose help message.\n\n"},
        {nullptr, "x-", "--x-help",
         "\nMAIN OPTIONS:\n\n"
         "  -pre, -no-pre                           (default: on)\n"
         "\n"
         "  -verb         = <int32>  [   0 ..    2] (default: 1)\n"
         "\nHELP OPTIONS:\n\n  --x-help        Print help message.\n  --x-help-verb   Print verbose help message.\n\n"},
        {nullptr, "x-", "--help", "ERROR! Unknown flag \"-help\". Use '--x-help' for help.\n"},
        // -h is the short help flag, unless a prefix leaves the help flags to a host program.
        {nullptr, nullptr, "-h",
         "\nMAIN OPTIONS:\n\n"
         "  -pre, -no-pre                           (default: on)\n"
         "\n"
         "  -verb         = <int32>  [   0 ..    2] (default: 1)\n"
         "\nHELP OPTIONS:\n\n  --help        Print help message.\n  --help-verb   Print verbose help message.\n\n"},
        {nullptr, "x-", "-h", "ERROR! Unknown flag \"h\". Use '--x-help' for help.\n"},
        {nullptr, nullptr, "-hh", "ERROR! Unknown flag \"hh\". Use '--help' for help.\n"},
    };
    for (const Case& c : cases) {
        ChildResult r = runChild([&] {
            IntOption  verb("MAIN", "verb", "Verbosity level (0=silent, 1=some, 2=more).", 1, IntRange(0, 2));
            BoolOption pre("MAIN", "pre", "Completely turn on/off any preprocessing.", true);
            // Both settings must be made before parseOptions, which prints and exits. They die
            // with the child, so the next case starts without them.
            if (c.usage) setUsageHelp(c.usage);
            if (c.prefix) setHelpPrefixStr(c.prefix);
            Args a({"trevium", c.arg});
            parseOptions(a.argc, a.argv(), true);
        });
        // The expected status follows from the text: an error starts with 'E' for "ERROR!" and
        // exits with 1, while a listing starts with a newline or "USAGE" and exits with 0.
        EXPECT_EQ(r.status, c.text[0] == 'E' ? 1 : 0) << c.arg;
        EXPECT_EQ(r.err, c.text) << c.arg;
    }
}
