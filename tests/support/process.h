#ifndef Trevium_tests_support_process_h
#define Trevium_tests_support_process_h

// Child processes and scratch files for tests: run code or a program with both output streams
// captured, and keep temporary files in a directory that is removed afterwards.

#include <ftw.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace proc {

struct Captured {
    bool        exited = false;  // ended by exit, not by a signal
    int         status = -1;     // exit status, or the signal number
    std::string out, err;
};

inline std::string slurp(FILE* f)
{
    std::string s;
    rewind(f);
    char   buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// Runs 'body' in a forked child whose standard output and error go to files, so that neither
// stream can block the other. The child ends with status 0 when 'body' returns.
inline Captured runCaptured(const std::function<void()>& body)
{
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    if (out == nullptr || err == nullptr) throw std::runtime_error("tmpfile failed");
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(fileno(out), 1);
        dup2(fileno(err), 2);
        body();
        fflush(stdout);
        fflush(stderr);
        _exit(0);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    Captured r;
    r.exited = WIFEXITED(wstatus);
    r.status = r.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

inline Captured runProgram(const std::vector<std::string>& argv)
{
    return runCaptured([&] {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        perror("execv");
        _exit(127);
    });
}

class TempDir {
    std::string dir;

public:
    TempDir()
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base != nullptr && *base ? base : "/tmp") + "/trevium-test-XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir = buf.data();
    }
    ~TempDir()
    {
        nftw(dir.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
             FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string        file(const std::string& name) const { return dir + "/" + name; }
};

}  // namespace proc

#endif
