#ifndef Trevium_SolverTypes_h
#define Trevium_SolverTypes_h

#include <cassert>
#include <cstdint>
#include <new>

#include "mtl/Alg.h"
#include "mtl/Alloc.h"
#include "mtl/Vec.h"

namespace Trevium {

// Variables are numbered from 0 in order of creation.
typedef int Var;
constexpr Var var_Undef = -1;

// Literal code: 2 * variable + sign, sign 1 for the negated literal.
struct Lit {
    int x;

    bool operator==(Lit p) const { return x == p.x; }
    bool operator!=(Lit p) const { return x != p.x; }
    bool operator<(Lit p) const { return x < p.x; }
};

constexpr Lit mkLit(Var var, bool sign = false) { return Lit{var + var + (int)sign}; }
constexpr Lit operator~(Lit p) { return Lit{p.x ^ 1}; }
constexpr Lit operator^(Lit p, bool b) { return Lit{p.x ^ (int)b}; }
constexpr bool sign(Lit p) { return p.x & 1; }
constexpr int var(Lit p) { return p.x >> 1; }

constexpr int toInt(Var v) { return v; }
constexpr int toInt(Lit p) { return p.x; }
constexpr Lit toLit(int i) { return Lit{i}; }

constexpr Lit lit_Undef = {-2};
constexpr Lit lit_Error = {-1};

// Three-valued truth: 0 true, 1 false, any value with bit 1 set undefined.
class lbool {
    uint8_t value;

public:
    constexpr lbool() : value(0) {}
    constexpr explicit lbool(uint8_t v) : value(v) {}
    constexpr explicit lbool(bool x) : value(!x) {}

    constexpr bool operator==(lbool b) const {
        return ((b.value & 2) & (value & 2)) | (!(b.value & 2) & (value == b.value));
    }
    constexpr bool operator!=(lbool b) const { return !(*this == b); }
    constexpr lbool operator^(bool b) const { return lbool((uint8_t)(value ^ (uint8_t)b)); }
};

constexpr lbool l_True  = lbool((uint8_t)0);
constexpr lbool l_False = lbool((uint8_t)1);
constexpr lbool l_Undef = lbool((uint8_t)2);

typedef RegionAllocator<uint32_t>::Ref CRef;
constexpr CRef CRef_Undef = RegionAllocator<uint32_t>::Ref_Undef;

class ClauseAllocator;

// A clause in the arena: a flag word, the size, a third word, the literals and, when 'has_extra'
// is set, one extra word (activity or abstraction). The third word holds the size without
// selectors for the learnt clauses of incremental mode; in every other clause it is free, and
// propagation may keep there where its last search for a replacement watch stopped.
class Clause {
    struct {
        unsigned mark      : 2;
        unsigned learnt    : 1;
        unsigned has_extra : 1;
        unsigned reloced   : 1;
        unsigned lbd       : 26;
        unsigned canbedel  : 1;
        uint32_t size;
        union {
            uint32_t szWithoutSelectors;
            uint32_t watchPos;
        };
    } header;
    union {
        Lit      lit;
        float    act;
        uint32_t abs;
        CRef     rel;
    } data[0];

    friend class ClauseAllocator;

    template<class Lits>
    Clause(const Lits& ps, bool use_extra, bool learnt) {
        header.mark      = 0;
        header.learnt    = learnt;
        header.has_extra = use_extra;
        header.reloced   = 0;
        header.lbd       = 0;
        header.canbedel  = 1;
        header.size      = ps.size();
        header.szWithoutSelectors = ps.size();
        for (int i = 0; i < ps.size(); i++) data[i].lit = ps[i];
        if (!header.has_extra) return;
        if (header.learnt)
            data[header.size].act = 0;
        else
            calcAbstraction();
    }

    Clause(const Clause&) = delete;
    Clause& operator=(const Clause&) = delete;

public:
    void calcAbstraction() {
        assert(header.has_extra);
        uint32_t abstraction = 0;
        for (uint32_t i = 0; i < header.size; i++) abstraction |= 1u << (var(data[i].lit) & 31);
        data[header.size].abs = abstraction;
    }

    int  size() const { return header.size; }
    bool learnt() const { return header.learnt; }
    // A learnt clause kept as part of the formula; its extra word goes with the next relocation.
    void promote() { header.learnt = 0; }
    bool has_extra() const { return header.has_extra; }
    bool reloced() const { return header.reloced; }

    uint32_t mark() const { return header.mark; }
    void     mark(uint32_t m) { header.mark = m; }

    unsigned lbd() const { return header.lbd; }
    void     setLBD(int lbd) { header.lbd = (uint32_t)lbd & 0x3FFFFFFu; }

    bool canBeDel() const { return header.canbedel; }
    void setCanBeDel(bool b) { header.canbedel = b; }

    unsigned sizeWithoutSelectors() const { return header.szWithoutSelectors; }
    void     setSizeWithoutSelectors(unsigned n) { header.szWithoutSelectors = n; }

    // A hint only: any value is safe, the reader keeps it within the clause.
    unsigned watchPos() const { return header.watchPos; }
    void     setWatchPos(unsigned k) { header.watchPos = k; }

    Lit&       operator[](int i) { return data[i].lit; }
    Lit        operator[](int i) const { return data[i].lit; }
    operator const Lit*() const { return (const Lit*)data; }
    Lit        last() const { return data[header.size - 1].lit; }

    // The extra word moves down so that it stays right after the last literal.
    void shrink(int i) {
        if (header.has_extra) data[header.size - i] = data[header.size];
        header.size -= i;
    }
    void pop() { shrink(1); }

