// Items read as they are found, before the list they belong to is made: each result is the
// item's own, taken once in any order; what was not read is left to the caller, and a hung
// read holds neither the stop nor the items after it.
#include "common/EarlyReads.h"

#include "support/Gate.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

using namespace cartolux;
using test::Gate;
using namespace std::chrono_literals;

namespace {

// What the reads did, shared with their threads, which may outlive a test.
struct Counts {
    std::vector<std::atomic<int>> reads = std::vector<std::atomic<int>>(100);
    std::atomic<int> now{0};
    std::atomic<int> most{0};
};

std::string NameOf(int i) {
    return "rom " + std::to_string(i) + ".sfc";
}

EarlyReads<std::string>::ReadItem Counted(const std::shared_ptr<Counts>& counts,
                                          const std::shared_ptr<Gate>& gate = {}) {
    return [counts, gate](const std::string& name) {
        const int now = ++counts->now;
        for (int seen = counts->most;
             now > seen && !counts->most.compare_exchange_weak(seen, now);) {
        }
        if (gate)
            gate->wait();
        std::this_thread::sleep_for(std::chrono::microseconds(name.size() * 37 % 500));
        ++counts->reads[static_cast<std::size_t>(std::stoi(name.substr(4)))];
        --counts->now;
        return "read " + name;
    };
}

} // namespace

class EarlyReadsTest : public QObject {
    Q_OBJECT

private slots:
    void eachItemIsReadOnceAndTakenInAnyOrder_data();
    void eachItemIsReadOnceAndTakenInAnyOrder();
    void anItemTakenBeforeItsReadIsLeftToTheCaller();
    void aHungReadHoldsNeitherTheStopNorTheOthers();
};

void EarlyReadsTest::eachItemIsReadOnceAndTakenInAnyOrder_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("most"); // items read here at the most
    QTest::newRow("one thread") << 1 << 100;
    QTest::newRow("four threads") << 4 << 100;
    QTest::newRow("fewer read here than found") << 3 << 30;
}

void EarlyReadsTest::eachItemIsReadOnceAndTakenInAnyOrder() {
    QFETCH(int, threads);
    QFETCH(int, most);
    constexpr int kItems = 100;
    const auto counts = std::make_shared<Counts>();
    EarlyReads<std::string> early(Counted(counts), static_cast<std::size_t>(threads),
                                  static_cast<std::size_t>(most));
    for (int i = 0; i < kItems; ++i)
        early.found(NameOf(i));
    // Some are taken while the others are still found and read, as a list's readers would.
    QTRY_VERIFY(counts->reads[0] > 0);
    early.stop();
    std::vector<int> order(kItems);
    for (int i = 0; i < kItems; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::ranges::shuffle(order, std::mt19937(20270104));
    int readHere = 0;
    for (const int i : order) {
        const std::optional<std::string> result = early.take(static_cast<std::size_t>(i));
        QCOMPARE(result.has_value(), counts->reads[static_cast<std::size_t>(i)] == 1);
        if (result) {
            QCOMPARE(*result, "read " + NameOf(i));
            ++readHere;
        }
        // Once and for all.
        QVERIFY(!early.take(static_cast<std::size_t>(i)));
    }
    QVERIFY(readHere > 0);
    QVERIFY(readHere <= most);
    for (int i = 0; i < kItems; ++i)
        QVERIFY(counts->reads[static_cast<std::size_t>(i)] <= 1);
    QVERIFY(counts->most <= threads);
}

// The caller reads an item it takes first; the reads here never start it after.
void EarlyReadsTest::anItemTakenBeforeItsReadIsLeftToTheCaller() {
    const auto counts = std::make_shared<Counts>();
    const auto gate = std::make_shared<Gate>();
    EarlyReads<std::string> early(Counted(counts, gate), 1);
    early.found(NameOf(0));
    QTRY_COMPARE(counts->now.load(), 1); // item 0 is being read, held at the gate
    early.found(NameOf(1));
    early.found(NameOf(2));
    QVERIFY(!early.take(2));
    gate->open();
    QCOMPARE(early.take(0), std::optional<std::string>("read " + NameOf(0)));
    QCOMPARE(early.take(1), std::optional<std::string>("read " + NameOf(1)));
    early.stop();
    QCOMPARE(counts->reads[2].load(), 0);
}

// A read on a hung file system never ends: the stop gives up waiting for it, the items after it
// are read by the other threads, and its own is left to the caller once the reads stop.
void EarlyReadsTest::aHungReadHoldsNeitherTheStopNorTheOthers() {
    const auto counts = std::make_shared<Counts>();
    const auto gate = std::make_shared<Gate>();
    const auto read = Counted(counts);
    EarlyReads<std::string> early(
        [read, gate](const std::string& name) {
            if (name == NameOf(0))
                gate->wait();
            return read(name);
        },
        2);
    for (int i = 0; i < 10; ++i)
        early.found(NameOf(i));
    QTRY_COMPARE(counts->reads[9].load(), 1);
    early.stop(20ms);
    for (int i = 1; i < 10; ++i)
        QCOMPARE(early.take(static_cast<std::size_t>(i)),
                 std::optional<std::string>("read " + NameOf(i)));
    // Its thread stays held until the test ends; the reads' state outlives them.
    gate->open();
    QCOMPARE(early.take(0), std::optional<std::string>("read " + NameOf(0)));
}

QTEST_GUILESS_MAIN(EarlyReadsTest)
#include "EarlyReadsTest.moc"
