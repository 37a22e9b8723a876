/*
 * Defines typed command-line options that register themselves in a list and are filled from argv.
 * parseOptions offers each argument to the registered options in turn until one takes it; that
 * option's parse checks the text and stores the value. A malformed or out-of-range value ends the
 * program with a message. Program code reads an option through its conversion operator, as if it
 * were a plain variable. Options must be constructed before parseOptions runs, since only
 * registered ones are seen.
 */
#ifndef Trevium_Options_h
#define Trevium_Options_h

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "mtl/Sort.h"
#include "mtl/Vec.h"
#include "utils/ParseUtils.h"

namespace Trevium {

// Removes the arguments it takes from argv and lowers argc; the rest keep their order behind
// argv[0]. With 'strict', a leftover that starts with a dash ends the program, except a lone "-".
void parseOptions(int& argc, char** argv, bool strict = false);
// Does not return: it exits with status 0. The argument count is not used.
void printUsageAndExit(int argc, char** argv, bool verbose = false);
// The text serves as a printf format with argv[0] as its only argument, so it may hold one %s and
// must write a literal percent sign as %%.
void setUsageHelp(const char* str);
// The prefix goes between "--" and "help"; a non-empty one also turns off the short -h.
void setHelpPrefixStr(const char* str);
void setHelpExtra(const char* str);  // text listed after the help flags: flags the program handles itself, notes

// A command-line option; every constructed option registers itself in one global list.
// The four strings are borrowed, never copied.
class Option {
protected:
    const char* name;
    const char* description;
    const char* category;
    const char* type_name;
    bool        given = false;  // set by parseOptions when an argument names the option
    bool        added = false;  // listed after the first options of its group and type

    static vec<Option*>& getOptionList() {
        // Built on first use, so that options defined as globals in different source files can
        // register whatever order their constructors run in.
        static vec<Option*> options;
        return options;
    }
    static const char*& getUsageString() {
        static const char* usage_str = nullptr;
        return usage_str;
    }
    static const char*& getHelpPrefixString() {
        static const char* help_prefix_str = "";
        return help_prefix_str;
    }
    static const char*& getHelpExtraString() {
        static const char* help_extra_str = nullptr;
        return help_extra_str;
    }

    struct OptionLt {
        // Compares category, then type name. Two options that agree in both count as equal,
        // whatever their names.
        bool operator()(const Option* x, const Option* y) const {
            int test1 = strcmp(x->category, y->category);
            return test1 < 0 || (test1 == 0 && strcmp(x->type_name, y->type_name) < 0);
        }
    };

    Option(const char* name_, const char* desc_, const char* cate_, const char* type_)
        : name(name_), description(desc_), category(cate_), type_name(type_) {
        // Nothing takes the pointer out again, so an option must outlive every later parse or help
        // call.
        getOptionList().push(this);
    }

    void printDescription(bool verbose) const {
        if (!verbose) return;
        fprintf(stderr, "\n        %s\n", description);
        fprintf(stderr, "\n");
    }

    // parse, remembering that the option was given.
    bool take(const char* str) {
        if (!parse(str)) return false;
        given = true;
        return true;
    }

    // "-<name>=" prefix of the valued options; on success 'span' points at the value.
    bool matchAssignment(const char*& span) const { return match(span, "-") && match(span, name) && match(span, "="); }

public:
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;
    virtual ~Option() {}

    // Returns false, with the value unchanged, when the argument does not name this option, so
    // that the next one can be tried.
    virtual bool parse(const char* str) = 0;
    virtual void help(bool verbose = false) = 0;

    // Also true when the value given equals the default, which the value alone cannot show.
    bool wasGiven() const { return given; }
    void markAdded() { added = true; }

