#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "core/Dimacs.h"
#include "trevium/trevium.hpp"
#include "lib/InstanceOptions.h"
#include "utils/Decompress.h"
#include "utils/Error.h"

using namespace Trevium;

namespace trevium {

static_assert(maxVar == INT_MAX / 2, "both literal codes of every variable fit in an int");

// The longest XOR added as clauses of its own (8 of them); the XOR reasoning finds such chunks
// at its default size.
static const int xor_chunk = 4;

struct Solver::Impl {
    SimpSolver   s;
    vec<Lit>         lits;  // the clause or assumptions being converted
    std::vector<int> conflict;
    vec<char>        failed_mark;  // per literal code: a failed assumption (both signs may fail)
    std::vector<int> learnt;
    int64_t          conflict_limit = -1;
    int64_t          propagation_limit = -1;
    int64_t          decision_limit = -1;
    bool             has_model = false;
    bool             solved = false;
    std::function<bool()>                        terminate;
    std::function<void(const std::vector<int>&)> learn;

    // The caller's variables are the solver's until an XOR encoding or factoring needs one of its
    // own; from then on 'inner' maps each caller variable (v at v - 1) to the solver's and 'outer'
    // each of the solver's back, 0 for the solver's own, which the caller never sees.
    int              caller_vars = 0;
    std::vector<Var> inner;
    std::vector<int> outer;
    std::vector<int> xor_vars;  // the XOR being encoded
    vec<Lit>         implied;

    Impl() {
        // Silent unless a caller asks for the report lines.
        s.verbosity = -1;
        s.terminate_data = this;
        s.learn_data = this;
    }

    Var innerVar(int v) const { return outer.empty() ? v - 1 : inner[v - 1]; }
    // Factoring adds variables during a solving call, after those 'outer' knows.
    int outerVar(Var x) const {
        if (outer.empty()) return x < caller_vars ? x + 1 : 0;
        return x < (Var)outer.size() ? outer[x] : 0;
    }

    // Maps the variables the solver added since, as its own; 'build' makes the map in any case.
    void mapSolverVars(bool build) {
        if (outer.empty() && !build && s.nVars() == caller_vars) return;
        if (outer.empty())
            for (Var x = 0; x < caller_vars; x++) {
                inner.push_back(x);
                outer.push_back(x + 1);
            }
        while ((int)outer.size() < s.nVars()) outer.push_back(0);
    }

    int newCallerVar() {
        mapSolverVars(false);
        Var x = s.newVar();
        if (!outer.empty()) {
            inner.push_back(x);
            outer.push_back(caller_vars + 1);
        }
        return ++caller_vars;
    }

    Var newHiddenVar() {
        mapSolverVars(true);
        outer.push_back(0);
        return s.newVar();
    }

    static void check(int lit) {
        if (lit == 0 || lit < -maxVar || lit > maxVar)
            throw std::invalid_argument("ERROR! invalid literal " + std::to_string(lit) + ".");
    }

    Lit toLit(int lit) {
        check(lit);
        while (caller_vars < abs(lit)) newCallerVar();
        return mkLit(innerVar(abs(lit)), lit < 0);
    }

    // 0 for a literal of an encoding's own variable.
    int dimacs(Lit p) const {
        int v = outerVar(var(p));
        return sign(p) ? -v : v;
    }

    template<class Ints>
    void convert(const Ints& in) {
        lits.clear();
        for (int x : in) lits.push(toLit(x));
    }

    bool addLits() {
        has_model = false;
        return s.addClause_(lits);
    }

    // The clauses of x1 + ... + xk = rhs over GF(2), one per assignment of the wrong parity: as
    // many as the XOR reasoning looks for.
    bool addParity(const std::vector<Var>& vars, bool rhs) {
        int k = (int)vars.size();
        for (uint32_t bits = 0; bits < (1u << k); bits++) {
            if ((__builtin_popcount(bits) & 1) == (int)rhs) continue;
            lits.clear();
            for (int i = 0; i < k; i++) lits.push(mkLit(vars[i], bits >> i & 1));
            if (!addLits()) return false;
        }
        return true;
    }

