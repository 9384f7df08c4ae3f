#pragma once

#include <condition_variable>
#include <mutex>

namespace cartolux::test {

// Holds every thread that reaches it until it is opened; readers' threads share it.
class Gate {
public:
    void wait() {
        std::unique_lock held(lock_);
        opened_.wait(held, [&] { return open_; });
    }
    void open() {
        const std::lock_guard held(lock_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};

} // namespace cartolux::test
