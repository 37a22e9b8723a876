// The Python binding of the solver class: the compiled part of the package 'trevium'.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "trevium/trevium.hpp"

namespace py = pybind11;

namespace {

// CPU time of the process, as Python's time.process_time().
double processTime() {
    timespec t;
    // The process clock sums the CPU time of all threads, so waiting adds nothing while work on
    // other Python threads during a solve is counted in.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Whole seconds plus nanoseconds scaled to seconds: tv_sec 2 and tv_nsec 500000000 give 2.5.
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Signals reach Python only on its main thread, and only where the interpreter runs: while a call
// on that thread searches without the GIL, the solver's terminate callback takes the GIL back now
// and then to let the handlers run. An exception one raises (KeyboardInterrupt for Ctrl-C) stops
// the search and is raised once the call has returned. The callback reads the clock only every
// 'stride' polls, a stride that adapts so that the clock is read about every few milliseconds.
class SignalWatch {
public:
    // Needs the GIL, since it asks Python which thread this is, so it is constructed before the
    // call releases it. Off the main thread it returns early with 'watching' false: no callback is
    // installed, and the destructor then leaves the solver's callback alone.
    explicit SignalWatch(trevium::Solver& solver) : solver(solver) {
        py::object threading = py::module_::import("threading");
        if (!threading.attr("current_thread")().is(threading.attr("main_thread")())) return;
        last_read = last_check = std::chrono::steady_clock::now();
        // The callback keeps the address of this object, which must therefore stay in place until
        // the destructor withdraws it.
        solver.setTerminate([this] { return poll(); });
        watching = true;
    }
    ~SignalWatch() {
        // The solver outlives the watch, so the callback has to go before the object it points to
        // does. Doing it here covers the path where solveLimited or raise() throws.
        if (watching) solver.setTerminate(nullptr);
    }
    // With the GIL held, after the call: the exception a handler raised, if any.
    void raise() {
        // restore() hands the stored exception back to the interpreter, reset() drops the emptied
        // holder, and the new error_already_set fetches the exception again to carry it through
        // C++ to pybind11, which raises it in Python.
        if (!raised) return;
        raised->restore();
        raised.reset();
        throw py::error_already_set();
    }

private:
    trevium::Solver&                        solver;
    bool                                    watching = false;
    // Owns Python references, so it has to be filled and destroyed with the GIL held;
    // solve_limited ensures the latter by ending the release scope inside the watch's own scope.
    std::unique_ptr<py::error_already_set>  raised;
    uint64_t                                polls = 0, stride = 1;
    // Two separate times: last_read moves at each clock read and steers the stride, last_check
    // moves only when signals are looked at.
    std::chrono::steady_clock::time_point   last_read, last_check;

    // Runs inside the search, without the GIL; true asks the solver to stop. Three filters come
    // before the costly part: the stride skips most clock reads, the clock read tunes the stride,
    // and the 20 ms gap limits how often the GIL is taken.
    bool poll() {
        if (++polls % stride != 0) return false;
        auto now = std::chrono::steady_clock::now();
        // Doubles the stride when reads come less than 2 ms apart and halves it otherwise. With
        // one poll per microsecond, 1024 polls take about 1 ms and double the stride, while 2048
        // take just over 2 ms and halve it, so it hovers around those two. The cap of 1048576
        // bounds how far a burst of quick polls can push it, and the lower bound of 1 keeps the
        // modulo above from dividing by zero.
        if (now - last_read < std::chrono::milliseconds(2)) {
            if (stride < (1u << 20)) stride *= 2;
        } else if (stride > 1) {
            stride /= 2;
        }
        last_read = now;
        if (now - last_check < std::chrono::milliseconds(20)) return false;
        last_check = now;
        // Waits until other Python threads let go of the GIL; it is given back on return, before
        // the search goes on.
        py::gil_scoped_acquire gil;
        // Zero means that no handler raised, even if some ran, and the search continues. Otherwise
        // the pending exception is moved out of the interpreter into 'raised', because it cannot
        // be thrown through the running search from here.
        if (PyErr_CheckSignals() == 0) return false;
        raised.reset(new py::error_already_set());
        return true;
    }
};

// Owns one solver and remembers the last solve's outcome beside it, because the solver's own model
// does not survive an added clause. Methods that need the solver reach it through open(), which
// throws after close(); those taking literals convert them first, so a bad literal leaves the
// solver untouched.
class PySolver {
public:
    // The order matters: the named configuration comes first, then the individual options on top
    // of it, then the proof output, and the clauses last, so that they enter a fully configured
    // solver.
    PySolver(py::object name, py::object bootstrap_with, bool use_timer, bool with_proof, py::object options)
        : s(new trevium::Solver()), use_timer(use_timer) {
        if (!name.is_none() && !py::isinstance<py::str>(name))
            throw py::type_error("name must be a str or None, not " + typeName(name));
        if (!name.is_none()) {
            // PySAT's names choose among its solvers; here 'best' and 'default' choose the
            // configuration and every other name the default one.
            std::string config = py::str(name);
            if (config == "best" || config == "default") set("config", config);
        }
        if (!options.is_none())
            for (auto item : py::dict(options)) set(py::str(item.first), py::str(item.second));
        if (with_proof) {
            const char* dir = std::getenv("TMPDIR");
            std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/trevium-proof-XXXXXX";
            // mkstemp creates the file and writes the chosen name over the X's in 'path'. Only the
            // name is wanted, since the solver is given a path, so the descriptor is closed at
            // once, with :: because close() alone would name the member.
            int fd = mkstemp(&path[0]);
            if (fd < 0) throw std::runtime_error("no temporary file for the proof in " + path);
            ::close(fd);
            proof_path = path;
            set("certified-output", proof_path);
        }
        if (!bootstrap_with.is_none()) append_formula(bootstrap_with, true);
    }
    ~PySolver() { removeProof(); }

    void close() {
        // Repeating this does nothing: resetting an empty pointer is harmless and removeProof()
        // returns on an empty path.
        s.reset();
        removeProof();
    }

    py::object add_clause(py::iterable clause, bool no_return) {
        // Conversion precedes beforeChange(), so a bad literal throws before the clause is counted
        // or the model copied.
        std::vector<int> lits = literals(clause);
        trevium::Solver& solver = beforeChange();
        return answer(solver.addClause(lits), no_return);
    }

    py::object add_xor_clause(py::iterable lits, bool value, bool no_return) {
        std::vector<int> xs = literals(lits);
        trevium::Solver& solver = beforeChange();
        return answer(solver.addXor(xs, value), no_return);
    }

    py::object append_formula(py::iterable formula, bool no_return) {
        bool ok = true;
        // Asks for the answer (no_return false) because cast<bool>() needs a bool, not None. Only
        // the last answer is kept, which relies on addClause still answering false once the
        // formula is refuted. An empty formula gives True, and clauses added before one that
        // throws stay in.
        for (py::handle c : formula) ok = add_clause(py::reinterpret_borrow<py::iterable>(c), false).cast<bool>();
        return no_return ? py::object(py::none()) : py::object(py::bool_(ok));
    }

    py::object solve(py::iterable assumptions) { return solve_limited(assumptions, false); }

    py::object solve_limited(py::iterable assumptions, bool /*expect_interrupt*/) {
        std::vector<int> lits = literals(assumptions);
        trevium::Solver& solver = open();
        trevium::Result  r;
        {
            SignalWatch watch(solver);
            double      start = use_timer ? processTime() : 0;
            {
                // The search uses only C++ data here, 'lits' being already converted, so other
                // Python threads can run and call interrupt(). The scope ends before timed() and
                // raise(), the latter needing the GIL.
                py::gil_scoped_release released;
                r = solver.solveLimited(lits);
            }
            // The bookkeeping comes before raise(), so that after a KeyboardInterrupt the times
            // and the status describe the interrupted call and not the one before it.
            timed(start);
            last = r;
            // Any saved copy belongs to an earlier answer; get_model reads the solver again until
            // a clause is added.
            model_kept = false;
            watch.raise();
        }
        if (r == trevium::Result::Unsat) {
            core.clear();
            // conflict() holds the negations of the assumptions at fault, so each sign is turned
            // back: with 3 and -5 assumed, a conflict of -3 and 5 gives the core 3, -5.
            for (int lit : solver.conflict()) core.push_back(-lit);
        }
        if (r == trevium::Result::Unknown) return py::none();
        return py::bool_(r == trevium::Result::Sat);
    }

    // Keeps the GIL and installs no signal watch. It counts towards the times but leaves 'last'
    // and 'core' alone, so get_status and get_core still speak of the last solve.
    py::tuple propagate(py::iterable assumptions, int phase_saving) {
        std::vector<int> lits = literals(assumptions), implied;
        trevium::Solver& solver = open();
        double           start = use_timer ? processTime() : 0;
        bool             ok = solver.propagate(lits, implied, phase_saving);
        timed(start);
        return py::make_tuple(ok, implied);
    }

    void set_phases(py::iterable lits) {
        std::vector<int> xs = literals(lits);
        open().setPhases(xs);
    }

    py::object get_model() {
        trevium::Solver& solver = open();
        if (last != trevium::Result::Sat) return py::none();
        // The copy is used once a clause has followed the answer; until then the values come
        // straight from the solver.
        return py::cast(model_kept ? model : currentModel(solver));
    }

    py::object get_core() {
        // Called only for its exception on a closed solver; the core itself is held here.
        open();
        if (last != trevium::Result::Unsat) return py::none();
        return py::cast(core);
    }

    py::object get_proof() {
        open();
        if (proof_path.empty() || last != trevium::Result::Unsat) return py::none();
        std::ifstream            in(proof_path);
        std::vector<std::string> lines;
        // Reads the whole file into memory again on each call; getline drops the newlines.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return py::cast(lines);
    }

    py::object get_status() {
        if (last == trevium::Result::Unknown) return py::none();
        return py::bool_(last == trevium::Result::Sat);
    }

    double time() const { return call_time; }
    double time_accum() const { return accum_time; }

    void conf_budget(int64_t n) { open().setConflictLimit(n); }
    void prop_budget(int64_t n) { open().setPropagationLimit(n); }
    void dec_budget(int64_t n) { open().setDecisionLimit(n); }
    void interrupt() { open().interrupt(); }
    void clear_interrupt() { open().clearInterrupt(); }
    int  nof_vars() { return open().nVars(); }
    int  nof_clauses() {
        open();
        return clauses;
    }

    py::dict accum_stats() {
        trevium::Solver& solver = open();
        py::dict         d;
        for (const std::string& name : trevium::Solver::statisticNames()) d[py::str(name)] = solver.statistic(name);
        return d;
    }

private:
    std::unique_ptr<trevium::Solver> s;
    // Unknown until the first solve, so the getters answer None before it.
    trevium::Result                  last = trevium::Result::Unknown;
    // Meaningful only while 'last' is Unsat; other outcomes leave the old content in place.
    std::vector<int>                 core;
    std::vector<int>                 model;  // the last call's model, once a clause came after it
    bool                             model_kept = false;
    // Counts the clauses and XORs handed in, whatever the solver makes of them.
    int                              clauses = 0;
    bool                             use_timer;
    double                           call_time = 0, accum_time = 0;
    std::string                      proof_path;  // the temporary file of with_proof

    static std::string typeName(py::handle x) { return py::str(x.get_type().attr("__name__")); }

    static std::vector<int> currentModel(const trevium::Solver& solver) {
        std::vector<int> m;
        // A variable whose value is not True is listed as negative, so the list has one entry per
        // variable: with three variables, of which 1 and 3 are true, it is 1, -2, 3.
        for (int v = 1; v <= solver.nVars(); v++) m.push_back(solver.modelValue(v) == trevium::Value::True ? v : -v);
        return m;
    }

    static py::object answer(bool ok, bool no_return) { return no_return ? py::object(py::none()) : py::object(py::bool_(ok)); }

    void set(const std::string& name, const std::string& value) {
        std::string error;
        if (!s->setOption(name, value, &error)) throw py::value_error(error);
    }

    trevium::Solver& open() {
        if (!s) throw std::runtime_error("the solver is closed");
        return *s;
    }

    // A new clause ends the solver's model; get_model keeps answering for the last call.
    trevium::Solver& beforeChange() {
        trevium::Solver& solver = open();
        // Must run before the solver takes the clause. The flag makes this one copy per answer: of
        // 1000 clauses added after a model, only the first pays for it, and the later ones cannot
        // overwrite it.
        if (last == trevium::Result::Sat && !model_kept) {
            model = currentModel(solver);
            model_kept = true;
        }
        clauses++;
        return solver;
    }

    void timed(double start) {
        if (!use_timer) return;
        // The last call replaces call_time and adds to accum_time: calls of 0.5 and 0.25 seconds
        // leave 0.25 and 0.75.
        call_time = processTime() - start;
        accum_time += call_time;
    }

    void removeProof() {
        // An empty path stands for no file, either because no proof was asked for or because it
        // was already removed.
        if (proof_path.empty()) return;
        std::remove(proof_path.c_str());
        proof_path.clear();
    }

    // Ints only (not bools), each within the literal range whatever its size.
    static std::vector<int> literals(py::iterable xs) {
        std::vector<int> lits;
        for (py::handle x : xs) {
            // bool is a subclass of int in Python, so True would otherwise pass as literal 1.
            if (!PyLong_Check(x.ptr()) || PyBool_Check(x.ptr()))
                throw py::type_error("a literal must be an int, not " + typeName(x));
            int       overflow = 0;
            long long v = PyLong_AsLongLongAndOverflow(x.ptr(), &overflow);
            // On overflow the returned value is -1, which looks like a valid literal, so the flag
            // is tested as well: 2**70 is caught only by it. The bound, 1073741823 either way,
            // lets twice a variable's number still fit an int, as code indexing by literal needs,
            // and makes the cast below lossless.
            if (overflow != 0 || v > INT_MAX / 2 || v < -(INT_MAX / 2))
                throw py::value_error("literal " + std::string(py::str(x)) + " is out of range");
            if (v == 0) throw py::value_error("0 is not a literal");
            lits.push_back((int)v);
        }
        return lits;
    }
};

}  // namespace

// The name has to match the file name of the extension module, because Python looks up the init
// function by it.
PYBIND11_MODULE(_trevium, m) {
    m.doc() = "The trevium SAT solver";
    m.attr("__version__") = trevium::Solver::version();
    // Defaults are given here through py::arg, as the C++ signatures have none, and must follow
    // the C++ parameter order. The py::list() defaults are created once at import and shared
    // between calls, so methods may only read them. pybind11 turns type_error, value_error and
    // std::runtime_error into TypeError, ValueError and RuntimeError.
    py::class_<PySolver>(m, "Solver", R"doc(An incremental SAT solver over DIMACS literals (non-zero ints).

Solver(name=None, bootstrap_with=None, use_timer=False, with_proof=False, options=None)

name: 'best' chooses the configuration that switches on every technique (the fastest answers),
    'default' or None the reference search; any other name (one of PySAT's solvers) the default.
bootstrap_with: clauses to start with.
use_timer: measure the CPU time of each solving call (time(), time_accum()).
with_proof: keep the DRAT proof of the solving call (get_proof()); the proof covers one call, so a
    later solving call raises RuntimeError.
options: {name: value} of the solver's options by their command-line names, for example
    {"mdm": 3} or {"config": "best"}; an unknown name or a bad value raises ValueError.

Literals that are not ints (bools and floats among them) raise TypeError, 0 and ints beyond the
literal range ValueError, calls on a closed solver RuntimeError.)doc")
        .def(py::init<py::object, py::object, bool, bool, py::object>(), py::arg("name") = py::none(),
             py::arg("bootstrap_with") = py::none(), py::arg("use_timer") = false, py::arg("with_proof") = false,
             py::arg("options") = py::none())
        .def("__enter__", [](py::object self) { return self; }, "Use as a context manager: the solver closes on exit.")
        .def("__exit__", [](PySolver& s, py::args) { s.close(); }, "Closes the solver.")
        .def("delete", &PySolver::close, "Closes the solver and frees its memory; later calls raise RuntimeError.")
        .def("add_clause", &PySolver::add_clause, py::arg("clause"), py::arg("no_return") = true,
             "Adds a clause (an iterable of literals). With no_return=False returns False once the formula is "
             "known to be unsatisfiable, else True.")
        .def("add_xor_clause", &PySolver::add_xor_clause, py::arg("lits"), py::arg("value") = true,
             py::arg("no_return") = true,
             "Adds the XOR constraint lits[0] xor lits[1] xor ... == value (a negative literal is the negation of "
             "its variable). Long ones are cut into chunks chained by variables of the solver's own, which no "
             "model or core shows; the XOR reasoning (options={'xor': 1} or name='best') recovers them. "
             "With with_proof=True only XORs of up to 4 variables are taken (RuntimeError). no_return as in "
             "add_clause.")
        .def("append_formula", &PySolver::append_formula, py::arg("formula"), py::arg("no_return") = true,
             "Adds every clause of the formula (an iterable of clauses). no_return as in add_clause.")
        .def("solve", &PySolver::solve, py::arg("assumptions") = py::list(),
             "Solves under the assumptions (literals that hold for this call only): True, False, or None when "
             "interrupt() or a budget stopped it. Ctrl-C stops the search and raises KeyboardInterrupt.")
        .def("solve_limited", &PySolver::solve_limited, py::arg("assumptions") = py::list(),
             py::arg("expect_interrupt") = false,
             "Solves as solve() does, within the budgets set since the last call (conf_budget, prop_budget, "
             "dec_budget): True, False, or None when a budget or interrupt() stopped it. interrupt() may be "
             "called from another thread while it runs (the GIL is released); expect_interrupt is accepted "
             "for PySAT's sake and changes nothing.")
        .def("propagate", &PySolver::propagate, py::arg("assumptions") = py::list(), py::arg("phase_saving") = 0,
             "Unit propagation of the assumptions in turn, without a search: (status, literals). status is "
             "False when it met a conflict or an assumption the formula alone makes false; the literals are "
             "those it assigned, the assumptions among them, up to a conflict. phase_saving (0 none, 1 "
             "limited, 2 full) says which of them the search keeps as saved phases.")
        .def("set_phases", &PySolver::set_phases, py::arg("literals") = py::list(),
             "Every later decision on the variable of each literal takes the literal's sign.")
        .def("get_model", &PySolver::get_model,
             "The model of the last call when it answered True (one signed literal per variable, 1 to "
             "nof_vars()), else None. Clauses added since leave it as it was.")
        .def("get_core", &PySolver::get_core,
             "The assumptions that refuted the formula when the last call answered False (empty when the "
             "formula is unsatisfiable without any), else None.")
        .def("get_proof", &PySolver::get_proof,
             "With with_proof=True, the lines of the DRAT proof (text, without newlines) when the last call "
             "answered False, else None.")
        .def("get_status", &PySolver::get_status, "The answer of the last call: True, False or None.")
        .def("time", &PySolver::time,
             "With use_timer=True, the CPU time in seconds of the last solving call (solve, solve_limited, "
             "propagate), else 0.0.")
        .def("time_accum", &PySolver::time_accum, "With use_timer=True, the CPU time of all solving calls, else 0.0.")
        .def("conf_budget", &PySolver::conf_budget, py::arg("budget") = -1,
             "Conflicts the next solving call may take (negative: no limit).")
        .def("prop_budget", &PySolver::prop_budget, py::arg("budget") = -1,
             "Propagations the next solving call may take (negative: no limit).")
        .def("dec_budget", &PySolver::dec_budget, py::arg("budget") = -1,
             "Decisions the next solving call may take (negative: no limit).")
        .def("interrupt", &PySolver::interrupt,
             "Stops the running call, which returns None; called while no call runs, it stops the next one.")
        .def("clear_interrupt", &PySolver::clear_interrupt, "Withdraws an interrupt that has not stopped a call yet.")
        .def("nof_vars", &PySolver::nof_vars, "The largest variable used so far.")
        .def("nof_clauses", &PySolver::nof_clauses, "The clauses and XOR constraints added so far.")
        .def("accum_stats", &PySolver::accum_stats,
             "Counters over all calls: a dict of every counter by its name, among them restarts, conflicts,\n"
             "decisions and propagations, and those of the simplification techniques (eliminated, xors, gates, ...).")
        .def("supports_atmost", [](PySolver&) { return false; },
             "False: cardinality constraints have no native form here; encode them as clauses.");
}
