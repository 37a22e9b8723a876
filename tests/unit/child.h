#ifndef Trevium_tests_child_h
#define Trevium_tests_child_h

#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs 'body' in a forked child with standard error captured. Options register in a
// process-wide list, so tests that construct them must do it in a child.
struct ChildResult {
    bool        exited;
    int         status;
    std::string err;
};

inline ChildResult runChild(const std::function<void()>& body)
{
    int fds[2];
    if (pipe(fds) != 0) return {false, -1, "pipe failed"};
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        close(fds[1]);
        body();
        fflush(stderr);
        _exit(0);
    }
    close(fds[1]);
    std::string err;
    char        buf[4096];
    ssize_t     n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0) err.append(buf, (size_t)n);
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (!WIFEXITED(wstatus)) return {false, wstatus, err};
    return {true, WEXITSTATUS(wstatus), err};
}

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
