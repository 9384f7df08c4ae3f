// The window's layout in the settings file: written and read back the same, each value that
// fails its checks ignored on its own, and the columns kept by their names, so that a layout
// saved by another set of columns gives the columns both know what the user gave them.
#include "views/SavedLayout.h"

#include "common/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace cartolux;

// Writes a layout to a settings file in a temporary folder and reads it back: whole, with one
// value spoilt, and with other columns than the current ones. In memory a column is a position in
// the list of names handed to both WriteSavedLayout and ReadSavedLayout, while the file holds the
// name itself. WriteSetting and ReadSetting reach single keys of the same file, to plant a text or
// to see the exact one written. The file outlives each test, so a test first writes the keys it
// depends on.
Q_DECLARE_METATYPE(std::vector<std::optional<cartolux::ColumnLayout>>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The order counts: the positions in kFull and in the expected results refer to it, 0 for Name, 1
// for Size and 2 for DAT.
constexpr std::array<std::string_view, 3> kColumns = {"Name", "Size", "DAT"};

using Columns = std::vector<std::optional<ColumnLayout>>;

// Each part is set, so that one lost on the way shows up. The values include a negative window
// position, a hidden column of width 0 and an order unlike that of kColumns.
const SavedLayout kFull{
    WindowPlace{10, -20, 800, 600},
    true,
    Columns{ColumnLayout{80, true}, ColumnLayout{0, false}, ColumnLayout{150, true}},
    std::vector<int>{2, 0, 1},
    ListSort{2, true},
    1};

} // namespace

class SavedLayoutTest final : public QObject {
    Q_OBJECT

private slots:
    // Has to stay the first slot: QtTest runs them in the order declared, and this one expects
    // that no file has been written yet.
    void roundTrips();
    void aBadValueIsIgnored_data();
    void aBadValueIsIgnored();
    void otherColumnsAreReadByName_data();
    void otherColumnsAreReadByName();

private:
    std::string file() const {
        return folder_.filePath(QStringLiteral("Cartlx.ini")).toStdString();
    }
    // Lives as long as the test object, so all slots and rows share one file; the folder is
    // removed with it.
    QTemporaryDir folder_;
};

void SavedLayoutTest::roundTrips() {
    // Without a file, reading gives the default layout.
    QCOMPARE(ReadSavedLayout(file(), kColumns), SavedLayout{});
    QCOMPARE(WriteSavedLayout(file(), kFull, kColumns), 0);
    QCOMPARE(ReadSavedLayout(file(), kColumns), kFull);
    // The section is the layout's own: [General] is not touched.
    QCOMPARE(ReadSetting(file(), "General", "Rom"), std::string());
    QCOMPARE(ReadSetting(file(), "Layout", "SortOrder"), std::string("descending"));
    // Each column is its name, its width and 1 for shown or 0 for hidden, listed in the order of
    // kColumns.
    QCOMPARE(ReadSetting(file(), "Layout", "Columns"), std::string("Name:80:1,Size:0:0,DAT:150:1"));
    // The order {2, 0, 1} written as names.
    QCOMPARE(ReadSetting(file(), "Layout", "ColumnOrder"), std::string("DAT,Name,Size"));
    QCOMPARE(ReadSetting(file(), "Layout", "SortColumn"), std::string("DAT"));
}

void SavedLayoutTest::aBadValueIsIgnored_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("window of three numbers") << "Window"
                                             << "1,2,3";
    QTest::newRow("window of no size") << "Window"
                                       << "0,0,0,600";
    QTest::newRow("window far away") << "Window"
                                     << "9999999,0,800,600";
    QTest::newRow("window with words") << "Window"
                                       << "10,20,wide,600";
    QTest::newRow("maximized yes") << "Maximized"
                                   << "yes";
    // One bad entry drops the whole list, the good Name entry included.
    QTest::newRow("a column of no width") << "Columns"
                                          << "Name:80:1,Size::1";
    QTest::newRow("a column named twice") << "Columns"
                                          << "Name:80:1,Name:90:1";
    // This row and the next two use the form without names; the first entry is good here too, and
    // only the 2 is neither 0 nor 1.
    QTest::newRow("column shown 2") << "Columns"
                                    << "80:1,0:2,150:1";
    QTest::newRow("negative width") << "Columns"
                                    << "80:1,-5:1,150:1";
    QTest::newRow("trailing comma") << "Columns"
                                    << "80:1,0:0,150:1,";
    // DAT would stand twice and Name nowhere.
    QTest::newRow("order repeats a column") << "ColumnOrder"
                                            << "2,2,1";
    QTest::newRow("order with a gap") << "ColumnOrder"
                                      << "DAT,,Name";
    // Three columns have the positions 0 to 2, so 3 is the first one outside.
    QTest::newRow("sort past the columns") << "SortColumn"
                                           << "3";
    QTest::newRow("sort order sideways") << "SortOrder"
                                         << "sideways";
    QTest::newRow("view mode 4") << "ViewMode"
                                 << "4";
    // The leading 1 would be a valid mode, so the whole text has to be checked, not only its first
    // digits.
    QTest::newRow("view mode with a blank") << "ViewMode"
                                            << "1 2";
}

