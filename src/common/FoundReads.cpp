#include "common/FoundReads.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace cartolux {

namespace {

enum class Stage : unsigned char { Waiting, Reading, Read, Claimed };

} // namespace

struct FoundReads::State {
    State(ReadFound readFound, std::size_t mostItems)
        : read(std::move(readFound))
        , most(mostItems) {}

    // Runs on every thread until the reads stop.
    static void work(const std::shared_ptr<State>& state);
    bool mayStart() const { return stopped || (next < names.size() && next < most); }

    const ReadFound read;
    const std::size_t most;

    std::mutex lock;
    std::condition_variable startable; // a name found, or the stop
    std::condition_variable ended;     // an item read, or a thread gone
    std::vector<std::string> names;
    std::vector<Stage> stages;
    std::size_t next = 0; // the next place to start
    std::size_t threads = 0;
    bool stopped = false;
};

void FoundReads::State::work(const std::shared_ptr<State>& state) {
    std::unique_lock held(state->lock);
    for (;;) {
        state->startable.wait(held, [&] { return state->mayStart(); });
        if (state->stopped)
            break;
        const std::size_t place = state->next++;
        if (state->stages[place] == Stage::Claimed)
            continue;
        state->stages[place] = Stage::Reading;
        const std::string name = state->names[place];
        held.unlock();
        state->read(place, name);
        held.lock();
        state->stages[place] = Stage::Read;
        state->ended.notify_all();
    }
    --state->threads;
    state->ended.notify_all();
}

FoundReads::FoundReads(ReadFound read, std::size_t threads, std::size_t most)
    : state_(std::make_shared<State>(std::move(read), most)) {
    const std::lock_guard held(state_->lock);
    for (std::size_t i = 0; i < threads; ++i) {
        ++state_->threads;
        // Detached: a thread stuck in a hung file system must not hold the caller.
        std::thread([state = state_] { State::work(state); }).detach();
    }
}

FoundReads::~FoundReads() {
    stop(std::chrono::milliseconds(0));
}

void FoundReads::found(std::string name) {
    const std::lock_guard held(state_->lock);
    if (state_->stopped)
        return;
    state_->names.push_back(std::move(name));
    state_->stages.push_back(Stage::Waiting);
    state_->startable.notify_one();
}

void FoundReads::stop(std::chrono::milliseconds patience) {
    std::unique_lock held(state_->lock);
    state_->stopped = true;
    // No item starts any more: their names, a folder's worth, are of no more use.
    state_->names = {};
    state_->startable.notify_all();
    state_->ended.wait_for(held, patience, [&] { return state_->threads == 0; });
}

FoundReads::Claim FoundReads::claim(std::size_t place) {
    std::unique_lock held(state_->lock);
    if (place >= state_->stages.size())
        return Claim::Unread;
    // By place, not by reference: more names may be found meanwhile.
    std::vector<Stage>& stages = state_->stages;
    if (stages[place] == Stage::Waiting)
        stages[place] = Stage::Claimed;
    state_->ended.wait(held, [&] { return stages[place] != Stage::Reading; });
    return stages[place] == Stage::Read ? Claim::Read : Claim::Unread;
}

} // namespace cartolux
