#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace cartolux {

// Reads the items of a list that is still being made, by name, in the order they are found:
// the folder's entries are read while the folder is, before the list they make is sorted. On
// threads of its own, at most `most` items in all; once stopped, no item is started any more.
// An item in flight runs to its end on its thread, which never waits for it to be taken.
class FoundReads final {
public:
    // Reads the item found `place`-th; runs on the threads, several at once.
    using ReadFound = std::function<void(std::size_t place, const std::string& name)>;

    FoundReads(ReadFound read, std::size_t threads, std::size_t most);
    ~FoundReads();
    FoundReads(const FoundReads&) = delete;
    FoundReads& operator=(const FoundReads&) = delete;

    // The next item found; none once stopped.
    void found(std::string name);
    // No item is started any more; waits at most `patience` for those in flight, so the
    // readers that go on from there do not run beside these.
    static constexpr std::chrono::milliseconds kPatience{50};
    void stop(std::chrono::milliseconds patience = kPatience);

    // What became of item `place`: read, waiting for it while it is in flight, or never to be
    // read here, which the caller then does itself.
    enum class Claim { Read, Unread };
    [[nodiscard]] Claim claim(std::size_t place);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace cartolux