    bool addXor(const std::vector<int>& in, bool value) {
        // A negation flips the parity; a variable twice cancels out.
        xor_vars.clear();
        bool rhs = value;
        for (int x : in) {
            toLit(x);
            rhs ^= x < 0;
            xor_vars.push_back(abs(x));
        }
        std::sort(xor_vars.begin(), xor_vars.end());
        std::vector<Var> vars;
        for (size_t i = 0; i < xor_vars.size();)
            if (i + 1 < xor_vars.size() && xor_vars[i] == xor_vars[i + 1])
                i += 2;
            else
                vars.push_back(innerVar(xor_vars[i++]));
        has_model = false;
        if ((int)vars.size() > xor_chunk && s.certifiedUNSAT)
            throw std::logic_error("ERROR! an XOR constraint over more than " + std::to_string(xor_chunk) +
                                   " variables needs variables of its own, which a proof cannot name.");
        // A long one is cut into chunks, each linked to the next by a variable of its own that
        // stands for the chunk's sum: x1 + x2 + x3 + t1 = 0, t1 + x4 + x5 + t2 = 0, ...
        std::vector<Var> chunk;
        size_t           next = 0;
        while (vars.size() - next > (size_t)xor_chunk) {
            chunk.assign(vars.begin() + next, vars.begin() + next + xor_chunk - 1);
            Var t = newHiddenVar();
            chunk.push_back(t);
            if (!addParity(chunk, false)) return false;
            next += xor_chunk - 2;
            vars[next] = t;
        }
        chunk.assign(vars.begin() + next, vars.end());
        return addParity(chunk, rhs);
    }

    bool propagate(const std::vector<int>& assumptions, std::vector<int>& out, int saving) {
        convert(assumptions);
        // An eliminated variable has no clauses to propagate through: it comes back first, as
        // for a solving call.
        if (s.okay()) s.restoreEliminated((const Lit*)lits, lits.size());
        bool consistent = s.propagateUnder(lits, implied, saving);
        out.clear();
        for (int i = 0; i < implied.size(); i++)
            if (int lit = dimacs(implied[i])) out.push_back(lit);
        return consistent;
    }

    Result solve(const std::vector<int>& assumptions) {
        convert(assumptions);
        has_model = false;
        for (int x : conflict) failed_mark[toInt(~toLit(x))] = 0;
        conflict.clear();
        if (conflict_limit >= 0) s.setConfBudget(conflict_limit);
        if (propagation_limit >= 0) s.setPropBudget(propagation_limit);
        if (decision_limit >= 0) s.setDecBudget(decision_limit);
        // The first call simplifies the formula, later ones only search: a variable eliminated then
        // comes back with its clauses when a later clause or assumption mentions it.
        lbool r = s.solveLimited(lits, true, true);
        s.budgetOff();
        conflict_limit = propagation_limit = decision_limit = -1;
        s.clearInterrupt();
        solved = true;
        if (r == l_True) {
            has_model = true;
            return Result::Sat;
        }
        if (r == l_Undef) return Result::Unknown;
        // Refuted outright: no assumption is to blame.
        if (!s.okay()) return Result::Unsat;
        failed_mark.growTo(2 * s.nVars(), 0);
        for (int i = 0; i < s.conflict.size(); i++) {
            Lit p = s.conflict[i];
            conflict.push_back(dimacs(p));
            failed_mark[toInt(~p)] = 1;
        }
        return Result::Unsat;
    }

    static int terminateHook(void* data) { return static_cast<Impl*>(data)->terminate() ? 1 : 0; }

