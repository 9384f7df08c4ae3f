#pragma once

#include "common/FoundReads.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cartolux {

// The results of FoundReads: the items of a folder read while the folder itself is, so its
// readers need not wait for the whole folder to be read and sorted before the first header is.
// The list's reader then takes each item's result by the place it was found at, or reads the
// item itself when it was not read here.
template <typename Result> class EarlyReads final {
public:
    // Reads the item of that name; runs on the threads, several at once, so it may only touch
    // what it captured by value.
    using ReadItem = std::function<Result(const std::string& name)>;

    EarlyReads(ReadItem read, std::size_t threads, std::size_t most = kMostHeld)
        : results_(std::make_shared<Results>())
        , reads_(
              [results = results_, read = std::move(read)](
                  std::size_t place, const std::string& name) { results->put(place, read(name)); },
              threads, most) {}

    void found(std::string name) { reads_.found(std::move(name)); }
    void stop(std::chrono::milliseconds patience = FoundReads::kPatience) { reads_.stop(patience); }

    // The result of the item found `place`-th, once and for all; nothing when it was not read
    // here and never will be.
    std::optional<Result> take(std::size_t place) {
        if (reads_.claim(place) != FoundReads::Claim::Read)
            return std::nullopt;
        return results_->take(place);
    }

    // Results wait to be taken in the list's order, not in the order read: their number is
    // bounded.
    static constexpr std::size_t kMostHeld = 1 << 16;

private:
    class Results {
    public:
        void put(std::size_t place, Result result) {
            const std::lock_guard held(lock_);
            if (slots_.size() <= place)
                slots_.resize(place + 1);
            slots_[place] = std::make_unique<Result>(std::move(result));
        }
        std::optional<Result> take(std::size_t place) {
            const std::lock_guard held(lock_);
            if (place >= slots_.size() || !slots_[place])
                return std::nullopt;
            std::optional<Result> result = std::move(*slots_[place]);
            slots_[place].reset();
            return result;
        }

    private:
        std::mutex lock_;
        std::vector<std::unique_ptr<Result>> slots_;
    };

    // Shared with the threads, which may outlive the reads while an item is still in flight.
    std::shared_ptr<Results> results_;
    FoundReads reads_;
};

} // namespace cartolux
