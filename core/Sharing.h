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
};

}  // namespace Trevium

#endif
