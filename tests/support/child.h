#ifndef Trevium_tests_support_child_h
#define Trevium_tests_support_child_h

#include <functional>
#include <string>
#include <vector>

#include "tests/support/process.h"

// Options register in a process-wide list, so tests that construct them do it in a child:
// runChild runs 'body' in one and captures what it prints.
using ChildResult = proc::Captured;

inline ChildResult runChild(const std::function<void()>& body) { return proc::runCaptured(body); }

// Command line built from string literals, in the mutable form parseOptions expects.
struct Args {
    std::vector<std::string> store;
    std::vector<char*>       ptrs;
    int                      argc;

    explicit Args(const std::vector<std::string>& args) : store(args) {
        for (std::string& s : store) ptrs.push_back(&s[0]);
        ptrs.push_back(nullptr);
        argc = (int)store.size();
    }
    char** argv() { return ptrs.data(); }
};

inline std::string regexEscape(const std::string& text)
{
    std::string re;
    for (char ch : text) {
        if (std::string("\\.^$|()[]{}*+?").find(ch) != std::string::npos) re += '\\';
        re += ch;
    }
    return re;
}

// Pattern for an assertion report with a repo-relative source path and the exact expression.
inline std::string assertionReport(const std::string& file, const std::string& expr)
{
    return ": " + regexEscape(file) + ":[0-9]+: .*Assertion `" + regexEscape(expr) + "' failed";
}

#endif
