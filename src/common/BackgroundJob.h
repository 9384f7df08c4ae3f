#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace cartolux {

// What a background job's thread and whoever waits on it share: how far the work is, whether
// it should stop, and whether it has ended. Every member is safe to use from either side.
class JobState final {
public:
    // The work's side.
    void progress(std::size_t done, std::size_t count) {
        done_ = done;
        count_ = count;
    }
    bool cancelled() const { return cancel_; }
    // For work that takes a stop flag of its own.
    const std::atomic<bool>* cancelFlag() const { return &cancel_; }

    // The waiting side.
    std::size_t done() const { return done_; }
    std::size_t count() const { return count_; }
    void cancel() { cancel_ = true; }
    bool ended() const { return ended_; }
    // Waits at most `limit` for the work to end; whether it has.
    bool waitEnd(std::chrono::milliseconds limit);

    void end();

private:
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::condition_variable endedSignal_;
};

// Long work on a thread of its own. The waiter may stop waiting at any time (a hung mount, the
// user's Escape, a shutdown) while the thread goes on until its work returns, so the work owns
// everything it reads and the thread owns the job's state; a job given up is simply dropped.
template <typename Result> class BackgroundJob final {
public:
    using Work = std::function<Result(JobState& state)>;

    // Starts the work, which has `count` steps as far as is known before it begins.
    explicit BackgroundJob(Work work, std::size_t count = 0)
        : shared_(std::make_shared<Shared>()) {
        shared_->state.progress(0, count);
        std::thread([shared = shared_, work = std::move(work)] {
            shared->result = work(shared->state);
            shared->state.end();
        }).detach();
    }

    JobState& state() const { return shared_->state; }
    // The work's result once it has ended, and only then.
    Result take() { return std::move(*shared_->result); }

private:
    struct Shared {
        JobState state;
        std::optional<Result> result; // set before the state ends
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace cartolux
