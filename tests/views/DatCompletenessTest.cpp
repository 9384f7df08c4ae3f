// How complete each DAT of a collection report is: games of which no rom is missing, and the
// words and percent the report dialog shows above its table.
#include "views/DatCompleteness.h"

#include <QTest>

using namespace cartolux;

// Checks two steps that follow each other: CompletenessOf turns the lines of a report into one
// count of complete and of total games for each DAT, and CompletenessText and CompletePercent turn
// one such count into words and a number. Both tests take their rows from the _data slot of the
// same name. The vectors are declared as Qt meta types because they are columns of such a table.
Q_DECLARE_METATYPE(std::vector<CollectionLine>)
Q_DECLARE_METATYPE(std::vector<DatCompleteness>)

namespace {

// Builds the line of a rom that a DAT lists; a missing one has no file, so its path is empty. An
// unknown file has no DatEntry, which is why its row spells the line out.
CollectionLine Line(CollectionStatus status, std::size_t dat, std::size_t game, std::size_t rom) {
    return {status, DatEntry{dat, game, rom}, status == CollectionStatus::Missing ? "" : "f.sfc"};
}

} // namespace

class DatCompletenessTest final : public QObject {
    Q_OBJECT

private slots:
    void gamesOfEachDat_data();
    void gamesOfEachDat();
    void wordsAndPercent_data();
    void wordsAndPercent();
};

void DatCompletenessTest::gamesOfEachDat_data() {
    using S = CollectionStatus;
    QTest::addColumn<std::vector<CollectionLine>>("lines");
    QTest::addColumn<std::vector<DatCompleteness>>("expected");

    // A game of two roms is complete only with both; a duplicate or an unknown file adds none.
    QTest::newRow("one rom of two missing")
        << std::vector<CollectionLine>{Line(S::Have, 0, 0, 0),
                                       Line(S::Missing, 0, 0, 1),
                                       Line(S::Have, 0, 1, 0),
                                       Line(S::Duplicate, 0, 1, 0),
                                       {S::Unknown, std::nullopt, "x.sfc"}}
        << std::vector<DatCompleteness>{{1, 2}};
    // Game numbers start at 0 again in each DAT, so the two games 0 here must not be merged. DAT 1
    // has one of its three games, {1, 3}, and the third DAT, of which no line tells, still gets
    // its {0, 0}.
    QTest::newRow("each DAT apart")
        << std::vector<CollectionLine>{Line(S::Have, 0, 0, 0), Line(S::Missing, 1, 0, 0),
                                       Line(S::Missing, 1, 1, 0), Line(S::Have, 1, 2, 0)}
        << std::vector<DatCompleteness>{{1, 1}, {1, 3}, {0, 0}};
    QTest::newRow("nothing read") << std::vector<CollectionLine>{}
                                  << std::vector<DatCompleteness>{{0, 0}};
}

void DatCompletenessTest::gamesOfEachDat() {
    QFETCH(std::vector<CollectionLine>, lines);
    QFETCH(std::vector<DatCompleteness>, expected);
    // The number of DATs is passed along because the lines cannot tell of a DAT that has none.
    const std::vector<DatCompleteness> found =
        CompletenessOf(CollectionReport{lines, {}}, expected.size());
    // A failed QCOMPARE leaves the test, so the loop below never reads past the end of expected.
    QCOMPARE(found.size(), expected.size());
    for (std::size_t dat = 0; dat < found.size(); ++dat) {
        QCOMPARE(found[dat].complete, expected[dat].complete);
        QCOMPARE(found[dat].games, expected[dat].games);
    }
}

void DatCompletenessTest::wordsAndPercent_data() {
    QTest::addColumn<std::size_t>("complete");
    QTest::addColumn<std::size_t>("games");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");

    // 1477 of 1802 is 81.96 percent, shown as 82.
    QTest::newRow("rounded") << std::size_t{1477} << std::size_t{1802}
                             << "1,477 of 1,802 games, 82 %" << 82;
    // 1 of 8 is 12.5 percent; rounding halves to even would give 12.
    QTest::newRow("half rounds up")
        << std::size_t{1} << std::size_t{8} << "1 of 8 games, 13 %" << 13;
    // Close to either end, the percent never claims the end.
    QTest::newRow("one short") << std::size_t{1801} << std::size_t{1802}
                               << "1,801 of 1,802 games, 99 %" << 99;
    // 0.1 percent would round to 0, which is kept for a DAT without a complete game.
    QTest::newRow("one of many") << std::size_t{1} << std::size_t{1000} << "1 of 1,000 games, 1 %"
                                 << 1;
    QTest::newRow("none") << std::size_t{0} << std::size_t{5} << "0 of 5 games, 0 %" << 0;
    QTest::newRow("one game") << std::size_t{1} << std::size_t{1} << "1 of 1 game, 100 %" << 100;
    // Without games there is nothing to divide by: the words leave the percent out and the number
    // is 0.
    QTest::newRow("no games") << std::size_t{0} << std::size_t{0} << "no games" << 0;
}

void DatCompletenessTest::wordsAndPercent() {
    QFETCH(std::size_t, complete);
    QFETCH(std::size_t, games);
    QFETCH(QString, text);
    QFETCH(int, percent);
    const DatCompleteness completeness{complete, games};
    // The words contain the percent as well, so checking both on one row keeps them in step.
    QCOMPARE(QString::fromStdString(CompletenessText(completeness)), text);
    QCOMPARE(CompletePercent(completeness), percent);
}

QTEST_GUILESS_MAIN(DatCompletenessTest)
#include "DatCompletenessTest.moc"
