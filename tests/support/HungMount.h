#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace cartolux::test {

// Stands for a hung mount: calls on its paths wait until the object ends, however the test
// ends, so no thread waits on after it.
class HungMount {
public:
    explicit HungMount(std::string mount);
    HungMount(const HungMount&) = delete;
    HungMount& operator=(const HungMount&) = delete;
    ~HungMount();

    // Waits, when the path is the mount or inside it, for as long as the mount hangs; returns
    // at once for any other path. May be called on any thread, also after the object ended.
    std::function<void(const std::string& path)> waiter() const;

private:
    struct State {
        std::mutex lock;
        std::condition_variable answered;
        bool answering = false;
    };
    std::string mount_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace cartolux::test
