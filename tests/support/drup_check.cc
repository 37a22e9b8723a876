// Forward DRUP checker: drup_check [--no-empty] [--rat] FORMULA.cnf PROOF
//
// Loads the formula, then replays the proof line by line. An addition line must be RUP: assigning
// the negation of its literals and propagating over the current clause database (two watched
// literals, on top of the top-level trail) must reach a conflict. With --rat, a line that is not
// RUP may be a RAT on its first literal p instead, when p's variable is none of the formula's (one
// the proof introduces, as a definition of a new variable does): every resolvent on p with a
// present clause holding -p is RUP (a tautology counts as RUP). RAT on the formula's own variables
// is never accepted, so that every other line is held to plain DRUP. Then the clause is added. A line
// "d ..." deletes one copy of the clause with the same literal set; deleting a clause that is not
// present is ignored and counted. The proof must derive the empty clause (a "0" line that is RUP,
// i.e. propagation of the database alone conflicts); with --no-empty a proof without it is accepted
// as long as every lemma is RUP, which validates the trace of a satisfiable run.
//
// Deletions are honoured strictly, including deletions of clauses that are the reason of a
// top-level literal: the literal and everything assigned after it are retracted and then re-derived
// from the clauses that remain. This is the plain DRUP semantics (each lemma is RUP with respect to
// exactly the clauses present at that line). Checkers that skip such deletions accept more proofs;
// a proof accepted here is accepted by them too, while a solver that deletes the reason of a fact it
// keeps using is caught here.
//
// The proof may be in text form or in the binary form (each clause an 'a' or 'd' byte, its literals
// as 2 * variable + (negative ? 1 : 0) in seven-bit groups, low group first with the high bit set
// on all but the last, then a zero byte). The form is recognised by the zero bytes that every binary
// clause ends with and no text has; --binary and --text force it. Both files may be gzip or xz
// compressed, recognised by their magic bytes.
//
// Exit status 0: verified; 1: rejected or unreadable input, with a message on standard error.
// On success standard output gets "s VERIFIED" (empty clause derived) or "s LEMMAS VERIFIED"
// (--no-empty, no empty clause), followed by counts. Lines after the empty clause are not read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <lzma.h>
#include <zlib.h>

namespace {

[[noreturn]] void fail(const std::string& msg)
{
    fprintf(stderr, "drup_check: %s\n", msg.c_str());
    exit(1);
}

std::string gunzip(const std::string& in, const char* path)
{
    z_stream zs;
    memset(&zs, 0, sizeof(zs));
    if (inflateInit2(&zs, 15 + 32) != Z_OK) fail("zlib initialisation failed");
    std::string out;
    char        buf[1 << 16];
    zs.next_in = (Bytef*)in.data();
    zs.avail_in = (uInt)in.size();
    for (;;) {
        zs.next_out = (Bytef*)buf;
        zs.avail_out = sizeof(buf);
        int ret = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof(buf) - zs.avail_out);
        if (ret == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            inflateReset(&zs);  // another gzip member follows
            continue;
        }
        if (ret != Z_OK) fail(std::string("corrupt gzip data in ") + path);
        if (zs.avail_in == 0 && zs.avail_out != 0) fail(std::string("truncated gzip data in ") + path);
    }
    inflateEnd(&zs);
    return out;
}

