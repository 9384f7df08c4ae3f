/*
 * Lets a waiter sleep until work ends.
 */
#include "common/BackgroundJob.h"

namespace cartolux {

bool JobState::waitEnd(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return endedSignal_.wait_for(lock, limit, [this] { return ended_.load(); });
}

void JobState::end() {
    {
        // Without the lock, a waiter between its check and its sleep could miss the notification.
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    endedSignal_.notify_all();
}

} // namespace cartolux
