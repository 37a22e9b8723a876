// Writes the manual page trevium.1 from its template: the line "@OPTIONS@" becomes one entry per
// option of the tables (every solver option and the program's own), grouped as --help groups them,
// each with its help text, default, range and value under -config=best; "@VERSION@" becomes the
// version. Run by the build, so that the page lists exactly the options the program has.
// Usage: man_page TEMPLATE OUTPUT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ProgramOptions.h"

using namespace Trevium;

namespace {

// Options are held as finished text: collect turns the typed table rows into strings, writeOptions
// sorts and prints them, and main puts them into the page. An empty best means the value equals
// the default, an empty range that none applies; writeOptions then leaves that sentence out.
struct Entry {
    std::string group, kind, name, help, def, best, range;
};

// Roff text: a backslash and a hyphen-minus are escaped, a leading dot or quote made plain.
std::string roff(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // Roff reads a dot or quote as a request only at the start of a line, so the first character
    // alone is guarded; \& prints nothing.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

template <class T>
std::string number(T v) {
    if constexpr (std::is_integral_v<T>)
        return std::to_string(v);
    else {
        if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
        char buf[32];
        // Fifteen significant digits hide binary rounding: a double 0.1 prints as 0.1, where
        // seventeen would give 0.10000000000000001.
        snprintf(buf, sizeof(buf), "%.15g", (double)v);
        return buf;
    }
}
std::string number(const char* v) { return v == nullptr ? "none" : v; }

template <class T>
std::string value(const char* kind, T v) {
    if constexpr (std::is_pointer_v<T>)
        return number(v);
    else
        return strcmp(kind, "Bool") == 0 ? (v ? "on" : "off") : number(v);
}

template <class T>
bool same(T a, T b) {
    // Strings are compared by content, not address; a null equals only another null, and strcmp
    // never sees one.
    if constexpr (std::is_pointer_v<T>)
        return (a == nullptr) == (b == nullptr) && (a == nullptr || strcmp(a, b) == 0);
    else
        return a == b;
}

template <class L, class H>
std::string range(const char* kind, L lo, bool loi, H hi, bool hii) {
    // An inclusive bound gets a square bracket, an exclusive one a round one: 0 inclusive and 1
    // exclusive give [0, 1).
    if (strcmp(kind, "Bool") == 0 || strcmp(kind, "String") == 0) return "";
    return std::string(loi ? "[" : "(") + number(lo) + ", " + number(hi) + (hii ? "]" : ")");
}

std::vector<Entry> entries;

// The casts give def and best the option's own type, so that same deduces a single T; the bounds
// print in the type the table writes them in.
#define TREVIUM_MAN_ENTRY(group, kind, type, field, name, def, best, lo, loi, hi, hii, help) \
    entries.push_back({group, #kind, name, help, value(#kind, (type)(def)),                 \
                       same((type)(def), (type)(best)) ? "" : value(#kind, (type)(best)),   \
                       range(#kind, lo, loi, hi, hii)});

void collect() {
    TREVIUM_SIMP_OPTIONS(TREVIUM_MAN_ENTRY)
    TREVIUM_CORE_OPTIONS(TREVIUM_MAN_ENTRY)
    TREVIUM_PROGRAM_OPTIONS(TREVIUM_MAN_ENTRY)
    TREVIUM_ADDED_OPTIONS(TREVIUM_MAN_ENTRY)
    TREVIUM_PROGRAM_ADDED_OPTIONS(TREVIUM_MAN_ENTRY)
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

void writeOptions(std::ostream& out) {
    // Entries of one group must be adjacent, since a heading is written whenever the group
    // changes; the stable sort keeps table order within a group.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.group < b.group; });
    const std::string* group = nullptr;
    for (const Entry& e : entries) {
        if (group == nullptr || *group != e.group) out << ".SS \"" << roff(e.group) << " OPTIONS\"\n";
        group = &e.group;
        out << ".TP\n";
        if (e.kind == "Bool")
            out << "\\fB\\-" << roff(e.name) << "\\fR, \\fB\\-no\\-" << roff(e.name) << "\\fR\n";
        else {
            std::string type = e.kind == "Int" ? "int32" : e.kind == "Int64" ? "int64" : e.kind == "Double" ? "double" : "string";
            out << "\\fB\\-" << roff(e.name) << "\\fR=\\fI" << type << "\\fR\n";
        }
        // Trailing newlines are cut so that no blank line, which roff would show as vertical
        // space, comes before .br.
        out << roff(trimmed(e.help)) << "\n.br\nDefault: " << roff(e.def) << ".";
        if (!e.range.empty()) out << " Range: " << roff(e.range) << ".";
        if (!e.best.empty()) out << " With \\-config=best: " << roff(e.best) << ".";
        out << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    collect();
    // The page is built in memory, so the output file is not opened, and so not truncated, before
    // the template has been read.
    std::ostringstream page;
    for (std::string line; std::getline(in, line);) {
        if (line == "@OPTIONS@") {
            writeOptions(page);
            continue;
        }
        // Each search starts again at the front of the line, so the loop ends only if the version
        // text lacks the marker; 9 is the marker's length.
        for (size_t at; (at = line.find("@VERSION@")) != std::string::npos;) line.replace(at, 9, TREVIUM_VERSION);
        page << line << "\n";
    }
    std::ofstream out(argv[2]);
    out << page.str();
    // Closing flushes the buffer, so a write that fails only at this point still shows in the test
    // below.
    out.close();
    if (!out) {
        fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