    friend void parseOptions(int& argc, char** argv, bool strict);
    friend void printUsageAndExit(int argc, char** argv, bool verbose);
    friend void setUsageHelp(const char* str);
    friend void setHelpPrefixStr(const char* str);
    friend void setHelpExtra(const char* str);
};

// Both bounds inclusive.
struct IntRange {
    int begin;
    int end;
    IntRange(int b, int e) : begin(b), end(e) {}
};

struct Int64Range {
    int64_t begin;
    int64_t end;
    Int64Range(int64_t b, int64_t e) : begin(b), end(e) {}
};

struct DoubleRange {
    double begin;
    double end;
    bool   begin_inclusive;
    bool   end_inclusive;
    DoubleRange(double b, bool binc, double e, bool einc) : begin(b), end(e), begin_inclusive(binc), end_inclusive(einc) {}
};

[[noreturn]] inline void rangeError(const char* what, const char* value, const char* name)
{
    fprintf(stderr, "ERROR! value <%s> is too %s for option \"%s\".\n", value, what, name);
    exit(1);
}

// A value must be a number from its first character to its last: "12x" or "1.5" for an integer
// would otherwise run with a value nobody typed.
[[noreturn]] inline void formatError(const char* kind, const char* value, const char* name)
{
    fprintf(stderr, "ERROR! value <%s> is not %s for option \"%s\".\n", value, kind, name);
    exit(1);
}

// strtod and strtoll skip leading white space, so " 5" would otherwise pass as a number.
inline bool startsNumber(const char* span) { return *span != '\0' && !isspace((unsigned char)*span); }

class DoubleOption : public Option {
    DoubleRange range;
    double      value;

public:
    // The default range excludes both infinities: "inf", or 1e999, which overflows to infinity, is
    // refused as too large.
    DoubleOption(const char* c, const char* n, const char* d, double def = double(), DoubleRange r = DoubleRange(-HUGE_VAL, false, HUGE_VAL, false))
        : Option(n, d, c, "<double>"), range(r), value(def) {}

    operator double() const { return value; }
    // Writing through this reference or by assignment skips the range check, which only parse
    // makes.
    operator double&() { return value; }
    DoubleOption& operator=(double x) {
        value = x;
        return *this;
    }

    bool parse(const char* str) override {
        const char* span = str;
        if (!matchAssignment(span)) return false;
        char*  end = nullptr;
        double tmp = strtod(span, &end);
        // Must come before the range tests: NaN compares false with both bounds and would pass
        // them, and text without a number converts to 0.
        if (std::isnan(tmp) || !startsNumber(span) || end == span || *end != '\0') formatError("a number", span, name);
        // A value equal to the bound passes only if that bound is inclusive: for the range (0, 1],
        // 1 is accepted and 0 is too small.
        if (tmp >= range.end && (!range.end_inclusive || tmp != range.end)) rangeError("large", span, name);
        if (tmp <= range.begin && (!range.begin_inclusive || tmp != range.begin)) rangeError("small", span, name);
        value = tmp;
        return true;
    }

    void help(bool verbose = false) override {
        // The default shown is the current value, so an argument placed before the help flag
        // already changes it.
        fprintf(stderr, "  -%-12s = %-8s %c%4.2g .. %4.2g%c (default: %g)\n", name, type_name, range.begin_inclusive ? '[' : '(', range.begin,
                range.end, range.end_inclusive ? ']' : ')', value);
        printDescription(verbose);
    }
};

// Integer options of either width: the same parse rule and help layout, with the
// bounds printed as imin/imax at the extremes of the value type.
template<class T, class Range>
class IntegerOption : public Option {
    Range range;
    T     value;

    static void printBound(T bound, T extreme, const char* word) {
        if (bound == extreme)
            fprintf(stderr, "%s", word);
        else
            fprintf(stderr, "%4lld", (long long)bound);
    }

protected:
    IntegerOption(const char* c, const char* n, const char* d, const char* type, T def, Range r)
        : Option(n, d, c, type), range(r), value(def) {}

public:
    operator T() const { return value; }
    operator T&() { return value; }
    IntegerOption& operator=(T x) {
        value = x;
        return *this;
    }

