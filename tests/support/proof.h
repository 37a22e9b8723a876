#ifndef Trevium_tests_support_proof_h
#define Trevium_tests_support_proof_h

// Judging a DRUP trace with the independent checker (tests/support/drup_check.cc), which runs as a
// program of its own so that it shares nothing with the solver. DRUP_CHECK_PATH names its binary.

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace proof {

struct Verdict {
    bool        accepted = false;  // the checker ended with status 0
    bool        clean = false;     // and every deletion named a clause it held
    std::string text;              // the checker's output, for failure messages
};

// 'needEmpty' false accepts a trace without the empty clause (a satisfiable run, or one refuted
// under assumptions only): every lemma must still follow. 'rat' accepts the RAT lines that define
// variables of the solver's own (factoring).
inline Verdict check(const std::string& cnfPath, const std::string& proofPath, bool needEmpty = true, bool rat = false)
{
    std::vector<std::string> argv = {DRUP_CHECK_PATH};
    if (!needEmpty) argv.push_back("--no-empty");
    if (rat) argv.push_back("--rat");
    argv.push_back(cnfPath);
    argv.push_back(proofPath);
    proc::Captured r = proc::runProgram(argv);
    Verdict        v;
    v.accepted = r.exited && r.status == 0;
    v.clean = r.out.find(" ignored 0 ") != std::string::npos;
    v.text = r.out + r.err;
    return v;
}

}  // namespace proof

#endif
