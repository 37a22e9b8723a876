#ifndef Trevium_Sharing_h
#define Trevium_Sharing_h

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Trevium {

// The clauses the threads of one parallel search pass each other. Each thread has an inbox; a
// thread's exports since its last restart go to every other inbox in one step, and a thread takes
// its whole inbox at a restart. A clause travels as its size, its LBD and its literal codes. An
// inbox holds at most 'limit' literals: what comes beyond is dropped, so that a slow importer
// never makes the others wait or grow without bound.
class ClauseExchange {
public:
    ClauseExchange(int threads, int limit);

    // Appends the records in 'out' to every inbox but 'from's; the number of clauses dropped.
    uint64_t publish(int from, const std::vector<uint32_t>& out);
    // Swaps 'to's inbox with 'in', which the caller has emptied.
    void collect(int to, std::vector<uint32_t>& in);

private:
    struct Inbox {
        std::mutex            lock;
        std::vector<uint32_t> records;
    };
    std::vector<std::unique_ptr<Inbox>> inboxes;
    size_t                              limit;
};

// Thread 0's formula as the other threads copy it, made once by thread 0 before they start: only
// the variables still open (or assumed) are kept, renumbered in their order, so that a copy holds
// no room for variables it cannot meet; the clauses lose their false literals, and each list of
// watchers of a copy is known in size before it is filled. The copies read the clauses from
// thread 0's arena. Shared clauses travel in thread 0's numbering.
struct FormulaCopy {
    std::vector<int32_t>  local;       // per variable of thread 0: the copy's, or -1
    std::vector<int32_t>  global;      // per variable of a copy: thread 0's
    std::vector<int8_t>   fixed;       // per variable of thread 0: its value on level 0 (1, 0, or -1 open)
    std::vector<uint32_t> watchCount;  // per literal code c of a copy: 2c for binary clauses, 2c + 1 for longer
    int                   clauses = 0; // to copy

    // A literal code of a copy in thread 0's numbering.
    uint32_t toGlobal(uint32_t code) const { return 2 * (uint32_t)global[code >> 1] + (code & 1); }
};

// One thread's side of the exchange: where its exports wait for the next restart. Thread 0's
// port may hold the start of the others, called once at the first restart at which its
// propagations reach 'startAt': the others copy its formula meanwhile.
struct SharingPort {
    ClauseExchange*       exchange;
    int                   id;
    std::vector<uint32_t> outbox;
    std::vector<uint32_t> inbox;
    std::function<void()> start;
    uint64_t              startAt = 0;
    // The conflict count at which the search returns to level 0 to import.
    uint64_t              importAt = 0;
    // A copy's numbering; none in thread 0.
    const FormulaCopy*    vars = nullptr;

    // The imported clauses not yet met in conflict analysis: a bit per four arena words (two
    // clauses start at least four words apart), and their references, which may include clauses
    // used or deleted since, for the next relocation.
    std::vector<uint64_t> unusedBits = {};
    std::vector<uint32_t> unused = {};

    void markUnused(uint32_t cr) {
        size_t k = cr >> 2;
        if ((k >> 6) >= unusedBits.size()) unusedBits.resize((k >> 6) + 1 + unusedBits.size() / 2, 0);
        unusedBits[k >> 6] |= uint64_t(1) << (k & 63);
    }
    void addUnused(uint32_t cr) {
        markUnused(cr);
        unused.push_back(cr);
    }
    bool isUnused(uint32_t cr) const {
        size_t k = cr >> 2;
        return (k >> 6) < unusedBits.size() && (unusedBits[k >> 6] >> (k & 63) & 1) != 0;
    }
    // True the first time it is asked about an imported clause.
    bool takeUnused(uint32_t cr) {
        if (!isUnused(cr)) return false;
        size_t k = cr >> 2;
        unusedBits[k >> 6] &= ~(uint64_t(1) << (k & 63));
        return true;
    }
};

}  // namespace Trevium

#endif
