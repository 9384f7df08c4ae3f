/*
 * Runs a callback on two threads at once, pair after pair, and counts the calls that gave false.
 */
#include "support/FirstUses.h"

#include <QTemporaryDir>
#include <atomic>
#include <barrier>
#include <thread>

namespace cartolux::test {

std::size_t FailedFirstUses(std::size_t pairs,
                            const std::function<bool(const std::string& folder)>& use) {
    // Atomic because both threads may add to it; the total can reach twice `pairs`.
    std::atomic<std::size_t> failed{0};
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        const QTemporaryDir folder;
        const std::string path = folder.path().toStdString();
        // Holds each thread until both have started.
        std::barrier together(2);
        const auto first = [&] {
            together.arrive_and_wait();
            if (!use(path))
                ++failed;
        };
        std::thread one(first);
        std::thread other(first);
        one.join();
        other.join();
    }
    return failed;
}

} // namespace cartolux::test
