/*
 * Blocks callers on a condition variable until the destructor sets the flag and wakes them all.
 */
#include "support/HungMount.h"

namespace cartolux::test {

HungMount::HungMount(std::string mount)
    : mount_(std::move(mount)) {}

HungMount::~HungMount() {
    const std::lock_guard locked(state_->lock);
    state_->answering = true;
    state_->answered.notify_all();
}

std::function<void(const std::string& path)> HungMount::waiter() const {
    // Copying the shared pointer keeps the lock and flag alive after the object has gone.
    return [state = state_, mount = mount_](const std::string& path) {
        // The added slash keeps "/mnt/ab" from matching "/mnt/a".
        if (path != mount && !path.starts_with(mount + "/"))
            return;
        std::unique_lock locked(state->lock);
        state->answered.wait(locked, [&] { return state->answering; });
    };
}

} // namespace cartolux::test
