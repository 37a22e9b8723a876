#include "core/Solver.h"
#include "mtl/Sort.h"

using namespace Trevium;

// The focused mode's decisions come from a queue: each conflict moves the variables it analysed to
// the end, in the order of their previous bumps, and the next decision is the last unassigned
// variable. Unlike scores it forgets at once, which suits the frequent restarts of focused mode;
// the stable mode keeps deciding by the scores, bumped and decayed only while it runs.
//
// The search pointer saves the walk over the assigned end of the queue: every variable after it
// is assigned. Unassigning a later variable (insertVarOrder) moves the pointer to it.

// Once the option is on: every variable joins, the first at the end, so that the first decisions
// come in the order the scores' heap gives when all scores are equal.
void Solver::vmtfStart() {
    if (vmtfLive) return;
    vmtfLive = true;
    for (Var v = nVars() - 1; v >= 0; v--) vmtfAppend(v);
}

// A new variable, or one joining at the start: it goes to the end of the queue.
void Solver::vmtfAppend(Var v) {
    if (v >= vmtfStamp.size()) {
        vmtfPrev.growTo(v + 1, var_Undef);
        vmtfNext.growTo(v + 1, var_Undef);
        vmtfStamp.growTo(v + 1, 0);
    }
    vmtfPrev[v] = vmtfLast;
    vmtfNext[v] = var_Undef;
    if (vmtfLast == var_Undef)
        vmtfFirst = v;
    else
        vmtfNext[vmtfLast] = v;
    vmtfLast = v;
    vmtfStamp[v] = ++vmtfStamps;
    if (vmtfSearch == var_Undef || value(v) == l_Undef) vmtfSearch = v;
}

void Solver::vmtfMoveToLast(Var v) {
    vmtfBumps++;
    if (v == vmtfLast) {
        vmtfStamp[v] = ++vmtfStamps;
        return;
    }
    Var p = vmtfPrev[v], n = vmtfNext[v];
    if (p == var_Undef)
        vmtfFirst = n;
    else
        vmtfNext[p] = n;
    vmtfPrev[n] = p;  // v is not the last: n exists
    vmtfAppend(v);
}

namespace {
struct StampLt {
    const vec<uint64_t>& stamp;
    bool operator()(Var x, Var y) const { return stamp[x] < stamp[y]; }
};
}  // namespace

// The variables of the conflict keep their relative order at the end of the queue.
void Solver::vmtfBump() {
    sort(vmtfBumped, StampLt{vmtfStamp});
    for (int i = 0; i < vmtfBumped.size(); i++) vmtfMoveToLast(vmtfBumped[i]);
    vmtfBumped.clear();
}

// The next decision's variable, or var_Undef when every decision variable is assigned.
Var Solver::vmtfNextVar() {
    Var v = vmtfSearch;
    while (v != var_Undef && (lock[v] || value(v) != l_Undef || !decision[v])) v = vmtfPrev[v];
    if (v != var_Undef) vmtfSearch = v;
    return v;
}
