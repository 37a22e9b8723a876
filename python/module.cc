// The Python binding of the solver class: the compiled part of the package 'trevium'.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "trevium/trevium.hpp"

namespace py = pybind11;

namespace {

class PySolver {
public:
    PySolver(py::object bootstrap_with, py::object options) : s(new trevium::Solver()) {
        if (!options.is_none())
            for (auto item : py::dict(options)) {
                std::string name = py::str(item.first), value = py::str(item.second), error;
                if (!s->setOption(name, value, &error)) throw py::value_error(error);
            }
        if (!bootstrap_with.is_none()) append_formula(bootstrap_with);
    }

    void close() { s.reset(); }

    bool add_clause(py::iterable clause) {
        std::vector<int> lits = literals(clause);
        trevium::Solver& solver = open();
        // A new clause ends the solver's model; get_model keeps answering for the last call.
        if (last == trevium::Result::Sat && !model_kept) {
            model = currentModel(solver);
            model_kept = true;
        }
        clauses++;
        return solver.addClause(lits);
    }

    void append_formula(py::iterable formula) {
        for (py::handle c : formula) add_clause(py::reinterpret_borrow<py::iterable>(c));
    }

    bool solve(py::iterable assumptions) {
        py::object r = solve_limited(assumptions, false);
        return !r.is_none() && r.cast<bool>();
    }

    // True, False, or None when stopped by interrupt() or a budget.
    py::object solve_limited(py::iterable assumptions, bool /*expect_interrupt*/) {
        std::vector<int> lits = literals(assumptions);
        trevium::Solver& solver = open();
        trevium::Result  r;
        {
            py::gil_scoped_release released;
            r = solver.solveLimited(lits);
        }
        last = r;
        model_kept = false;
        if (r == trevium::Result::Unsat) {
            core.clear();
            for (int lit : solver.conflict()) core.push_back(-lit);
        }
        if (r == trevium::Result::Unknown) return py::none();
        return py::bool_(r == trevium::Result::Sat);
    }

    py::object get_model() {
        trevium::Solver& solver = open();
        if (last != trevium::Result::Sat) return py::none();
        return py::cast(model_kept ? model : currentModel(solver));
    }

    py::object get_core() {
        open();
        if (last != trevium::Result::Unsat) return py::none();
        return py::cast(core);
    }

    py::object get_status() {
        if (last == trevium::Result::Unknown) return py::none();
        return py::bool_(last == trevium::Result::Sat);
    }

    void conf_budget(int64_t n) { open().setConflictLimit(n); }
    void prop_budget(int64_t n) { open().setPropagationLimit(n); }
    void interrupt() { open().interrupt(); }
    int  nof_vars() { return open().nVars(); }
    int  nof_clauses() {
        open();
        return clauses;
    }

    py::dict accum_stats() {
        trevium::Statistics st = open().statistics();
        py::dict d;
        d["restarts"] = st.restarts;
        d["conflicts"] = st.conflicts;
        d["decisions"] = st.decisions;
        d["propagations"] = st.propagations;
        return d;
    }

private:
    std::unique_ptr<trevium::Solver> s;
    trevium::Result                  last = trevium::Result::Unknown;
    std::vector<int>                 core;
    std::vector<int>                 model;  // the last call's model, once a clause came after it
    bool                             model_kept = false;
    int                              clauses = 0;

    static std::vector<int> currentModel(const trevium::Solver& solver) {
        std::vector<int> m;
        for (int v = 1; v <= solver.nVars(); v++) m.push_back(solver.modelValue(v) == trevium::Value::True ? v : -v);
        return m;
    }

    trevium::Solver& open() {
        if (!s) throw std::runtime_error("the solver is closed");
        return *s;
    }

    static std::vector<int> literals(py::iterable xs) {
        std::vector<int> lits;
        for (py::handle x : xs) {
            if (!py::isinstance<py::int_>(x) || py::isinstance<py::bool_>(x))
                throw py::type_error("a literal must be an int, not " + std::string(py::str(x.get_type().attr("__name__"))));
            long long v = x.cast<long long>();
            if (v == 0) throw py::value_error("0 is not a literal");
            if (v > INT_MAX / 2 || v < -(INT_MAX / 2)) throw py::value_error("literal " + std::to_string(v) + " is out of range");
            lits.push_back((int)v);
        }
        return lits;
    }
};

}  // namespace

PYBIND11_MODULE(_trevium, m) {
    m.doc() = "The trevium SAT solver";
    m.attr("__version__") = trevium::Solver::version();
    py::class_<PySolver>(m, "Solver")
        .def(py::init<py::object, py::object>(), py::arg("bootstrap_with") = py::none(), py::arg("options") = py::none())
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](PySolver& s, py::args) { s.close(); })
        .def("delete", &PySolver::close)
        .def("add_clause", &PySolver::add_clause, py::arg("clause"))
        .def("append_formula", &PySolver::append_formula, py::arg("formula"))
        .def("solve", &PySolver::solve, py::arg("assumptions") = py::list())
        .def("solve_limited", &PySolver::solve_limited, py::arg("assumptions") = py::list(),
             py::arg("expect_interrupt") = false)
        .def("get_model", &PySolver::get_model)
        .def("get_core", &PySolver::get_core)
        .def("get_status", &PySolver::get_status)
        .def("conf_budget", &PySolver::conf_budget, py::arg("budget"))
        .def("prop_budget", &PySolver::prop_budget, py::arg("budget"))
        .def("interrupt", &PySolver::interrupt)
        .def("nof_vars", &PySolver::nof_vars)
        .def("nof_clauses", &PySolver::nof_clauses)
        .def("accum_stats", &PySolver::accum_stats);
}