std::string unxz(const std::string& in, const char* path)
{
    lzma_stream xs = LZMA_STREAM_INIT;
    if (lzma_stream_decoder(&xs, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) fail("lzma initialisation failed");
    std::string out;
    uint8_t     buf[1 << 16];
    xs.next_in = (const uint8_t*)in.data();
    xs.avail_in = in.size();
    for (;;) {
        xs.next_out = buf;
        xs.avail_out = sizeof(buf);
        lzma_ret ret = lzma_code(&xs, xs.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
        out.append((const char*)buf, sizeof(buf) - xs.avail_out);
        if (ret == LZMA_STREAM_END) break;
        if (ret != LZMA_OK) fail(std::string("corrupt or truncated xz data in ") + path);
    }
    lzma_end(&xs);
    return out;
}

std::string readFile(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (f == nullptr) fail(std::string("cannot open ") + path);
    std::string data;
    char        buf[1 << 16];
    size_t      n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    bool bad = ferror(f) != 0;
    fclose(f);
    if (bad) fail(std::string("cannot read ") + path);
    if (data.size() >= 2 && (unsigned char)data[0] == 0x1f && (unsigned char)data[1] == 0x8b) return gunzip(data, path);
    if (data.compare(0, 6, "\xfd" "7zXZ\0", 6) == 0) return unxz(data, path);
    return data;
}

// Token scanner over a whole file that keeps the line number.
struct Scanner {
    const std::string& s;
    const char*        what;
    size_t             pos = 0;
    int                line = 1;

    Scanner(const std::string& text, const char* name) : s(text), what(name) {}

    [[noreturn]] void error(const std::string& msg) const
    {
        fail(std::string(what) + " line " + std::to_string(line) + ": " + msg);
    }
    void skipSpace()
    {
        while (pos < s.size() && (s[pos] == ' ' || (s[pos] >= 9 && s[pos] <= 13))) {
            if (s[pos] == '\n') line++;
            pos++;
        }
    }
    void skipLine()
    {
        while (pos < s.size() && s[pos] != '\n') pos++;
    }
    bool atEnd()
    {
        skipSpace();
        return pos >= s.size();
    }
    char peek() const { return s[pos]; }
    long long readInt()
    {
        skipSpace();
        bool neg = false;
        if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) neg = s[pos++] == '-';
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9')
            error(pos >= s.size() ? "unexpected end of file" : std::string("unexpected character '") + s[pos] + "'");
        long long v = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            v = v * 10 + (s[pos++] - '0');
            if (v > (1LL << 30)) error("number out of range");
        }
        return neg ? -v : v;
    }
};

struct Watch {
    int cid;
    int blocker;
};

// Literal codes: 2 * (variable - 1) + (negative ? 1 : 0).
inline int litOf(long long d) { return d > 0 ? (int)(2 * (d - 1)) : (int)(2 * (-d - 1) + 1); }
inline int dimacsOf(int l) { return (l & 1) ? -(l / 2 + 1) : l / 2 + 1; }

class Checker {
    // Clause arena: [size, flags, literals...] at offset cid.
    enum { Deleted = 1, Tautology = 2 };
    std::vector<int> mem;

    std::vector<signed char>         val;   // per literal: 1 true, -1 false, 0 unassigned
    std::vector<int>                 reason;  // per variable
    std::vector<int>                 tpos;    // per variable: trail position
    std::vector<std::vector<Watch>>  watches; // per literal: clauses watching it
    std::vector<int>                 trail;
    size_t                           qhead = 0;
    std::vector<int>                 units;
    std::vector<unsigned>            stamp;   // per literal
    unsigned                         curStamp = 0;
    std::unordered_map<uint64_t, std::vector<int>> index;
    std::vector<char>                inFormula;  // per variable, while the formula is loaded
    bool                             loadingFormula = true;

    int    nvars = 0;
    int    emptyClauses = 0;
    long   liveClauses = 0, deletedSinceSweep = 0;
    bool   inconsistent = false;  // the top level propagates to a conflict
    size_t retractFrom = SIZE_MAX;

public:
    long long lemmas = 0, ratLemmas = 0, deletions = 0, ignoredDeletions = 0, retractions = 0;

private:
    int  size(int cid) const { return mem[cid]; }
    int* lits(int cid) { return &mem[cid + 2]; }
    bool isDeleted(int cid) const { return mem[cid + 1] & Deleted; }

    void ensureVar(int v)
    {
        if (v <= nvars) return;
        nvars = v;
        val.resize(2 * v, 0);
        stamp.resize(2 * v, 0);
        watches.resize(2 * v);
        reason.resize(v, -1);
        tpos.resize(v, 0);
    }

    static uint64_t mix(uint64_t x)
    {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    }
    // Independent of literal order, so that a clause matches whatever order it is written in.
    static uint64_t key(const std::vector<int>& ls)
    {
        uint64_t sum = 0, x = 0;
        for (int l : ls) {
            uint64_t h = mix((uint64_t)l);
            sum += h;
            x ^= h * 0x2545f4914f6cdd1dULL;
        }
        return mix(sum ^ (x << 1) ^ ls.size());
    }

    void assign(int l, int from)
    {
        val[l] = 1;
        val[l ^ 1] = -1;
        reason[l >> 1] = from;
        tpos[l >> 1] = (int)trail.size();
        trail.push_back(l);
    }

    void unassignFrom(size_t k)
    {
        for (size_t i = trail.size(); i-- > k;) {
            int l = trail[i];
            val[l] = val[l ^ 1] = 0;
        }
        trail.resize(k);
        if (qhead > k) qhead = k;
    }

