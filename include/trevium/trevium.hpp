// The C++ interface of the trevium SAT solver.
//
// Literals are non-zero ints as in DIMACS: variable v is v, its negation -v. Variables are created
// on demand from the literals used, so a caller may simply start using new variables.
//
// Ownership: a Solver owns all its state; callbacks and their captures belong to the caller and
// must outlive the calls that use them. Nothing here prints or ends the process: invalid
// arguments throw std::invalid_argument, a refused call (a second one with proof output, or a long
// XOR with proof output) throws std::logic_error, running out of memory throws std::bad_alloc. Every error text has one form:
// "ERROR! " and a sentence ("ERROR! invalid literal 0."); faults of a DIMACS file read are the
// reader's "PARSE ERROR! ..." texts.
//
// Threads: one Solver must be used by one thread at a time. The only exception is interrupt(),
// which another thread may call while solve() or solveLimited() runs. Different Solver objects
// share nothing and may run in parallel threads, each with its own options.
#ifndef TREVIUM_TREVIUM_HPP
#define TREVIUM_TREVIUM_HPP

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace trevium {

// The largest variable: 2^30 - 1, so that both literals of every variable are ints. A literal of
// a larger magnitude (INT_MIN among them) or 0 is out of range.
constexpr int maxVar = 1073741823;

// Answer of a solving call; the values are the usual exit statuses.
enum class Result : int { Unknown = 0, Sat = 10, Unsat = 20 };

// Value of a literal in the model; Undef when there is no model or the variable is free.
enum class Value : int { False = -1, Undef = 0, True = 1 };

struct Statistics {
    uint64_t conflicts;
    uint64_t decisions;
    uint64_t propagations;
    uint64_t restarts;
    uint64_t solves;
};

class Solver {
public:
    Solver();
    ~Solver();
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;

    // Sets an option of this solver only, by its command-line name and a value ("true"/"false"
    // or "1"/"0" for switches); "config" takes a configuration ("default" or "best") and leaves
    // the options set by name be. Allowed before the first solving call; returns false with a
    // message in *error for an unknown name or a bad value (so named also after the first call)
    // or a late call.
    //
    // Proof: "certified-output" names the file for the DRUP proof of the next solving call,
    // "certified-binary" ("on") writes it in the binary DRAT form; both go before the first clause.
    // The proof covers that one call: a later solving call throws std::logic_error. A proof of an
    // unsatisfiable answer without assumptions ends with the empty clause.
    bool setOption(const std::string& name, const std::string& value, std::string* error = nullptr);

    // Formula. Each addClause returns false once the formula is known to be unsatisfiable;
    // addClause({}) adds the empty clause, as addEmptyClause does.
    int  newVar();  // the next unused variable
    int  nVars() const;     // the caller's variables: the largest one used or made so far
    int  nClauses() const;  // the problem clauses kept, those of XOR encodings among them
    bool addClause(const std::vector<int>& lits);
    bool addClause(std::initializer_list<int> lits);
    bool addClause(int a);
    bool addClause(int a, int b);
    bool addClause(int a, int b, int c);
    bool addEmptyClause();
    // The XOR constraint lits[0] xor lits[1] xor ... = value (a negative literal counts as the
    // negation of its variable; a variable twice cancels out). Up to 4 variables it becomes its
    // 2^(k-1) clauses; a longer one is cut into such chunks, each chained to the next by a
    // variable of the solver's own, which no caller variable, model, conflict or learnt clause
    // ever names. The XOR reasoning ("xor", or config "best") recovers the chunks and reasons on
    // their sum. With proof output only XORs of up to 4 variables are taken (std::logic_error).
    bool addXor(const std::vector<int>& lits, bool value = true);
    // A frozen variable is kept by the preprocessor; every variable a caller mentions is safe
    // to use in later calls either way.
    void setFrozen(int var, bool frozen);

    // Reads a DIMACS CNF file (plain, gzip, xz or bzip2) into this solver. Returns false with a
    // message in *error when the file cannot be opened, read or parsed; the clauses read before a
    // parse error stay in the solver.
    bool readDimacs(const std::string& path, std::string* error = nullptr);

    // Solving. The assumptions hold for this call only.
    bool   solve();
    bool   solve(const std::vector<int>& assumptions);
    Result solveLimited(const std::vector<int>& assumptions = {});
    // Limits for the next solving call only (negative: none). A call that reaches one returns
    // Result::Unknown.
    void setConflictLimit(int64_t conflicts);
    void setPropagationLimit(int64_t propagations);
    void setDecisionLimit(int64_t decisions);
    // Stops the running call, which returns Result::Unknown; a call made while no call runs stops
    // the next one at once. Safe from another thread.
    void interrupt();
    // Withdraws an interrupt that has not stopped a call yet.
    void clearInterrupt();

    // Unit propagation of the assumptions in turn, over the clauses so far (learnt ones too),
    // without a search; the formula and the last call's results stay. 'implied' receives the
    // literals it assigned, the assumptions among them, in their order. Returns false when it
    // meets a conflict ('implied' then ends there) or an assumption that the formula alone makes
    // false. phaseSaving (0 none, 1 limited, 2 full, as the option phase-saving) says which
    // of the assigned variables keep their value as their saved phase.
    bool propagate(const std::vector<int>& assumptions, std::vector<int>& implied, int phaseSaving = 0);
    // Every later decision on the variable of each literal takes the literal's sign, over the
    // saved phases of the search (a variable that simplification eliminated takes the value its
    // clauses leave).
    void setPhases(const std::vector<int>& lits);
    // Polled during solving and preprocessing; returning true stops the call. Empty: none.
    void setTerminate(std::function<bool()> terminate);
    // Receives every learnt clause of at most maxLength literals over the caller's variables; the
    // vector is valid during the call only. Empty: none.
    void setLearn(int maxLength, std::function<void(const std::vector<int>&)> learn);

    // Results of the last call.
    bool  okay() const;  // false once the formula is unsatisfiable without assumptions
    Value modelValue(int lit) const;  // Undef for a literal out of range
    // After Result::Unsat: the negations of the assumptions that were used to refute the
    // formula, a clause the formula implies; empty when it is unsatisfiable outright.
    const std::vector<int>& conflict() const;
    bool failed(int assumption) const;  // its negation is in conflict(); false out of range

    Statistics statistics() const;
    // Every counter by its name ("conflicts", "restarts", "eliminated", "gates", ...), summed
    // over all calls; -1 for an unknown name. statisticNames() lists them all.
    int64_t                         statistic(const std::string& name) const;
    static std::vector<std::string> statisticNames();
    static const char* version();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace trevium

#endif
