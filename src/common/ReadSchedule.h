#pragma once

#include "common/UsableCpus.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>

namespace cartolux {

// How many items of a folder are read at once.
struct ReadLimits {
    // Threads that start reading at once. A warm local disk answers in microseconds, where a
    // few threads are all that pays, and no more than the process has CPUs for.
    std::size_t firstThreads = std::min<std::size_t>(4, UsableCpus());
    // Threads there may be in all, each with one item in flight: slow storage answers every
    // call after a round trip, and only many waiting at once hide it.
    std::size_t maxThreads = 64;
    // Items read ahead of the one the consumer waits for; bounds what waits to be taken.
    std::size_t window = 256;
    // The consumer is told when this many more items are complete in order, or all of them.
    std::size_t readyBatch = 1;

    // The window as the schedule keeps it: items started and not yet taken are never more.
    std::size_t ahead() const { return window < 2 ? 2 : window; }
};

// Reads the items 0 to count - 1 of a list on threads of its own and tells which of them are
// complete from the first on, without gaps. The items are read in about their order, at most
// `window` ahead of what the consumer has taken. Once cancelled, or once its owner is gone, no
// item is started any more; an item already being read runs to its end on its thread, which
// never waits for it to be taken, so a hung file system holds a thread but never the caller.
class ReadSchedule final {
public:
    using ReadItem = std::function<void(std::size_t index)>;

    // `read` stores item `index`'s result where the caller takes it from; it runs on the
    // schedule's threads, several at once, and must not touch anything of the caller's thread.
    // `ready`, when given, is called on one of those threads once `readyBatch` more items (or
    // the last ones) are complete in order since the last take.
    ReadSchedule(std::size_t count, ReadItem read, std::function<void()> ready = {},
                 const ReadLimits& limits = {});
    ~ReadSchedule();
    ReadSchedule(const ReadSchedule&) = delete;
    ReadSchedule& operator=(const ReadSchedule&) = delete;

    std::size_t count() const { return count_; }

    // The items complete in order, from the first on; blocks until it passes `taken` unless
    // `wait` is false or the schedule is cancelled.
    [[nodiscard]] std::size_t complete(std::size_t taken, bool wait);
    // The consumer has taken the items before `taken`; reading may go that far further on.
    void take(std::size_t taken);
    void cancel();

private:
    struct State;

    std::size_t count_;
    std::shared_ptr<State> state_;
};

} // namespace cartolux