    // Returns false on a conflict.
    bool propagate()
    {
        while (qhead < trail.size()) {
            int                 falseLit = trail[qhead++] ^ 1;
            std::vector<Watch>& ws = watches[falseLit];
            size_t              i = 0, j = 0, n = ws.size();
            while (i < n) {
                Watch w = ws[i];
                if (val[w.blocker] == 1) {
                    ws[j++] = ws[i++];
                    continue;
                }
                i++;
                if (isDeleted(w.cid)) continue;
                int* c = lits(w.cid);
                int  sz = size(w.cid);
                if (c[0] == falseLit) c[0] = c[1], c[1] = falseLit;
                int first = c[0];
                if (first != w.blocker && val[first] == 1) {
                    ws[j++] = Watch{w.cid, first};
                    continue;
                }
                int k = 2;
                while (k < sz && val[c[k]] == -1) k++;
                if (k < sz) {
                    c[1] = c[k];
                    c[k] = falseLit;
                    watches[c[1]].push_back(Watch{w.cid, first});
                    continue;
                }
                ws[j++] = Watch{w.cid, first};
                if (val[first] == -1) {
                    while (i < n) ws[j++] = ws[i++];
                    ws.resize(j);
                    qhead = trail.size();
                    return false;
                }
                assign(first, w.cid);
            }
            ws.resize(j);
        }
        return true;
    }

    // Deduplicates 'ls' in place; returns true for a tautology.
    bool normalise(std::vector<int>& ls)
    {
        ++curStamp;
        bool   taut = false;
        size_t j = 0;
        for (int l : ls) {
            ensureVar(l / 2 + 1);
            if (stamp[l] == curStamp) continue;
            if (stamp[l ^ 1] == curStamp) taut = true;
            stamp[l] = curStamp;
            ls[j++] = l;
        }
        ls.resize(j);
        return taut;
    }

    bool isReason(int cid)
    {
        if (size(cid) == 0) return false;
        int l = lits(cid)[0];
        return val[l] == 1 && reason[l >> 1] == cid;
    }

    // Watchers of deleted clauses go lazily, but those with a true blocker would stay for good.
    void sweep()
    {
        deletedSinceSweep = 0;
        for (std::vector<Watch>& ws : watches) {
            size_t j = 0;
            for (size_t i = 0; i < ws.size(); i++)
                if (!isDeleted(ws[i].cid)) ws[j++] = ws[i];
            ws.resize(j);
        }
    }

    // Brings the top level up to date after deletions of reasons or of a conflicting clause.
    void settle()
    {
        if (deletedSinceSweep > liveClauses) sweep();
        if (retractFrom == SIZE_MAX) return;
        retractions++;
        if (inconsistent) retractFrom = 0;
        inconsistent = emptyClauses > 0;
        unassignFrom(retractFrom < trail.size() ? retractFrom : trail.size());
        retractFrom = SIZE_MAX;
        // Clauses watched by a literal that stays false may have lost their true watch: revisit all.
        qhead = 0;
        size_t j = 0;
        for (int cid : units) {
            if (isDeleted(cid)) continue;
            units[j++] = cid;
            int l = lits(cid)[0];
            if (val[l] == 0)
                assign(l, cid);
            else if (val[l] == -1)
                inconsistent = true;
        }
        units.resize(j);
        if (!inconsistent && !propagate()) inconsistent = true;
    }

public:
    void formulaLoaded() { loadingFormula = false; }

    void add(std::vector<int>& ls)
    {
        bool taut = normalise(ls);
        if (loadingFormula)
            for (int l : ls) {
                if (inFormula.size() <= (size_t)(l >> 1)) inFormula.resize((l >> 1) + 1, 0);
                inFormula[l >> 1] = 1;
            }
        int  cid = (int)mem.size();
        mem.push_back((int)ls.size());
        mem.push_back(taut ? Tautology : 0);
        mem.insert(mem.end(), ls.begin(), ls.end());
        index[key(ls)].push_back(cid);
        if (taut) return;
        liveClauses++;

        int* c = lits(cid);
        int  sz = (int)ls.size();
        if (sz == 0) {
            emptyClauses++;
            inconsistent = true;
            return;
        }
        if (sz == 1) {
            units.push_back(cid);
            if (val[c[0]] == 0) {
                assign(c[0], cid);
                if (!propagate()) inconsistent = true;
            } else if (val[c[0]] == 1) {
                // A unit is the sturdiest reason: the fact then survives deletions of longer clauses.
                if (size(reason[c[0] >> 1]) > 1) reason[c[0] >> 1] = cid;
            } else
                inconsistent = true;
            return;
        }
        // Watch two non-false literals when there are; otherwise the false one assigned last.
        int open = 0;
        for (int k = 0; k < sz && open < 2; k++)
            if (val[c[k]] != -1) std::swap(c[open++], c[k]);
        if (open < 2) {
            int best = open;
            for (int k = open + 1; k < sz; k++)
                if (tpos[c[k] >> 1] > tpos[c[best] >> 1]) best = k;
            std::swap(c[open], c[best]);
        }
        watches[c[0]].push_back(Watch{cid, c[1]});
        watches[c[1]].push_back(Watch{cid, c[0]});
        if (open == 0)
            inconsistent = true;
        else if (open == 1 && val[c[0]] == 0) {
            assign(c[0], cid);
            if (!propagate()) inconsistent = true;
        }
    }