    float& activity() {
        assert(header.has_extra);
        return data[header.size].act;
    }
    float activity() const {
        assert(header.has_extra);
        return data[header.size].act;
    }
    uint32_t abstraction() const { return data[header.size].abs; }

    void relocate(CRef c) {
        header.reloced = 1;
        data[0].rel    = c;
    }
    CRef relocation() const { return data[0].rel; }

    // lit_Error: no subsumption; lit_Undef: this clause subsumes 'other'; a literal p:
    // it does once ~p is removed from 'other'.
    Lit subsumes(const Clause& other) const {
        assert(!header.learnt);
        assert(!other.header.learnt);
        assert(header.has_extra);
        assert(other.header.has_extra);
        if (other.header.size < header.size || (data[header.size].abs & ~other.data[other.header.size].abs) != 0)
            return lit_Error;
        Lit ret = lit_Undef;
        const Lit* c = (const Lit*)(*this);
        const Lit* d = (const Lit*)other;
        for (uint32_t i = 0; i < header.size; i++) {
            bool found = false;
            for (uint32_t j = 0; j < other.header.size && !found; j++) {
                if (c[i] == d[j]) {
                    found = true;
                } else if (ret == lit_Undef && c[i] == ~d[j]) {
                    ret   = c[i];
                    found = true;
                }
            }
            if (!found) return lit_Error;
        }
        return ret;
    }

    void strengthen(Lit p) {
        remove(*this, p);
        calcAbstraction();
    }
};

static_assert(sizeof(Clause) == 12, "clause header must be three 32-bit words");

class ClauseAllocator : public RegionAllocator<uint32_t> {
public:
    bool extra_clause_field; // problem clauses get the extra word (abstraction) too

    static int clauseWord32Size(int size, bool has_extra) { return 3 + size + (int)has_extra; }

    ClauseAllocator() : extra_clause_field(false) {}
    explicit ClauseAllocator(uint32_t start_cap) : RegionAllocator<uint32_t>(start_cap), extra_clause_field(false) {}

    void moveTo(ClauseAllocator& to) {
        to.extra_clause_field = extra_clause_field;
        RegionAllocator<uint32_t>::moveTo(to);
    }

    // 'ps' is a literal sequence: a vec<Lit> or a Clause of another arena.
    template<class Lits>
    CRef alloc(const Lits& ps, bool learnt = false) {
        bool use_extra = learnt | extra_clause_field;
        CRef cid       = RegionAllocator<uint32_t>::alloc(clauseWord32Size(ps.size(), use_extra));
        new (lea(cid)) Clause(ps, use_extra, learnt);
        return cid;
    }

    Clause&       operator[](CRef r) { return (Clause&)RegionAllocator<uint32_t>::operator[](r); }
    const Clause& operator[](CRef r) const { return (const Clause&)RegionAllocator<uint32_t>::operator[](r); }
    Clause*       lea(CRef r) { return (Clause*)RegionAllocator<uint32_t>::lea(r); }
    const Clause* lea(CRef r) const { return (const Clause*)RegionAllocator<uint32_t>::lea(r); }
    CRef          ael(const Clause* t) const { return RegionAllocator<uint32_t>::ael((const uint32_t*)t); }

    void free(CRef cid) {
        Clause& c = operator[](cid);
        RegionAllocator<uint32_t>::free(clauseWord32Size(c.size(), c.has_extra()));
    }

    // Copies the clause into 'to' on the first call and leaves a forwarding reference;
    // later calls only follow it.
    void reloc(CRef& cr, ClauseAllocator& to) {
        Clause& c = operator[](cr);
        if (c.reloced()) {
            cr = c.relocation();
            return;
        }
        CRef    copy_ref = to.alloc(c, c.learnt());
        Clause& copy     = to[copy_ref];
        c.relocate(copy_ref);
        copy.mark(c.mark());
        copy.setSizeWithoutSelectors(c.sizeWithoutSelectors());
        if (copy.learnt()) {
            copy.activity() = c.activity();
            copy.setLBD(c.lbd());
            copy.setCanBeDel(c.canBeDel());
        }
        cr = copy_ref;
    }
};

// Lists per index (literal or variable) whose deleted entries are purged lazily.
template<class Idx, class Vec, class Deleted>
class OccLists {
    vec<Vec>  occs;
    vec<char> dirty;
    vec<Idx>  dirties;
    Deleted   deleted;

public:
    explicit OccLists(const Deleted& d) : deleted(d) {}

    void init(const Idx& idx) {
        occs.growTo(toInt(idx) + 1);
        dirty.growTo(toInt(idx) + 1, 0);
    }

    Vec&       operator[](const Idx& idx) { return occs[toInt(idx)]; }
    const Vec& operator[](const Idx& idx) const { return occs[toInt(idx)]; }
    Vec&       lookup(const Idx& idx) {
        if (dirty[toInt(idx)]) clean(idx);
        return occs[toInt(idx)];
    }

    void smudge(const Idx& idx) {
        if (dirty[toInt(idx)]) return;
        dirty[toInt(idx)] = 1;
        dirties.push(idx);
    }

    void clean(const Idx& idx) {
        Vec& v = occs[toInt(idx)];
        int  i, j;
        for (i = j = 0; i < v.size(); i++)
            if (!deleted(v[i])) v[j++] = v[i];
        v.shrink(i - j);
        dirty[toInt(idx)] = 0;
    }

    void cleanAll() {
        for (int i = 0; i < dirties.size(); i++)
            if (dirty[toInt(dirties[i])]) clean(dirties[i]);
        dirties.clear();
    }

    void clear(bool free = true) {
        occs.clear(free);
        dirty.clear(free);
        dirties.clear(free);
    }
};

}

#endif
