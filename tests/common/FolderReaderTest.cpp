// The folder reader over items that take random times: results in the list's order, a
// failure in the middle, how far it reads ahead, and a hung item that never holds the caller.
#include "common/FolderReader.h"

#include "support/Gate.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

using namespace cartolux;
using test::Gate;
using namespace std::chrono_literals;

namespace {

struct Item {
    std::size_t index = 0;
    bool failed = false;
};

// Counts the items being read at once and in all, across the reader's threads.
struct Gauge {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    std::atomic<int> started{0};

    void enter() {
        ++started;
        const int current = ++now;
        for (int seen = most; current > seen && !most.compare_exchange_weak(seen, current);) {
        }
    }
    void leave() { --now; }
};

// Delays in random order: item i waits delays[i], which differ from item to item.
std::vector<std::chrono::microseconds> RandomDelays(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> micros(0, 3000);
    std::vector<std::chrono::microseconds> delays(count);
    for (auto& delay : delays)
        delay = std::chrono::microseconds(micros(random));
    return delays;
}

// Spins until the thread has had the processor for that long.
void BusyFor(std::chrono::microseconds busy) {
    const auto used = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    };
    const auto start = used();
    while (used() - start < busy) {
    }
}

} // namespace

class FolderReaderTest final : public QObject {
    Q_OBJECT

private slots:
    void handsOverInTheListsOrder_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("waiting"); // next() or takeReady() after each call of `ready`
        QTest::addColumn<int>("readyBatch");
        QTest::newRow("none") << 0 << true << 1;
        QTest::newRow("one") << 1 << true << 1;
        QTest::newRow("many, waiting") << 300 << true << 1;
        QTest::newRow("many, told when ready") << 300 << false << 1;
        // The last few, short of a batch, are told of too.
        QTest::newRow("many, told in batches") << 300 << false << 64;
    }
    void handsOverInTheListsOrder() {
        QFETCH(int, count);
        QFETCH(bool, waiting);
        QFETCH(int, readyBatch);
        const auto delays = RandomDelays(std::size_t(count), 18);
        std::mutex lock;
        std::condition_variable told;
        int readyCalls = 0;
        auto ready = [&] {
            const std::lock_guard held(lock);
            ++readyCalls;
            told.notify_all();
        };
        FolderReader<Item> reader(std::size_t(count),
                                  [delays](std::size_t index) {
                                      std::this_thread::sleep_for(delays[index]);
                                      return Item{index};
                                  },
                                  ready,
                                  {.firstThreads = 4,
                                   .maxThreads = 32,
                                   .window = 64,
                                   .readyBatch = static_cast<std::size_t>(readyBatch)});

        std::vector<std::size_t> order;
        if (waiting) {
            while (const std::optional<Item> item = reader.next())
                order.push_back(item->index);
        }
        while (!waiting && !reader.atEnd()) {
            std::unique_lock held(lock);
            QVERIFY(told.wait_for(held, 5s, [&] { return readyCalls > 0; }));
            readyCalls = 0;
            held.unlock();
            for (const Item& item : reader.takeReady())
                order.push_back(item.index);
        }
        std::vector<std::size_t> expected(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = i;
        QCOMPARE(order, expected);
        QVERIFY(reader.atEnd());
        QVERIFY(!reader.next());
    }

    // The consumer stops at the failing item: nothing after it is handed over, and once the
    // reader is dropped nothing more is started than was in flight or read ahead.
    void failureInTheMiddleEndsIt() {
        constexpr std::size_t kCount = 2000;
        constexpr std::size_t kFailing = 150;
        const ReadLimits limits{.firstThreads = 4, .maxThreads = 16, .window = 32};
        const auto delays = RandomDelays(kCount, 7);
        auto gauge = std::make_shared<Gauge>();
        std::vector<std::size_t> order;
        {
            FolderReader<Item> reader(
                kCount,
                [delays, gauge](std::size_t index) {
                    gauge->enter();
                    std::this_thread::sleep_for(delays[index] / 4);
                    gauge->leave();
                    return Item{index, index == kFailing};
                },
                {}, limits);
            while (const std::optional<Item> item = reader.next()) {
                order.push_back(item->index);
                if (item->failed)
                    break;
            }
        }
        QCOMPARE(order.size(), kFailing + 1);
        QCOMPARE(order.back(), kFailing);
        // An item taken up just before the end may still be starting.
        std::this_thread::sleep_for(20ms);
        const int startedAtTheEnd = gauge->started;
        std::this_thread::sleep_for(50ms);
        QCOMPARE(gauge->started.load(), startedAtTheEnd);
        QVERIFY2(std::size_t(startedAtTheEnd) <= kFailing + 1 + limits.window,
                 qPrintable(QString::number(startedAtTheEnd)));
    }

    // Slow items bring more threads, never more than the limit; a consumer that takes nothing
    // lets it read no further than its window.
    void boundsWhatIsInFlight() {
        constexpr std::size_t kCount = 400;
        const ReadLimits limits{.firstThreads = 2, .maxThreads = 12, .window = 40};
        auto gauge = std::make_shared<Gauge>();
        FolderReader<Item> reader(
            kCount,
            [gauge](std::size_t index) {
                gauge->enter();
                std::this_thread::sleep_for(2ms);
                gauge->leave();
                return Item{index};
            },
            {}, limits);
        QTRY_COMPARE_WITH_TIMEOUT(gauge->started.load(), int(limits.window), 5000);
        std::this_thread::sleep_for(30ms);
        QCOMPARE(gauge->started.load(), int(limits.window));
        while (reader.next()) {
        }
        QVERIFY2(gauge->most > int(limits.firstThreads), qPrintable(QString::number(gauge->most)));
        QVERIFY(gauge->most <= int(limits.maxThreads));
    }

    // Items that keep the processor busy for long, as a busy machine's preempted threads seem
    // to, bring no more threads: none of them waits on storage.
    void busyItemsBringNoThreads() {
        const ReadLimits limits{.firstThreads = 2, .maxThreads = 12, .window = 40};
        auto gauge = std::make_shared<Gauge>();
        FolderReader<Item> reader(
            200,
            [gauge](std::size_t index) {
                gauge->enter();
                BusyFor(500us);
                gauge->leave();
                return Item{index};
            },
            {}, limits);
        while (reader.next()) {
        }
        QCOMPARE(gauge->started.load(), 200);
        QVERIFY2(gauge->most <= int(limits.firstThreads), qPrintable(QString::number(gauge->most)));
    }

    // A file system that never answers holds one of the reader's threads, not its owner, and
    // not the items before the one it holds.
    void hungItemNeverHoldsTheOwner_data() {
        QTest::addColumn<int>("hung");
        QTest::newRow("the first") << 0;
        QTest::newRow("in the middle") << 5;
    }
    void hungItemNeverHoldsTheOwner() {
        QFETCH(int, hung);
        auto gate = std::make_shared<Gate>();
        auto finished = std::make_shared<std::atomic<int>>(0);
        const auto start = std::chrono::steady_clock::now();
        {
            FolderReader<Item> reader(20,
                                      [gate, finished, hung](std::size_t index) {
                                          if (index == std::size_t(hung))
                                              gate->wait();
                                          ++*finished;
                                          return Item{index};
                                      },
                                      {}, {.firstThreads = 2, .maxThreads = 2, .window = 8});
            std::size_t handed = 0;
            QTRY_VERIFY((handed += reader.takeReady().size()) == std::size_t(hung) &&
                        *finished > hung);
            QTest::qWait(20);
            QVERIFY(reader.takeReady().empty());
            reader.cancel();
            QVERIFY(!reader.next());
        }
        QVERIFY(std::chrono::steady_clock::now() - start < 2s);
        const int beforeOpening = *finished;
        gate->open();
        QTRY_COMPARE(finished->load(), beforeOpening + 1);
    }
};

QTEST_GUILESS_MAIN(FolderReaderTest)
#include "FolderReaderTest.moc"
