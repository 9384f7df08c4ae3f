#include "common/ReadSchedule.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace cartolux {

namespace {

using Clock = std::chrono::steady_clock;

// An item that spent longer than this off the processor while its thread slept in the kernel
// waited on its storage: another thread will then have its own item in flight beside it.
constexpr auto kWaitingItem = std::chrono::microseconds(200);
// The most items a thread takes at once.
constexpr std::size_t kLongestRun = 16;
// A consumer that waits is woken once this many more items are complete, or, should they not be
// in a moment, once the next one is: woken for each item of a warm disk, it would spend more
// time going to sleep and waking up than the items take to read.
constexpr std::size_t kConsumerRun = 32;
constexpr auto kConsumerPatience = std::chrono::milliseconds(1);

std::chrono::microseconds ProcessorTime(const rusage& usage) {
    using std::chrono::microseconds;
    using std::chrono::seconds;
    return seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Tells an item that waited on its storage from one that only took long. A thread that is
// preempted on a busy machine also takes long by the wall clock, but it gave the processor up
// only when forced to; one that waits on storage sleeps in the kernel of its own accord (a
// voluntary switch) and uses little processor time meanwhile.
class ItemWatch {
public:
    ItemWatch()
        : start_(Clock::now()) {
        ::getrusage(RUSAGE_THREAD, &before_);
    }

    bool waitedOnStorage() const {
        const Clock::duration wall = Clock::now() - start_;
        // The common case costs no second look at the thread's usage.
        if (wall <= kWaitingItem)
            return false;
        rusage after{};
        ::getrusage(RUSAGE_THREAD, &after);
        const auto processor = ProcessorTime(after) - ProcessorTime(before_);
        return after.ru_nvcsw > before_.ru_nvcsw && wall - processor > kWaitingItem;
    }

private:
    Clock::time_point start_;
    rusage before_{};
};

} // namespace

struct ReadSchedule::State {
    State(std::size_t itemCount, ReadItem readItem, std::function<void()> whenReady,
          const ReadLimits& readLimits)
        : count(itemCount)
        , read(std::move(readItem))
        , ready(std::move(whenReady))
        , limits(readLimits)
        , done(itemCount, false) {}

    // Runs on every thread of the schedule until nothing is left to start.
    static void work(const std::shared_ptr<State>& state);
    // Called with the lock held.
    void startThread(const std::shared_ptr<State>& self);
    std::size_t window() const { return limits.ahead(); }
    bool mayStart() const { return cancelled || next == count || next < taken + window(); }
    // True when the waiting consumer is to be woken, which the caller does once it has let go
    // of the lock.
    [[nodiscard]] bool finish(std::size_t index);
    void tellReady();

    const std::size_t count;
    const ReadItem read;
    std::function<void()> ready; // emptied by cancel, so no call follows it
    const ReadLimits limits;