    // A clause over a variable of an XOR encoding says nothing in the caller's variables.
    static void learnHook(void* data, const vec<Lit>& clause) {
        Impl* self = static_cast<Impl*>(data);
        self->learnt.clear();
        for (int i = 0; i < clause.size(); i++) {
            int lit = self->dimacs(clause[i]);
            if (lit == 0) return;
            self->learnt.push_back(lit);
        }
        self->learn(self->learnt);
    }

    // What the reader builds goes through the caller's numbering, which the encodings' variables
    // are not part of.
    struct CallerVariables {
        Impl& impl;
        int  nVars() const { return impl.caller_vars; }
        Var  newVar(bool, bool) { return impl.newCallerVar() - 1; }
        void mdm_alloc(int vars) { impl.s.mdm_alloc(vars); }
        bool addClause_(vec<Lit>& ps) {
            for (int i = 0; i < ps.size(); i++) ps[i] = mkLit(impl.innerVar(var(ps[i]) + 1), sign(ps[i]));
            impl.has_model = false;
            return impl.s.addClause_(ps);
        }
    };
};

// Every text the library hands out has one form, that of the program's option errors: "ERROR! "
// and a sentence with its final period. The reader's and the proof file's texts, which the program
// prints too, come with their "PARSE ERROR! " or "ERROR! " already.
static std::string errorText(const std::string& text) {
    if (text.rfind("ERROR! ", 0) == 0 || text.rfind("PARSE ERROR! ", 0) == 0) return text;
    return "ERROR! " + text + ".";
}

// The core reports exhausted memory and refused calls with its own exceptions; callers see the
// standard ones.
template<class F>
static auto guarded(F f) -> decltype(f()) {
    try {
        return f();
    } catch (OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (Error& e) {
        throw std::logic_error(errorText(e.what()));
    }
}

Solver::Solver() : impl(guarded([] { return std::unique_ptr<Impl>(new Impl()); })) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

bool Solver::setOption(const std::string& name, const std::string& value, std::string* error) {
    std::string message;
    bool        done = false;
    if (!impl->solved)
        done = setInstanceOption(impl->s, name, value, message);
    else if (name == "certified-output" || setInstanceOption(*std::make_unique<SimpSolver>(), name, value, message))
        // Too late for a name and value that a fresh solver takes (the proof file is not opened
        // to find out); an unknown name or a bad value is reported as such.
        message = "option \"" + name + "\" set after the first solving call";
    if (!done && error != nullptr) *error = errorText(message);
    return done;
}

int Solver::newVar() {
    return guarded([this] { return impl->newCallerVar(); });
}
int Solver::nVars() const { return impl->caller_vars; }
int Solver::nClauses() const { return impl->s.nClauses(); }

bool Solver::addClause(const std::vector<int>& lits) {
    return guarded([&] {
        impl->convert(lits);
        return impl->addLits();
    });
}
bool Solver::addClause(std::initializer_list<int> lits) { return addClause(std::vector<int>(lits)); }
bool Solver::addClause(int a) { return addClause(std::vector<int>{a}); }
bool Solver::addClause(int a, int b) { return addClause(std::vector<int>{a, b}); }
bool Solver::addClause(int a, int b, int c) { return addClause(std::vector<int>{a, b, c}); }
bool Solver::addEmptyClause() { return addClause(std::vector<int>{}); }

bool Solver::addXor(const std::vector<int>& lits, bool value) {
    return guarded([&] { return impl->addXor(lits, value); });
}

void Solver::setFrozen(int v, bool frozen) {
    if (v <= 0) throw std::invalid_argument("ERROR! invalid variable " + std::to_string(v) + ".");
    guarded([&] { impl->s.setFrozen(var(impl->toLit(v)), frozen); });
}

bool Solver::readDimacs(const std::string& path, std::string* error) {
    impl->has_model = false;
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) {
        if (error != nullptr) *error = "ERROR! Could not open file: " + path;
        return false;
    }
    std::string message;
    try {
        guarded([&] {
            InputStream     stream(in);
            Impl::CallerVariables caller{*impl};
            if (stream.kind() == InputStream::Gzip)
                parse_DIMACS(in, caller);
            else
                parse_DIMACS(stream.source(), caller);
        });
    } catch (std::logic_error& e) {  // the reader's error, as guarded passes it on
        message = e.what();
    } catch (...) {
        gzclose(in);
        throw;
    }
    gzclose(in);
    if (!message.empty() && error != nullptr) *error = message;
    return message.empty();
}

bool Solver::solve() { return solveLimited({}) == Result::Sat; }
bool Solver::solve(const std::vector<int>& assumptions) { return solveLimited(assumptions) == Result::Sat; }
Result Solver::solveLimited(const std::vector<int>& assumptions) {
    return guarded([&] { return impl->solve(assumptions); });
}

void Solver::setConflictLimit(int64_t conflicts) { impl->conflict_limit = conflicts; }
void Solver::setPropagationLimit(int64_t propagations) { impl->propagation_limit = propagations; }
void Solver::setDecisionLimit(int64_t decisions) { impl->decision_limit = decisions; }
void Solver::interrupt() { impl->s.interrupt(); }
void Solver::clearInterrupt() { impl->s.clearInterrupt(); }

bool Solver::propagate(const std::vector<int>& assumptions, std::vector<int>& implied, int phaseSaving) {
    if (phaseSaving < 0 || phaseSaving > 2)
        throw std::invalid_argument("ERROR! phase saving " + std::to_string(phaseSaving) + " is not 0, 1 or 2.");
    return guarded([&] { return impl->propagate(assumptions, implied, phaseSaving); });
}

void Solver::setPhases(const std::vector<int>& lits) {
    guarded([&] {
        impl->convert(lits);
        for (int i = 0; i < impl->lits.size(); i++) impl->s.setUserPhase(impl->lits[i]);
    });
}

void Solver::setTerminate(std::function<bool()> terminate) {
    impl->terminate = std::move(terminate);
    impl->s.terminate_hook = impl->terminate ? &Impl::terminateHook : nullptr;
}

void Solver::setLearn(int maxLength, std::function<void(const std::vector<int>&)> learn) {
    impl->learn = std::move(learn);
    impl->s.learn_max_size = maxLength;
    impl->s.learn_hook = impl->learn ? &Impl::learnHook : nullptr;
}

bool Solver::okay() const { return impl->s.okay(); }

Value Solver::modelValue(int lit) const {
    if (!impl->has_model || lit == 0 || lit < -maxVar || lit > maxVar || abs(lit) > impl->caller_vars) return Value::Undef;
    Var v = impl->innerVar(abs(lit));
    if (v >= impl->s.model.size()) return Value::Undef;
    lbool b = impl->s.modelValue(mkLit(v, lit < 0));
    return b == l_True ? Value::True : b == l_False ? Value::False : Value::Undef;
}

const std::vector<int>& Solver::conflict() const { return impl->conflict; }

bool Solver::failed(int assumption) const {
    if (assumption == 0 || assumption < -maxVar || assumption > maxVar || abs(assumption) > impl->caller_vars)
        return false;
    int code = toInt(mkLit(impl->innerVar(abs(assumption)), assumption < 0));
    return code < impl->failed_mark.size() && impl->failed_mark[code];
}

Statistics Solver::statistics() const {
    const SimpSolver& s = impl->s;
    return Statistics{s.conflicts, s.decisions, s.propagations, s.starts, s.solves};
}

int64_t Solver::statistic(const std::string& name) const {
    const StatisticInfo* st = findStatistic(name);
    return st == nullptr ? -1 : st->get(impl->s);
}

std::vector<std::string> Solver::statisticNames() {
    std::vector<std::string> names;
    for (int i = 0; i < statistic_count; i++) names.push_back(statistic_table[i].name);
    return names;
}

const char* Solver::version() { return TREVIUM_VERSION; }

}  // namespace trevium
