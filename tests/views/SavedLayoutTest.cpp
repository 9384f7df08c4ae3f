// The window's layout in the settings file: written and read back the same, and each value that
// fails its checks ignored on its own.
#include "views/SavedLayout.h"

#include "common/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

// The column count given to each read. It matches the three columns in kFull, so the valid indices
// are 0 to 2 and the rows that use 3 lie just past the end.
constexpr int kColumns = 3;

// Each optional part is filled, so a part lost on the way shows in the comparison. The top of -20
// has to survive the round trip, and the order 2,0,1 differs from its own inverse 1,2,0, so a
// mapping stored the wrong way round would show too.
const SavedLayout kFull{WindowPlace{10, -20, 800, 600},
                        true,
                        std::vector<ColumnLayout>{{80, true}, {0, false}, {150, true}},
                        std::vector<int>{2, 0, 1},
                        ListSort{2, true},
                        1};

} // namespace

class SavedLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    void roundTrips();
    void aBadValueIsIgnored_data();
    void aBadValueIsIgnored();

private:
    // The same path for each call, so the tests and all data rows share one file, which goes when
    // the temporary folder does.
    std::string file() const {
        return folder_.filePath(QStringLiteral("Cartlx.ini")).toStdString();
    }
    QTemporaryDir folder_;
};

void SavedLayoutTest::roundTrips() {
    // This read has to come before the first write: the folder is still empty, and a missing file
    // must give a layout with no part set. Qt Test runs the slots in the order they are declared,
    // so this one stays first.
    QCOMPARE(ReadSavedLayout(file(), kColumns), SavedLayout{});
    QCOMPARE(WriteSavedLayout(file(), kFull), 0);
    QCOMPARE(ReadSavedLayout(file(), kColumns), kFull);
    // The section is the layout's own: [General] is not touched.
    QCOMPARE(ReadSetting(file(), "General", "Rom"), std::string());
    // Read as raw text, because the round trip would pass with any word that writer and reader
    // agree on.
    QCOMPARE(ReadSetting(file(), "Layout", "SortOrder"), std::string("descending"));
}

// Each row damages one key. A row for a new key also needs a branch in aBadValueIsIgnored, whose
// last else takes an unknown key for the view mode.
void SavedLayoutTest::aBadValueIsIgnored_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("window of three numbers") << "Window"
                                             << "1,2,3";
    QTest::newRow("window of no size") << "Window"
                                       << "0,0,0,600";
    // Four proper numbers, so only a check of the range can turn this down.
    QTest::newRow("window far away") << "Window"
                                     << "9999999,0,800,600";
    QTest::newRow("window with words") << "Window"
                                       << "10,20,wide,600";
    QTest::newRow("maximized yes") << "Maximized"
                                   << "yes";
    QTest::newRow("too few columns") << "Columns"
                                     << "80:1,0:0";
    QTest::newRow("column shown 2") << "Columns"
                                    << "80:1,0:2,150:1";
    QTest::newRow("negative width") << "Columns"
                                    << "80:1,-5:1,150:1";
    QTest::newRow("trailing comma") << "Columns"
                                    << "80:1,0:0,150:1,";
    // The count and the range are right, but column 2 comes twice and column 0 is missing.
    QTest::newRow("order repeats a column") << "ColumnOrder"
                                            << "2,2,1";
    QTest::newRow("order past the columns") << "ColumnOrder"
                                            << "0,1,3";
    QTest::newRow("sort past the columns") << "SortColumn"
                                           << "3";
    QTest::newRow("sort order sideways") << "SortOrder"
                                         << "sideways";
    QTest::newRow("view mode 4") << "ViewMode"
                                 << "4";
    // The text starts with a valid mode, so a reader that stopped at the blank would wrongly
    // accept 1.
    QTest::newRow("view mode with a blank") << "ViewMode"
                                            << "1 2";
}

// Only the bad value's part is lost.
void SavedLayoutTest::aBadValueIsIgnored() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The whole layout is written again for each row, which undoes the damage of the row before.
    // Only then is the one key overwritten; in the other order the good value would come back.
    QCOMPARE(WriteSavedLayout(file(), kFull), 0);
    QCOMPARE(WriteSetting(file(), "Layout", key.toStdString(), value.toStdString()), 0);
    const SavedLayout read = ReadSavedLayout(file(), kColumns);
    // The two Sort keys make up one ListSort, so a bad SortOrder also costs the good column 2.
    SavedLayout expected = kFull;
    if (key == QLatin1String("Window"))
        expected.window.reset();
    else if (key == QLatin1String("Maximized"))
        expected.maximized.reset();
    else if (key == QLatin1String("Columns"))
        expected.columns.reset();
    else if (key == QLatin1String("ColumnOrder"))
        expected.order.reset();
    else if (key.startsWith(QLatin1String("Sort")))
        expected.sort.reset();
    else
        expected.viewMode.reset();
    QCOMPARE(read, expected);
}

QTEST_GUILESS_MAIN(SavedLayoutTest)
#include "SavedLayoutTest.moc"