    std::mutex lock;
    std::condition_variable startable;  // workers wait for the window to move
    std::condition_variable completing; // the consumer waits for the next item
    std::vector<bool> done;
    std::size_t next = 0;    // the next item to start
    std::size_t inOrder = 0; // items complete from the first on
    std::size_t taken = 0;   // items the consumer has taken
    std::size_t wanted = 0;  // items complete in order that wake the waiting consumer
    bool consumerWaits = false;
    bool readyOwed = true; // the consumer has taken since the last call of `ready`
    bool cancelled = false;
    bool waitingForRoom = false; // workers wait for the consumer to take
    std::size_t threads = 0;
};

void ReadSchedule::State::startThread(const std::shared_ptr<State>& self) {
    ++threads;
    // Detached: a thread stuck in a hung file system must not hold the consumer at the end.
    std::thread([self] { work(self); }).detach();
}

bool ReadSchedule::State::finish(std::size_t index) {
    done[index] = true;
    if (index != inOrder)
        return false;
    while (inOrder < count && done[inOrder])
        ++inOrder;
    tellReady();
    return consumerWaits && (inOrder >= wanted || inOrder == count);
}

void ReadSchedule::State::tellReady() {
    const bool enough =
        inOrder == count || inOrder >= taken + std::max<std::size_t>(limits.readyBatch, 1);
    if (ready && readyOwed && enough) {
        readyOwed = false;
        ready();
    }
}

void ReadSchedule::State::work(const std::shared_ptr<State>& state) {
    // Items that answer at once are taken up a few at a time, so the lock is not taken twice
    // per item; one that waited on its storage brings the thread back to one at a time. Each
    // item counts as complete as soon as it is read, so a hung one holds back only itself and
    // what comes after it.
    std::size_t run = 1;
    // A single wait may be a lock or a busy moment of the kernel; storage that keeps a thread
    // waiting does so run after run, and only that brings another thread.
    bool waitedBefore = false;
    std::unique_lock held(state->lock);
    for (;;) {
        if (!state->mayStart()) {
            state->waitingForRoom = true;
            state->startable.wait(held, [&] { return state->mayStart(); });
        }
        if (state->cancelled || state->next == state->count)
            return;
        const std::size_t first = state->next;
        const std::size_t end =
            std::min({first + run, state->count, state->taken + state->window()});
        state->next = end;
        bool waited = false;
        for (std::size_t index = first; index < end && !state->cancelled; ++index) {
            held.unlock();
            const ItemWatch watch;
            state->read(index);
            waited = waited || watch.waitedOnStorage();
            held.lock();
            if (state->finish(index)) {
                // Woken with the lock free, the consumer need not wait for it at once.
                held.unlock();
                state->completing.notify_all();
                held.lock();
            }
        }
        run = waited ? 1 : std::min(run * 2, kLongestRun);
        const bool waitsOnStorage = waited && waitedBefore;
        waitedBefore = waited;
        if (waitsOnStorage && !state->cancelled && state->next < state->count &&
            state->threads < state->limits.maxThreads)
            state->startThread(state);
    }
}

ReadSchedule::ReadSchedule(std::size_t count, ReadItem read, std::function<void()> ready,
                           const ReadLimits& limits)
    : count_(count)
    , state_(std::make_shared<State>(count, std::move(read), std::move(ready), limits)) {
    const std::size_t first =
        std::min({count, std::max<std::size_t>(limits.firstThreads, 1), limits.maxThreads});
    const std::lock_guard held(state_->lock);
    for (std::size_t i = 0; i < first; ++i)
        state_->startThread(state_);
}

ReadSchedule::~ReadSchedule() {
    cancel();
}

std::size_t ReadSchedule::complete(std::size_t taken, bool wait) {
    std::unique_lock held(state_->lock);
    const auto reached = [&] {
        return state_->cancelled || state_->inOrder >= state_->wanted || state_->inOrder == count_;
    };
    if (wait) {
        state_->wanted = std::min(taken + kConsumerRun, count_);
        state_->consumerWaits = true;
        if (!state_->completing.wait_for(held, kConsumerPatience, reached)) {
            state_->wanted = taken + 1;
            state_->completing.wait(held, reached);
        }
        state_->consumerWaits = false;
    }
    return state_->inOrder;
}

void ReadSchedule::take(std::size_t taken) {
    std::unique_lock held(state_->lock);
    state_->taken = std::max(state_->taken, taken);
    state_->readyOwed = true;
    // What completed between the consumer's look and this take is owed a call of its own.
    state_->tellReady();
    // Waking the workers for each item taken would cost more than reading it: they go on once
    // half the window is free, woken with the lock free.
    if (state_->waitingForRoom &&
        state_->next + state_->window() / 2 <= state_->taken + state_->window()) {
        state_->waitingForRoom = false;
        held.unlock();
        state_->startable.notify_all();
    }
}

void ReadSchedule::cancel() {
    const std::lock_guard held(state_->lock);
    state_->cancelled = true;
    state_->ready = nullptr;
    state_->startable.notify_all();
    state_->completing.notify_all();
}

} // namespace cartolux
