// The background job: a waiter sees progress and the end, a cancel reaches the work, and a job
// dropped while its work still runs (a hung mount, a shutdown) harms nothing.
#include "common/BackgroundJob.h"

#include <QTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

using namespace cartolux;
using namespace std::chrono_literals;

namespace {

// Holds the work where it is until let go, as storage that does not answer would.
struct Gate {
    std::atomic<bool> open{false};
    void waitOpen() const {
        while (!open)
            std::this_thread::sleep_for(1ms);
    }
};

} // namespace

class BackgroundJobTest final : public QObject {
    Q_OBJECT

private slots:
    void progressCancelAndResult() {
        const auto gate = std::make_shared<Gate>();
        BackgroundJob<int> job(
            [gate](JobState& state) {
                state.progress(1, 3);
                gate->waitOpen();
                return state.cancelled() ? -1 : 3;
            },
            3);
        JobState& state = job.state();
        QCOMPARE(state.count(), std::size_t{3});
        QTRY_COMPARE(state.done(), std::size_t{1});
        QVERIFY(!state.waitEnd(50ms));
        QVERIFY(!state.ended());

        state.cancel();
        gate->open = true;
        QVERIFY(state.waitEnd(5s));
        QCOMPARE(job.take(), -1);
    }

    void aDroppedJobEndsOnItsOwn() {
        const auto gate = std::make_shared<Gate>();
        const auto finished = std::make_shared<std::atomic<bool>>(false);
        {
            BackgroundJob<std::optional<std::string>> job(
                [gate, finished](JobState& state) -> std::optional<std::string> {
                    gate->waitOpen();
                    state.progress(1, 1);
                    *finished = true;
                    return std::string("late");
                });
        }
        gate->open = true;
        QTRY_VERIFY(*finished);
    }
};

QTEST_GUILESS_MAIN(BackgroundJobTest)
#include "BackgroundJobTest.moc"