    bool parse(const char* str) override {
        const char* span = str;
        // The "=" must follow the name directly, so an option "rnd" does not take "-rnd-freq=1".
        if (!matchAssignment(span)) return false;
        // The full value is range-tested: truncated first, 4294967296 would pass as 0.
        errno = 0;
        char*     end = nullptr;
        long long tmp = strtoll(span, &end, 10);
        // strtoll clamps on overflow: 9223372036854775808 becomes 9223372036854775807, which a
        // full 64-bit range would accept. Only errno tells the two apart.
        bool      overflow = errno == ERANGE;
        if (!startsNumber(span) || end == span || *end != '\0') formatError("an integer", span, name);
        if (tmp > range.end || (overflow && tmp > 0)) rangeError("large", span, name);
        if (tmp < range.begin || (overflow && tmp < 0)) rangeError("small", span, name);
        // The cast loses nothing, as the bounds tested above are themselves of the option's width.
        value = (T)tmp;
        return true;
    }

    void help(bool verbose = false) override {
        fprintf(stderr, "  -%-12s = %-8s [", name, type_name);
        printBound(range.begin, std::numeric_limits<T>::min(), "imin");
        fprintf(stderr, " .. ");
        printBound(range.end, std::numeric_limits<T>::max(), "imax");
        fprintf(stderr, "] (default: %lld)\n", (long long)value);
        printDescription(verbose);
    }
};

class IntOption : public IntegerOption<int32_t, IntRange> {
public:
    IntOption(const char* c, const char* n, const char* d, int32_t def = int32_t(), IntRange r = IntRange(INT32_MIN, INT32_MAX))
        : IntegerOption(c, n, d, "<int32>", def, r) {}
    using IntegerOption::operator=;
};

class Int64Option : public IntegerOption<int64_t, Int64Range> {
public:
    Int64Option(const char* c, const char* n, const char* d, int64_t def = int64_t(), Int64Range r = Int64Range(INT64_MIN, INT64_MAX))
        : IntegerOption(c, n, d, "<int64>", def, r) {}
    using IntegerOption::operator=;
};

class StringOption : public Option {
    const char* value;

public:
    StringOption(const char* c, const char* n, const char* d, const char* def = nullptr) : Option(n, d, c, "<string>"), value(def) {}

    operator const char*() const { return value; }
    operator const char*&() { return value; }
    StringOption& operator=(const char* x) {
        value = x;
        return *this;
    }

    bool parse(const char* str) override {
        const char* span = str;
        if (!matchAssignment(span)) return false;
        // Points into the argument itself, so the argv strings must outlive the option's use.
        // "-name=" is accepted and gives an empty string.
        value = span;
        return true;
    }

    void help(bool verbose = false) override {
        fprintf(stderr, "  -%-10s = %8s\n", name, type_name);
        printDescription(verbose);
    }
};

class BoolOption : public Option {
    bool value;

public:
    BoolOption(const char* c, const char* n, const char* d, bool v) : Option(n, d, c, "<bool>"), value(v) {}

    operator bool() const { return value; }
    operator bool&() { return value; }
    BoolOption& operator=(bool b) {
        value = b;
        return *this;
    }

    bool parse(const char* str) override {
        const char* span = str;
        if (!match(span, "-")) return false;
        // "-name" switches on and "-no-name" off. The rest must equal the name exactly, so
        // "-name=1" is not taken.
        bool b = !match(span, "no-");
        if (strcmp(span, name) != 0) return false;
        value = b;
        return true;
    }

    void help(bool verbose = false) override {
        fprintf(stderr, "  -%s, -no-%s", name, name);
        // Pads names of up to 16 characters to column 41: a 4-letter name prints 17 characters and
        // gets 24 spaces. For longer ones the loop does not run, and the single space below
        // separates the columns.
        for (int i = 0; i < 32 - 2 * (int)strlen(name); i++) fprintf(stderr, " ");
        fprintf(stderr, " ");
        fprintf(stderr, "(default: %s)\n", value ? "on" : "off");
        printDescription(verbose);
    }
};

}

#endif
