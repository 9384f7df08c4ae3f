/*
 * Polls a job's state with a repeating timer and turns what it finds into signals.
 */
#include "widgets/JobWatch.h"

namespace cartolux {

namespace {

constexpr int kPollMs = 30;

} // namespace

JobWatch::JobWatch(const JobState& state, QObject* parent)
    : QObject(parent)
    , state_(state) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &JobWatch::look);
    poll_.start();
}

void JobWatch::look() {
    if (state_.ended()) {
        // Stopped before the signal goes out, so a handler that runs an event loop of its own
        // cannot bring about a second ended().
        poll_.stop();
        emit ended();
        return;
    }
    emit progressed(state_.done(), state_.count());
}

} // namespace cartolux