    void remove(std::vector<int>& ls)
    {
        deletions++;
        normalise(ls);
        auto it = index.find(key(ls));
        if (it == index.end()) {
            ignoredDeletions++;
            return;
        }
        ++curStamp;
        for (int l : ls) stamp[l] = curStamp;
        std::vector<int>& cands = it->second;
        int               pick = -1;
        for (size_t i = 0; i < cands.size(); i++) {
            int cid = cands[i];
            if (size(cid) != (int)ls.size()) continue;
            bool same = true;
            for (int k = 0; k < size(cid) && same; k++) same = stamp[lits(cid)[k]] == curStamp;
            if (!same) continue;
            // Of several identical copies, drop one that no fact depends on.
            if (pick < 0 || !isReason(cid)) pick = (int)i;
            if (!isReason(cid)) break;
        }
        if (pick < 0) {
            ignoredDeletions++;
            return;
        }
        int cid = cands[pick];
        cands[pick] = cands.back();
        cands.pop_back();
        if (cands.empty()) index.erase(it);

        bool wasReason = !(mem[cid + 1] & Tautology) && isReason(cid);
        mem[cid + 1] |= Deleted;
        if (mem[cid + 1] & Tautology) return;
        liveClauses--;
        deletedSinceSweep++;
        if (size(cid) == 0) emptyClauses--;
        if (wasReason) {
            size_t p = (size_t)tpos[lits(cid)[0] >> 1];
            if (p < retractFrom) retractFrom = p;
        } else if (inconsistent)
            retractFrom = trail.size() < retractFrom ? trail.size() : retractFrom;
    }

    // True when 'ls' is RUP with respect to the current database.
    bool rup(std::vector<int>& ls)
    {
        settle();
        if (inconsistent) return true;
        if (normalise(ls)) return true;
        for (int l : ls)
            if (val[l] == 1) return true;
        size_t mark = trail.size();
        for (int l : ls)
            if (val[l] == 0) assign(l ^ 1, -1);
        bool conflict = !propagate();
        unassignFrom(mark);
        qhead = mark;
        return conflict;
    }

    // True when 'ls', as written, is a resolution asymmetric tautology on its first literal, a
    // literal of a variable the proof introduced.
    bool rat(const std::vector<int>& ls)
    {
        if (ls.empty() || ((size_t)(ls[0] >> 1) < inFormula.size() && inFormula[ls[0] >> 1])) return false;
        int              pivot = ls[0] ^ 1;
        std::vector<int> resolvent;
        for (size_t cid = 0; cid < mem.size(); cid += 2 + (size_t)mem[cid]) {
            if (mem[cid + 1] & (Deleted | Tautology)) continue;
            const int* c = &mem[cid + 2];
            int        sz = mem[cid];
            bool       has = false;
            for (int k = 0; k < sz && !has; k++) has = c[k] == pivot;
            if (!has) continue;
            resolvent = ls;
            for (int k = 0; k < sz; k++)
                if (c[k] != pivot) resolvent.push_back(c[k]);
            if (!rup(resolvent)) return false;
        }
        ratLemmas++;
        return true;
    }

    bool refuted()
    {
        settle();
        return inconsistent;
    }
};

void loadFormula(Checker& chk, const char* path)
{
    std::string      text = readFile(path);
    Scanner          sc(text, "formula");
    std::vector<int> ls;
    while (!sc.atEnd()) {
        char ch = sc.peek();
        if (ch == 'c' || ch == 'p') {
            sc.skipLine();
            continue;
        }
        if (ch == '%') break;  // end marker of some benchmark collections
        ls.clear();
        for (;;) {
            long long d = sc.readInt();
            if (d == 0) break;
            ls.push_back(litOf(d));
        }
        chk.add(ls);
    }
}