// Only the bad value's part is lost.
void SavedLayoutTest::aBadValueIsIgnored() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    // The full layout goes first, as it replaces the bad value an earlier row left; only then is
    // one key spoilt.
    QCOMPARE(WriteSavedLayout(file(), kFull, kColumns), 0);
    QCOMPARE(WriteSetting(file(), "Layout", key.toStdString(), value.toStdString()), 0);
    const SavedLayout read = ReadSavedLayout(file(), kColumns);
    // SortColumn and SortOrder form one part, so either being bad drops the sort. A key without a
    // branch of its own counts as the view mode, so rows for a new key need a branch here.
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

void SavedLayoutTest::otherColumnsAreReadByName_data() {
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("sortColumn");
    QTest::addColumn<Columns>("readColumns");
    QTest::addColumn<std::vector<int>>("readOrder");
    QTest::addColumn<int>("readSort"); // -1 for none
    const ColumnLayout name{80, true};
    const ColumnLayout size{120, false};
    // DAT is in neither list: it gets no layout of its own and goes behind the saved ones, hence
    // {1, 0, 2}.
    QTest::newRow("of fewer columns, by name")
        << "Size:120:0,Name:80:1"
        << "Size,Name"
        << "Size" << Columns{name, size, std::nullopt} << std::vector<int>{1, 0, 2} << 1;
    // Gone is skipped, which leaves DAT and Size, and Name, not in the saved order, follows last:
    // {2, 1, 0}. A sort by the lost column is no sort at all.
    QTest::newRow("with a column gone since")
        << "Gone:50:1,Size:120:0"
        << "Gone,DAT,Size"
        << "Gone" << Columns{std::nullopt, size, std::nullopt} << std::vector<int>{2, 1, 0} << -1;
    // As written before columns had names: positions, of the eight columns of the time.
    QTest::newRow("of positions, fewer columns")
        << "80:1,120:0"
        << "1,0"
        << "1" << Columns{name, size, std::nullopt} << std::vector<int>{1, 0, 2} << 1;
    // Position 3 has no column among the three: its width is dropped, the order 3,1,0,2 closes up
    // to 1,0,2, and the sort by it is none.
    QTest::newRow("of positions, more columns")
        << "80:1,120:0,10:1,20:1"
        << "3,1,0,2"
        << "3" << Columns{name, size, ColumnLayout{10, true}} << std::vector<int>{1, 0, 2} << -1;
}

void SavedLayoutTest::otherColumnsAreReadByName() {
    QFETCH(QString, columns);
    QFETCH(QString, order);
    QFETCH(QString, sortColumn);
    QFETCH(Columns, readColumns);
    QFETCH(std::vector<int>, readOrder);
    QFETCH(int, readSort);
    QCOMPARE(WriteSetting(file(), "Layout", "Columns", columns.toStdString()), 0);
    QCOMPARE(WriteSetting(file(), "Layout", "ColumnOrder", order.toStdString()), 0);
    QCOMPARE(WriteSetting(file(), "Layout", "SortColumn", sortColumn.toStdString()), 0);
    // Needed because an earlier test can leave "descending" in the file, while the sort expected
    // below is ascending.
    QCOMPARE(WriteSetting(file(), "Layout", "SortOrder", "ascending"), 0);
    const SavedLayout read = ReadSavedLayout(file(), kColumns);
    // The list itself is present even where single columns in it are empty.
    QCOMPARE(read.columns, std::optional(readColumns));
    QCOMPARE(read.order, std::optional(readOrder));
    QCOMPARE(read.sort, readSort < 0 ? std::nullopt : std::optional(ListSort{readSort, false}));
}

QTEST_GUILESS_MAIN(SavedLayoutTest)
#include "SavedLayoutTest.moc"
