#ifndef Trevium_tests_support_cnf_h
#define Trevium_tests_support_cnf_h

// Formulas for tests, kept apart from the solver: DIMACS text in and out, a model checker, a
// brute-force decider for small formulas and a seeded random generator.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace cnf {

// Literals in DIMACS form: v or -v for the variable v >= 1.
struct Formula {
    int                           nvars = 0;
    std::vector<std::vector<int>> clauses;

    void add(std::vector<int> c)
    {
        for (int l : c)
            if (std::abs(l) > nvars) nvars = std::abs(l);
        clauses.push_back(std::move(c));
    }
};

// values[v - 1] is the value of variable v.
inline bool litTrue(int lit, const std::vector<bool>& values)
{
    bool v = values[(size_t)std::abs(lit) - 1];
    return lit > 0 ? v : !v;
}

// Index of the first clause the assignment falsifies, or -1 when it satisfies them all.
inline int firstFalsified(const Formula& f, const std::vector<bool>& values)
{
    for (size_t i = 0; i < f.clauses.size(); i++) {
        bool sat = false;
        for (int l : f.clauses[i]) sat = sat || litTrue(l, values);
        if (!sat) return (int)i;
    }
    return -1;
}

inline bool satisfies(const Formula& f, const std::vector<bool>& values) { return firstFalsified(f, values) < 0; }

// Decides satisfiability by trying every assignment; 'units' are extra literals that must hold.
// Meant for up to about 20 variables. On success 'model' (if given) receives a satisfying assignment.
inline bool bruteForceSat(const Formula& f, const std::vector<int>& units = {}, std::vector<bool>* model = nullptr)
{
    if (f.nvars > 24) throw std::invalid_argument("bruteForceSat: too many variables");
    // Clause i is satisfied by the assignment bits a when (a & pos[i]) | (~a & neg[i]) is non-zero.
    std::vector<uint32_t> pos, neg;
    auto addMasks = [&](const std::vector<int>& c) {
        uint32_t p = 0, n = 0;
        for (int l : c) (l > 0 ? p : n) |= 1u << (std::abs(l) - 1);
        pos.push_back(p);
        neg.push_back(n);
    };
    for (const auto& c : f.clauses) addMasks(c);
    for (int u : units) addMasks({u});
    const uint64_t total = 1ull << f.nvars;
    for (uint64_t a = 0; a < total; a++) {
        uint32_t bits = (uint32_t)a;
        size_t   i = 0;
        while (i < pos.size() && ((bits & pos[i]) | (~bits & neg[i])) != 0) i++;
        if (i < pos.size()) continue;
        if (model != nullptr) {
            model->assign((size_t)f.nvars, false);
            for (int v = 0; v < f.nvars; v++) (*model)[(size_t)v] = (bits >> v) & 1;
        }
        return true;
    }
    return false;
}

inline std::string dimacsText(const Formula& f)
{
    std::ostringstream out;
    out << "p cnf " << f.nvars << " " << f.clauses.size() << "\n";
    for (const auto& c : f.clauses) {
        for (int l : c) out << l << " ";
        out << "0\n";
    }
    return out.str();
}

inline void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

inline void writeDimacs(const std::string& path, const Formula& f) { writeFile(path, dimacsText(f)); }

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads DIMACS text: comments, the problem line and clauses; stops at a "%" end marker.
inline Formula parseDimacs(const std::string& text)
{
    Formula            f;
    std::istringstream in(text);
    std::string        tok;
    std::vector<int>   c;
    while (in >> tok) {
        if (tok[0] == 'c') {
            std::getline(in, tok);
            continue;
        }
        if (tok == "p") {
            std::string fmt;
            int         v = 0, n = 0;
            in >> fmt >> v >> n;
            if (v > f.nvars) f.nvars = v;
            continue;
        }
        if (tok == "%") break;
        int l = std::stoi(tok);
        if (l == 0) {
            f.add(c);
            c.clear();
        } else
            c.push_back(l);
    }
    if (!c.empty()) throw std::runtime_error("unterminated clause");
    return f;
}

inline Formula readDimacs(const std::string& path) { return parseDimacs(readFile(path)); }

// splitmix64: small, seedable and the same on every platform.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int  below(int n) { return (int)(next() % (uint64_t)n); }
    int  range(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return (double)(next() >> 11) * 0x1.0p-53 < p; }
    int  lit(int nvars) { return (chance(0.5) ? 1 : -1) * range(1, nvars); }
};

// Uniform random 3-SAT: distinct variables in each clause, round(ratio * nvars) clauses.
inline Formula random3Sat(Rng& rng, int nvars, double ratio = 4.26)
{
    Formula f;
    f.nvars = nvars;
    int m = (int)(ratio * nvars + 0.5);
    for (int i = 0; i < m; i++) {
        std::vector<int> c;
        while (c.size() < 3) {
            int v = rng.range(1, nvars);
            bool fresh = true;
            for (int l : c) fresh = fresh && std::abs(l) != v;
            if (fresh) c.push_back(rng.chance(0.5) ? v : -v);
        }
        f.clauses.push_back(c);
    }
    return f;
}

// The pigeonhole formula of holes + 1 pigeons in 'holes' holes: unsatisfiable.
inline Formula pigeonhole(int holes)
{
    Formula f;
    auto    p = [holes](int i, int j) { return i * holes + j + 1; };
    for (int i = 0; i <= holes; i++) {
        std::vector<int> c;
        for (int j = 0; j < holes; j++) c.push_back(p(i, j));
        f.add(c);
    }
    for (int j = 0; j < holes; j++)
        for (int i = 0; i <= holes; i++)
            for (int k = i + 1; k <= holes; k++) f.add({-p(i, j), -p(k, j)});
    return f;
}

// 3-SAT near the threshold with the irregular input a solver must also take: units, repeated
// clauses, repeated literals, tautologies, clauses of other lengths and, rarely, the empty clause.
inline Formula randomMessy(Rng& rng, int nvars)
{
    Formula f = random3Sat(rng, nvars, 3.9 + 0.1 * rng.below(8));
    int     extras = rng.range(0, 6);
    for (int e = 0; e < extras; e++) {
        switch (rng.below(7)) {
        case 0: f.clauses.push_back({rng.lit(nvars)}); break;
        case 1: f.clauses.push_back(f.clauses[(size_t)rng.below((int)f.clauses.size())]); break;
        case 2: {
            std::vector<int> c = f.clauses[(size_t)rng.below((int)f.clauses.size())];
            if (c.empty()) break;
            c.push_back(c[(size_t)rng.below((int)c.size())]);
            f.clauses.push_back(c);
            break;
        }
        case 3: {
            int l = rng.lit(nvars);
            f.clauses.push_back({l, rng.lit(nvars), -l});
            break;
        }
        case 4: {
            std::vector<int> c;
            int              len = rng.range(2, 6);
            for (int k = 0; k < len; k++) c.push_back(rng.lit(nvars));
            f.clauses.push_back(c);
            break;
        }
        case 5: f.clauses.push_back({rng.lit(nvars), rng.lit(nvars)}); break;
        default:
            if (rng.chance(0.15)) f.clauses.push_back({});
            break;
        }
    }
    // Shuffle so that the irregular clauses are not all at the end.
    for (size_t i = f.clauses.size(); i > 1; i--) std::swap(f.clauses[i - 1], f.clauses[(size_t)rng.below((int)i)]);
    return f;
}

}  // namespace cnf

#endif