// Clauses of a binary proof; positions are byte offsets.
struct BinaryReader {
    const std::string& s;
    size_t             pos = 0;

    explicit BinaryReader(const std::string& text) : s(text) {}

    [[noreturn]] void error(size_t at, const std::string& msg) const
    {
        fail("proof byte " + std::to_string(at) + ": " + msg);
    }
    bool atEnd() const { return pos >= s.size(); }

    // Reads one clause into 'ls'; returns true for a deletion.
    bool readClause(std::vector<int>& ls)
    {
        size_t start = pos;
        char   kind = s[pos++];
        if (kind != 'a' && kind != 'd') error(start, "expected 'a' or 'd'");
        ls.clear();
        for (;;) {
            uint64_t u = 0;
            int      shift = 0;
            size_t   at = pos;
            for (;;) {
                if (pos >= s.size()) error(at, "unexpected end of file inside a clause");
                unsigned char b = (unsigned char)s[pos++];
                u |= (uint64_t)(b & 0x7f) << shift;
                if (!(b & 0x80)) break;
                shift += 7;
                if (shift > 35) error(at, "literal out of range");
            }
            if (u == 0) break;
            uint64_t v = u >> 1;
            if (v == 0 || v > (1ULL << 30)) error(at, "literal out of range");
            ls.push_back((int)(2 * (v - 1) + (u & 1)));
        }
        return kind == 'd';
    }
};

std::string show(const std::vector<int>& ls)
{
    std::string s;
    for (int l : ls) s += std::to_string(dimacsOf(l)) + " ";
    return s + "0";
}

}  // namespace

int main(int argc, char** argv)
{
    bool        needEmpty = true;
    bool        rat = false;
    int         forced = -1;  // 1 binary, 0 text, -1 recognise
    const char* files[2] = {nullptr, nullptr};
    int         nfiles = 0;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--no-empty") == 0)
            needEmpty = false;
        else if (strcmp(argv[i], "--rat") == 0)
            rat = true;
        else if (strcmp(argv[i], "--binary") == 0)
            forced = 1;
        else if (strcmp(argv[i], "--text") == 0)
            forced = 0;
        else if (nfiles < 2)
            files[nfiles++] = argv[i];
        else
            nfiles = 3;
    }
    if (nfiles != 2) {
        fprintf(stderr, "usage: drup_check [--no-empty] [--rat] [--binary|--text] FORMULA.cnf PROOF\n");
        return 1;
    }

    Checker chk;
    loadFormula(chk, files[0]);
    chk.formulaLoaded();

    std::string      text = readFile(files[1]);
    bool             binary = forced >= 0 ? forced == 1 : memchr(text.data(), 0, text.size()) != nullptr;
    Scanner          sc(text, "proof");
    BinaryReader     bin(text);
    std::vector<int> ls;
    bool             empty = false;
    while (!empty && (binary ? !bin.atEnd() : !sc.atEnd())) {
        bool del = false;
        int  line = sc.line;
        if (binary) {
            line = (int)bin.pos;
            del = bin.readClause(ls);
        } else {
            if (sc.peek() == 'd') {
                del = true;
                sc.pos++;
            }
            line = sc.line;
            ls.clear();
            for (;;) {
                long long d = sc.readInt();
                if (d == 0) break;
                ls.push_back(litOf(d));
            }
        }
        if (del) {
            chk.remove(ls);
            continue;
        }
        chk.lemmas++;
        std::vector<int> lemma = ls;
        if (!chk.rup(ls) && !(rat && chk.rat(lemma))) {
            if (binary) fail("proof byte " + std::to_string(line) + ": lemma is not RUP: " + show(lemma));
            sc.line = line;
            sc.error("lemma is not RUP: " + show(lemma));
        }
        chk.add(lemma);
        empty = lemma.empty();
    }
    if (!empty && needEmpty) fail("proof does not derive the empty clause");
    if (chk.ignoredDeletions > 0)
        fprintf(stderr, "drup_check: warning: %lld deletions of absent clauses ignored\n", chk.ignoredDeletions);
    printf("s %s\n", empty ? "VERIFIED" : "LEMMAS VERIFIED");
    printf("c lemmas %lld rat %lld deletions %lld ignored %lld retractions %lld\n", chk.lemmas, chk.ratLemmas,
           chk.deletions, chk.ignoredDeletions, chk.retractions);
    return 0;
}
