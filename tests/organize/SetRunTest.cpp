// A run of a plan as the journal sees it: every batch recorded before any of its files is
// touched and marked once they are done, a journal that cannot keep a batch stopping the run
// before it, and a cancel letting no step begin after it.
#include "organize/SetRun.h"

#include "dat/DatIndex.h"
#include "organize/SetPreparation.h"
#include "support/Files.h"
#include "support/OrganizeSet.h"
#include "support/TemporaryFolder.h"

#include <QFileInfo>
#include <QTest>

using namespace cartolux;

namespace {

// Keeps what it was told, and looks at the disk as it is told it.
class FakeJournal final : public SetJournal {
public:
    // An empty return means the batch is kept; a string is the problem that RunSetPlan hands back
    // as journalProblem.
    std::optional<std::string> record(std::span<const SetOperation> batch) override {
        for (const SetOperation& operation : batch)
            existedWhenRecorded += QFileInfo::exists(QString::fromStdString(operation.to)) ? 1 : 0;
        // The batch is copied before the refusal below, so a refused batch is counted in batches
        // too.
        batches.emplace_back(batch.begin(), batch.end());
        // The size already includes this batch: with refuseFrom at 2 the first call passes, and
        // the second and any later one are refused.
        if (refuseFrom && batches.size() >= *refuseFrom)
            return "the journal is full";
        return std::nullopt;
    }
    void markDone(std::span<const SetOperation> batch, const std::vector<bool>& done) override {
        // done runs parallel to batch and must be at least as long. A target counts as missing
        // only if its operation was reported done.
        for (std::size_t i = 0; i < batch.size(); ++i)
            missingWhenMarked +=
                done[i] && !QFileInfo::exists(QString::fromStdString(batch[i].to)) ? 1 : 0;
        marked.push_back(done);
    }

    std::vector<std::vector<SetOperation>> batches;
    std::vector<std::vector<bool>> marked;
    std::size_t existedWhenRecorded = 0;
    std::size_t missingWhenMarked = 0;
    std::optional<std::size_t> refuseFrom; // the batch the journal first refuses
};

} // namespace

class SetRunTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void batchesAreRecordedBeforeAndMarkedAfter();
    void aJournalThatCannotKeepStopsTheRun();
    void aCancelLetsNoStepBegin();

private:
    // Writes one ROM for each game and a dat that lists them all, then prepares the plan that the
    // test runs.
    void plan(std::size_t games) {
        std::vector<test::SetGame> dat;
        for (std::size_t i = 0; i < games; ++i) {
            // No two games share their contents: the size grows by one with each, and the first
            // byte holds what the fill byte loses above 255. Game 256 is filled with 0 like game
            // 0, but starts with 1 and is 856 bytes long, not 600.
            std::vector<std::uint8_t> bytes(600 + i, static_cast<std::uint8_t>(i));
            bytes[0] = static_cast<std::uint8_t>(i >> 8);
            const QString name = QStringLiteral("Game %1").arg(i);
            test::WriteFile(
                folder_->filePath(QStringLiteral("in/%1.sfc").arg(i)),
                QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
            // The dat calls the file "Game 7.sfc" where the disk has "7.sfc", so only the contents
            // tie the two together.
            dat.push_back({name, {}, {{name + QStringLiteral(".sfc"), bytes}}});
        }
        const QString datPath = folder_->filePath(QStringLiteral("set.xml"));
        test::WriteFile(datPath, test::SetDatText(QStringLiteral("Set"), dat));
        QVERIFY(dats_.load(test::NativePath(datPath)));
        options_.output = test::NativePath(folder_->filePath(QStringLiteral("out")));
        prepared_ =
            PrepareSet(dats_, {}, options_,
                       {test::NativePath(folder_->filePath(QStringLiteral("in")))}, false, {});
        QCOMPARE(prepared_.plan.steps.size(), games);
    }

    std::unique_ptr<test::TemporaryFolder> folder_;
    DatIndex dats_;
    SetOptions options_;
    PreparedSet prepared_;
};

// Qt Test calls this before each test function, so no output or loaded dat of an earlier test is
// left for the next.
void SetRunTest::init() {
    folder_ = std::make_unique<test::TemporaryFolder>();
    dats_ = {};
}

void SetRunTest::batchesAreRecordedBeforeAndMarkedAfter() {
    plan(300);
    FakeJournal journal;
    const SetRunResult result =
        RunSetPlan(dats_, prepared_.plan, SetRunOptions{4, &journal, {}, nullptr});
    QVERIFY(!result.journalProblem);
    // The exact split is left open, but a batch has to hold at least 150 and fewer than 300 steps
    // for 300 to make two.
    QCOMPARE(journal.batches.size(), std::size_t{2});
    QCOMPARE(journal.batches[0].size() + journal.batches[1].size(), std::size_t{300});
    QCOMPARE(journal.marked.size(), std::size_t{2});
    QCOMPARE(journal.existedWhenRecorded, std::size_t{0});
    QCOMPARE(journal.missingWhenMarked, std::size_t{0});
    // The first operation recorded is that of the first game in the dat.
    QCOMPARE(journal.batches[0][0].kind, SetOperation::Kind::Created);
    QCOMPARE(journal.batches[0][0].from.front(),
             test::NativePath(folder_->filePath(QStringLiteral("in/0.sfc"))));
    for (const std::optional<StepResult>& step : result.results)
        QVERIFY(step && step->done);
}

void SetRunTest::aJournalThatCannotKeepStopsTheRun() {
    plan(300);
    FakeJournal journal;
    journal.refuseFrom = 2;
    const SetRunResult result =
        RunSetPlan(dats_, prepared_.plan, SetRunOptions{2, &journal, {}, nullptr});
    QCOMPARE(result.journalProblem, std::optional<std::string>("the journal is full"));
    // A step that never began has an empty result, so counting the filled ones counts the steps
    // that were started.
    const std::size_t done = std::size_t(std::ranges::count_if(
        result.results, [](const std::optional<StepResult>& step) { return step.has_value(); }));
    // batches[1] exists as well, but it is the refused one, and none of its steps may have run.
    QCOMPARE(done, journal.batches[0].size());
    QCOMPARE(test::AllEntries(folder_->filePath(QStringLiteral("out/Set"))).size(),
             qsizetype(done));
}

void SetRunTest::aCancelLetsNoStepBegin() {
    plan(20);
    std::atomic<bool> cancel{false};
    // With a single thread the outcome is exact: the first progress call sets cancel, and no other
    // worker can have begun a step by then. The run also has to manage without a journal.
    const SetRunResult result = RunSetPlan(
        dats_, prepared_.plan,
        {.threads = 1,
         .journal = nullptr,
         .progress = [&cancel](std::size_t, std::size_t, const SetStep&) { cancel = true; },
         .cancel = &cancel});
    QVERIFY(result.results[0] && result.results[0]->done);
    for (std::size_t i = 1; i < result.results.size(); ++i)
        QVERIFY(!result.results[i]);
    QCOMPARE(test::AllEntries(folder_->filePath(QStringLiteral("out/Set"))).size(), 1);
}

QTEST_GUILESS_MAIN(SetRunTest)
#include "SetRunTest.moc"
