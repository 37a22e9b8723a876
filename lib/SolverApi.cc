#include <climits>
#include <cstdlib>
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

struct Solver::Impl {
    SimpSolver   s;
    vec<Lit>         lits;  // the clause or assumptions being converted
    std::vector<int> conflict;
    vec<char>        failed_mark;  // per literal code: a failed assumption (both signs may fail)
    std::vector<int> learnt;
    int64_t          conflict_limit = -1;
    int64_t          propagation_limit = -1;
    bool             has_model = false;
    bool             solved = false;
    std::function<bool()>                        terminate;
    std::function<void(const std::vector<int>&)> learn;

    Impl() {
        // Silent unless a caller asks for the report lines.
        s.verbosity = -1;
        s.terminate_data = this;
        s.learn_data = this;
    }

    Lit toLit(int lit) {
        if (lit == 0 || lit < -maxVar || lit > maxVar) throw std::invalid_argument("invalid literal " + std::to_string(lit));
        Var v = abs(lit) - 1;
        while (v >= s.nVars()) s.newVar();
        return mkLit(v, lit < 0);
    }

    static int dimacs(Lit p) { return sign(p) ? -(var(p) + 1) : var(p) + 1; }

    template<class Ints>
    void convert(const Ints& in) {
        lits.clear();
        for (int x : in) lits.push(toLit(x));
    }

    bool addLits() {
        has_model = false;
        return s.addClause_(lits);
    }

    Result solve(const std::vector<int>& assumptions) {
        convert(assumptions);
        has_model = false;
        for (int x : conflict) failed_mark[toInt(~toLit(x))] = 0;
        conflict.clear();
        if (conflict_limit >= 0) s.setConfBudget(conflict_limit);
        if (propagation_limit >= 0) s.setPropBudget(propagation_limit);
        // The first call simplifies the formula, later ones only search: a variable eliminated then
        // comes back with its clauses when a later clause or assumption mentions it.
        lbool r = s.solveLimited(lits, true, true);
        s.budgetOff();
        conflict_limit = propagation_limit = -1;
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

    static void learnHook(void* data, const vec<Lit>& clause) {
        Impl* self = static_cast<Impl*>(data);
        self->learnt.clear();
        for (int i = 0; i < clause.size(); i++) self->learnt.push_back(dimacs(clause[i]));
        self->learn(self->learnt);
    }
};

// The core reports exhausted memory and refused calls with its own exceptions; callers see the
// standard ones.
template<class F>
static auto guarded(F f) -> decltype(f()) {
    try {
        return f();
    } catch (OutOfMemoryException&) {
        throw std::bad_alloc();
    } catch (Error& e) {
        throw std::logic_error(e.what());
    }
}

Solver::Solver() : impl(guarded([] { return std::unique_ptr<Impl>(new Impl()); })) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

bool Solver::setOption(const std::string& name, const std::string& value, std::string* error) {
    std::string message;
    bool        done = false;
    if (impl->solved)
        message = "option \"" + name + "\" set after the first solving call";
    else
        done = setInstanceOption(impl->s, name, value, message);
    if (!done && error != nullptr) *error = message;
    return done;
}

int Solver::newVar() {
    return guarded([this] { return impl->s.newVar() + 1; });
}
int Solver::nVars() const { return impl->s.nVars(); }
int Solver::nClauses() const { return impl->s.nClauses(); }

bool Solver::addClause(const std::vector<int>& lits) {
    return guarded([&] {
        impl->convert(lits);
        return impl->addLits();
    });
}
bool Solver::addClause(int a) { return addClause(std::vector<int>{a}); }
bool Solver::addClause(int a, int b) { return addClause(std::vector<int>{a, b}); }
bool Solver::addClause(int a, int b, int c) { return addClause(std::vector<int>{a, b, c}); }
bool Solver::addEmptyClause() { return addClause(std::vector<int>{}); }

void Solver::setFrozen(int v, bool frozen) {
    if (v <= 0) throw std::invalid_argument("invalid variable " + std::to_string(v));
    guarded([&] { impl->s.setFrozen(var(impl->toLit(v)), frozen); });
}

bool Solver::readDimacs(const std::string& path, std::string* error) {
    impl->has_model = false;
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) {
        if (error != nullptr) *error = "could not open file: " + path;
        return false;
    }
    std::string message;
    try {
        guarded([&] {
            InputStream stream(in);
            if (stream.kind() == InputStream::Gzip)
                parse_DIMACS(in, impl->s);
            else
                parse_DIMACS(stream.source(), impl->s);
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
void Solver::interrupt() { impl->s.interrupt(); }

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
    if (!impl->has_model || lit == 0 || lit < -maxVar || lit > maxVar) return Value::Undef;
    Var v = abs(lit) - 1;
    if (v >= impl->s.model.size()) return Value::Undef;
    lbool b = impl->s.modelValue(mkLit(v, lit < 0));
    return b == l_True ? Value::True : b == l_False ? Value::False : Value::Undef;
}

const std::vector<int>& Solver::conflict() const { return impl->conflict; }

bool Solver::failed(int assumption) const {
    if (assumption == 0 || assumption < -maxVar || assumption > maxVar) return false;
    int code = 2 * (abs(assumption) - 1) + (assumption < 0);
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
