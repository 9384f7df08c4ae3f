#pragma once

#include "common/ReadSchedule.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cartolux {

// Reads the items of a folder's list many at once and hands their results over strictly in
// the list's order. A consumer that meets a result it cannot go past (a file that cannot be
// read) simply stops taking: what was read after it is never handed over, and dropping the
// reader stops the rest.
template <typename Result> class FolderReader final {
public:
    // Reads item `index`; runs on the reader's threads, several at once, so it may only touch
    // what it captured by value.
    using ReadItem = std::function<Result(std::size_t index)>;

    FolderReader(std::size_t count, ReadItem read, std::function<void()> ready = {},
                 const ReadLimits& limits = {})
        : results_(
              std::make_shared<std::vector<std::optional<Result>>>(std::min(count, limits.ahead())))
        , schedule_(
              count,
              [results = results_, read = std::move(read)](std::size_t index) {
                  slot(*results, index) = read(index);
              },
              std::move(ready), limits) {}

    std::size_t count() const { return schedule_.count(); }
    // How many results have been handed over.
    std::size_t taken() const { return taken_; }
    bool atEnd() const { return taken_ == count(); }

    // The next result in order, waiting for it; none at the end or once cancelled.
    std::optional<Result> next() {
        if (atEnd())
            return std::nullopt;
        // The schedule's lock is taken once per run of complete results, not once per result;
        // the readers hear of what was taken before the consumer waits.
        if (taken_ == ready_) {
            schedule_.take(taken_);
            ready_ = schedule_.complete(taken_, true);
            if (ready_ == taken_)
                return std::nullopt;
        }
        std::optional<Result> result = std::move(slot(*results_, taken_));
        slot(*results_, taken_).reset();
        if (++taken_ % kTakeEvery == 0 || atEnd())
            schedule_.take(taken_);
        return result;
    }

    // The results that are complete in order and not yet taken, without waiting.
    std::vector<Result> takeReady() {
        const std::size_t end = schedule_.complete(taken_, false);
        std::vector<Result> ready;
        ready.reserve(end - taken_);
        for (; taken_ < end; ++taken_) {
            ready.push_back(std::move(*slot(*results_, taken_)));
            slot(*results_, taken_).reset();
        }
        ready_ = taken_;
        schedule_.take(taken_);
        return ready;
    }

    void cancel() { schedule_.cancel(); }

private:
    // A result waits in the slot of its index among as many slots as the window holds items:
    // the schedule never starts an item a window ahead of the first one not yet taken, so no
    // two waiting results share a slot, and a folder's results never take room all at once.
    static std::optional<Result>& slot(std::vector<std::optional<Result>>& results,
                                       std::size_t index) {
        return results[index % results.size()];
    }

    // Shared with the threads, which may outlive the reader while an item is still in flight.
    std::shared_ptr<std::vector<std::optional<Result>>> results_;
    ReadSchedule schedule_;
    std::size_t taken_ = 0;
    std::size_t ready_ = 0; // results known to be complete
    // Within a long run of complete results, the readers hear of the consumer's progress this
    // often.
    static constexpr std::size_t kTakeEvery = 32;
};

} // namespace cartolux
