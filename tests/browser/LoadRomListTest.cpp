// The ROM list of the real main window over folders of made-up ROMs: every column, the status
// texts, bad files, and a load that stops part-way.
#include "browser/RomListLoader.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/ProfileFile.h"
#include "common/Settings.h"
#include "dialogs/PropertiesDialog.h"
#include "library/RomListRow.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "support/WithoutRoot.h"
#include "widgets/Twips.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace cartolux;

namespace {

using Row = QStringList; // the eight columns

Row RowAt(const RomListModel* rows, int row) {
    Row texts;
    for (int column = 0; column < RomListModel::kColumnCount; ++column)
        texts << rows->index(row, column).data().toString();
    return texts;
}

// Counts how often a widget is shown, to tell "never appeared" from "hidden again".
class ShowCounter final : public QObject {
public:
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        shows += event->type() == QEvent::Show;
        return false;
    }
};

QStringList NamesOf(const RomListModel* rows) {
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << rows->index(row, 0).data().toString();
    return names;
}

// Holds the reading of the files, or of the folders, whose names it is given until it is
// opened; the reader's threads share it, and may outlive the test's window.
class Gate {
public:
    explicit Gate(QStringList held)
        : held_(std::move(held)) {}

    void pass(const QString& name) {
        std::unique_lock locked(lock_);
        if (held_.removeOne(name))
            opened_.wait(locked, [&] { return open_; });
    }
    void open() {
        const std::lock_guard locked(lock_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable opened_;
    QStringList held_; // each name is held on its first reading only
    bool open_ = false;
};

// Opens its gate when the test ends, however it ends, so no thread waits on after it. A held
// folder stands for a hung mount: its entries never come.
struct HeldReading {
    std::shared_ptr<Gate> gate;

    HeldReading(MainWindow& window, const QStringList& held)
        : gate(std::make_shared<Gate>(held)) {
        window.romListLoader().setRowReading(
            [gate = gate](const std::string& folder, const RomItem& item, int& error) {
                gate->pass(QString::fromStdString(item.winName));
                return ReadRomListRow(folder, item, error);
            });
        window.romListLoader().setListReading([gate = gate](const std::string& folder,
                                                            bool archives,
                                                            const RomFileList::FoundRom& found) {
            gate->pass(QFileInfo(QString::fromStdString(folder)).fileName());
            return ReadRomFileList(folder, archives, {}, found);
        });
    }
    ~HeldReading() { gate->open(); }
};

// The folder a test loads first, so that the status texts of a complete load stand: "before",
// holding one ROM.
QString FolderOfOneRom(test::Sandbox& sandbox) {
    const QString folder = sandbox.folder(QStringLiteral("before"));
    test::WriteRom(folder, QStringLiteral("earlier.smc"), {});
    return folder;
}

QString NumberedName(int i) {
    return QStringLiteral("%1.smc").arg(i, 3, 10, QLatin1Char('0'));
}

void WriteNumberedRoms(const QString& folder, int count) {
    for (int i = 0; i < count; ++i)
        test::WriteRom(folder, NumberedName(i), {.title = "NUMBERED"});
}

// The names of the first `count` numbered ROMs, in the list's order.
QStringList FirstNumbered(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << NumberedName(i);
    return names;
}

struct Window {
    test::ScriptedPrompter prompter;
    MainWindow main{prompter};
    // Every change of the rows, and of the sorted view over them, keeps the model rules; a
    // breach fails the running test.
    QAbstractItemModelTester rowsChecked{test::WindowDriver(main).list()->rows(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester shownChecked{test::WindowDriver(main).details()->model(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest};

    void open(const QString& folder) {
        main.show();
        QCOMPARE(test::WindowDriver(main).folders()->setPath(test::NativePath(folder)), 0);
        QVERIFY(test::WaitForRomList(main));
    }
    RomListModel* rows() const { return test::WindowDriver(main).list()->rows(); }
};

} // namespace

class LoadRomListTest final : public QObject {
    Q_OBJECT

private slots:
    void listsEveryColumnOfEveryFile();
    void statusTextsAfterALoad();
    void emptyFolderShowsZeroAndNoProgress();
    void badFilesListWithoutAMessage();
    void sortedListIsSortedOnceALoadEnds();
    void largeFolderListsEveryFile();
    void failureStopsTheLoad();
    void unsearchableFolderSaysSo();
    void realRomsListWhole();
    void rowsAppearInOrderWhateverTheReadingOrder();
    void filesAreReadWhileTheFolderStillIs();
    void newLoadEndsTheRunningOne_data();
    void newLoadEndsTheRunningOne();
    void closingDuringALoadStoresTheFolderOnce_data();
    void closingDuringALoadStoresTheFolderOnce();
    void escapeEndsAStalledLoad_data();
    void escapeEndsAStalledLoad();
    void hungFolderIsGoneToAndLoads();
    void hungFolderGoneWhenItAnswersSaysSo();
    void dialogOnAShownRowDuringALoad();
};

void LoadRomListTest::listsEveryColumnOfEveryFile() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("roms"));

    test::WriteRom(folder, QStringLiteral("a lorom.sfc"),
                   {.title = "LOROM PLAIN",
                    .typeCode = 0x02,
                    .romSizeCode = 0x0B,
                    .sramSizeCode = 0x03,
                    .countryCode = 0x00,
                    .licenseeByte = 0x1C,
                    .versionCode = 12});
    test::WriteRom(folder, QStringLiteral("B HIROM.SMC"),
                   {.copierHeader = true,
                    .mapping = Mapping::HiROM,
                    .title = "HiROM Copier",
                    .typeCode = 0xF6,
                    .romSizeCode = 0x0D,
                    .countryCode = 0x0E,
                    .licenseeByte = 0x33,
                    .makerCode = "A4"});
    test::WriteRom(folder, QStringLiteral("c space.fig"),
                   {.copierHeader = true,
                    .title = " STARTS WITH SPACE",
                    .typeCode = 0x06,
                    .romSizeCode = 0x07,
                    .sramSizeCode = 0x06,
                    .countryCode = 0x0F,
                    .licenseeByte = 0xEE,
                    .versionCode = 255});
    test::WriteRom(folder, QStringLiteral("d maker.1"),
                   {.title = "MAKER 0F", .licenseeByte = 0x33, .makerCode = "0F"});

    Window window;
    window.open(folder);
    QCOMPARE(window.rows()->rowCount(), 4);
    const QString title = QStringLiteral("%1").arg(QStringLiteral("LOROM PLAIN"), -21);
    QCOMPARE(RowAt(window.rows(), 0), (Row{"a lorom.sfc", title, "16 Mbit", "LoROM/ROM/SRAM",
                                           "64 Kbit", "NTSC", "Tecmo", "1.12"}));
    QCOMPARE(RowAt(window.rows(), 1),
             (Row{"B HIROM.SMC", QStringLiteral("%1").arg(QStringLiteral("HiROM Copier"), -21),
                  "48 Mbit", "HiROM/ROM/DSP2", "", "PAL", "Konami", "1.0"}));
    QCOMPARE(RowAt(window.rows(), 2),
             (Row{"c space.fig", "J", "Invalid ROM Size", "LoROM/Invalid ROM Type",
                  "Invalid SRAM Size", "Invalid Video", "IGS", "1.255"}));
    QCOMPARE(RowAt(window.rows(), 3).at(6), QStringLiteral("No License"));
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(QString::fromStdString(window.main.RomFolder()), folder + QLatin1Char('/'));
}

void LoadRomListTest::statusTextsAfterALoad() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("sized"));
    test::WriteBytes(folder, QStringLiteral("one.smc"), std::vector<std::uint8_t>(1049088, 0x43));
    test::WriteBytes(folder, QStringLiteral("two.smc"), std::vector<std::uint8_t>(1048064, 0x43));
    test::WriteBytes(folder, QStringLiteral("notes.txt"), std::vector<std::uint8_t>(5000000, 0));

    Window window;
    window.open(folder);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("2 File(s)"));
    // 2,097,152 bytes over 1,049,088: 1.999...
    QCOMPARE(test::WindowDriver(window.main).folderSize()->text(), QStringLiteral("1.99 MB"));
    QVERIFY(test::WindowDriver(window.main).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(window.main).progressBar()->isHidden());
}

void LoadRomListTest::emptyFolderShowsZeroAndNoProgress() {
    test::Sandbox sandbox;
    const QString empty = sandbox.folder(QStringLiteral("empty"));
    Window window;
    ShowCounter caption(test::WindowDriver(window.main).progressCaption());
    ShowCounter bar(test::WindowDriver(window.main).progressBar());
    window.open(empty);
    QCOMPARE(window.rows()->rowCount(), 0);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("0 File(s)"));
    QCOMPARE(test::WindowDriver(window.main).folderSize()->text(), QStringLiteral("0 MB"));
    QCOMPARE(caption.shows, 0);
    QCOMPARE(bar.shows, 0);
}

// The shown rows, in the order the details view has them.
QStringList ShownNames(const MainWindow& main) {
    const QAbstractItemModel* shown = test::WindowDriver(main).details()->model();
    QStringList names;
    for (int row = 0; row < shown->rowCount(); ++row)
        names << shown->index(row, RomListColumn::WinName).data().toString();
    return names;
}

// While a refresh runs, the rows of a sorted list show as they are read; once the load ends
// they are sorted in the list's one order, which the next click flips.
void LoadRomListTest::sortedListIsSortedOnceALoadEnds() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("sorted"));
    for (const char* name : {"b.smc", "a.smc", "c.smc"})
        test::WriteRom(folder, QString::fromLatin1(name), {});
    Window window;
    window.open(folder);
    window.main.ListView1_ColumnClick(1); // "Win Name"; the first click sorts ascending
    QCOMPARE(ShownNames(window.main), (QStringList{"a.smc", "b.smc", "c.smc"}));
    window.main.ListView1_ColumnClick(1);
    QCOMPARE(ShownNames(window.main), (QStringList{"c.smc", "b.smc", "a.smc"}));

    test::WriteRom(folder, QStringLiteral("0 new.smc"), {});
    test::WriteRom(folder, QStringLiteral("D new.smc"), {});
    {
        const HeldReading holding(window.main, {QStringLiteral("c.smc")});
        window.main.menuAction(&MainWindow::Refresh)->trigger();
        QTRY_COMPARE(window.rows()->rowCount(), 3);
        QStringList shown = ShownNames(window.main);
        shown.sort();
        QCOMPARE(shown, (QStringList{"0 new.smc", "a.smc", "b.smc"}));
    }
    QVERIFY(test::WaitForRomList(window.main));
    QCOMPARE(ShownNames(window.main),
             (QStringList{"D new.smc", "c.smc", "b.smc", "a.smc", "0 new.smc"}));
    window.main.ListView1_ColumnClick(1);
    QCOMPARE(ShownNames(window.main),
             (QStringList{"0 new.smc", "a.smc", "b.smc", "c.smc", "D new.smc"}));
}

// A folder of many times the reader's window: every file gets its row, in the list's order.
void LoadRomListTest::largeFolderListsEveryFile() {
    constexpr int kFiles = 1500;
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("large"));
    for (int i = 0; i < kFiles; ++i)
        test::WriteRom(folder, QStringLiteral("%1.smc").arg(i, 4, 10, QLatin1Char('0')),
                       {.title = "NUMBERED"});
    Window window;
    window.open(folder);
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(window.rows()->rowCount(), kFiles);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("1500 File(s)"));
    const QStringList names = NamesOf(window.rows());
    for (int i = 0; i < kFiles; i += 97)
        QCOMPARE(names.at(i), QStringLiteral("%1.smc").arg(i, 4, 10, QLatin1Char('0')));
}

void LoadRomListTest::badFilesListWithoutAMessage() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("odd files"));
    test::WriteBytes(folder, QStringLiteral("empty.smc"), {});
    test::WriteBytes(folder, QStringLiteral("ten bytes.sfc"), std::vector<std::uint8_t>(10, 0x41));
    test::WriteBytes(folder, QStringLiteral("short of the header.swc"),
                     std::vector<std::uint8_t>(1000, 0x43));
    test::WriteRom(folder, QStringLiteral("it's \"quoted\".smc"), {});
    test::WriteRom(folder, QStringLiteral("Ünïcødé ゲーム.sfc"), {});
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder.smc")));
    // A maker code that is no hexadecimal number: no licensee, and the files after it still list.
    test::WriteRom(folder, QStringLiteral("maker G1.smc"),
                   {.title = "BAD MAKER", .licenseeByte = 0x33, .makerCode = "G1"});

    Window window;
    window.open(folder);
    QVERIFY2(window.prompter.shown.isEmpty(), qPrintable(window.prompter.shown.value(0).text));
    QStringList names;
    for (int row = 0; row < window.rows()->rowCount(); ++row)
        names << RowAt(window.rows(), row).at(0);
    QCOMPARE(names,
             (QStringList{"empty.smc", "it's \"quoted\".smc", "maker G1.smc",
                          "short of the header.swc", "ten bytes.sfc", "Ünïcødé ゲーム.sfc"}));
    // Bytes past the end read as zero: an empty file is a LoROM image behind a copier header.
    QCOMPARE(RowAt(window.rows(), 0).mid(1),
             (Row{"J", "Invalid ROM Size", "LoROM/ROM", "", "NTSC", "No License", "1.0"}));
    QCOMPARE(RowAt(window.rows(), 2).at(6), QStringLiteral("No License"));
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("6 File(s)"));
}

void LoadRomListTest::failureStopsTheLoad() {
    test::Sandbox sandbox;
    const QString before = FolderOfOneRom(sandbox);
    const QString folder = sandbox.folder(QStringLiteral("breaks"));
    test::WriteRom(folder, QStringLiteral("1 first.smc"), {.title = "FIRST"});
    const QString middlePath = folder + QStringLiteral("/2 middle.smc");
    test::WriteRom(folder, QStringLiteral("2 middle.smc"), {.title = "MIDDLE"});
    test::WriteRom(folder, QStringLiteral("3 last.smc"), {});

    Window window;
    window.open(before);
    // The file list still names the file: it re-reads the folder only on a refresh.
    window.open(folder);
    QVERIFY(QFile::remove(middlePath));
    const QString countBefore = test::WindowDriver(window.main).fileCount()->text();
    const QString sizeBefore = test::WindowDriver(window.main).folderSize()->text();
    // The progress as the failing (second) file is read: the bar never reaches its maximum.
    QString caption;
    int value = -1, maximum = -1, captionRight = 0, barLeft = 0;
    window.prompter.whileShown = [&] {
        const MainWindow& m = window.main;
        caption = test::WindowDriver(m).progressCaption()->isVisible()
                      ? test::WindowDriver(m).progressCaption()->text()
                      : QString();
        value = test::WindowDriver(m).progressBar()->isVisible()
                    ? test::WindowDriver(m).progressBar()->value()
                    : -1;
        maximum = test::WindowDriver(m).progressBar()->maximum();
        captionRight =
            PixelsToTwips(m.frameGeometry().width() -
                              test::WindowDriver(m).progressCaption()->geometry().right() - 1,
                          LogicalDpi(&m));
        barLeft = PixelsToTwips(
            m.frameGeometry().width() - test::WindowDriver(m).progressBar()->x(), LogicalDpi(&m));
    };
    window.main.LoadRomList();
    QVERIFY(test::WaitForRomList(window.main));

    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(caption, QStringLiteral("Loading ROMs..."));
    QCOMPARE(value, 1);
    QCOMPARE(maximum, 3);
    // The caption ends where the designed one, 4300 twips from the right and 1200 wide, ends.
    QVERIFY(std::abs(captionRight - 3100) <= 15);
    QVERIFY(std::abs(barLeft - 3000) <= 15);
    const auto& message = window.prompter.shown.first();
    QCOMPARE(message.text, QStringLiteral("Error when reading ") + middlePath +
                               QStringLiteral(" Error code = 2(No such file or directory)"));
    QCOMPARE(message.title, QStringLiteral("Error"));
    QCOMPARE(message.style, MessageStyle::Critical);
    QCOMPARE(window.rows()->rowCount(), 2);
    QCOMPARE(RowAt(window.rows(), 0).at(1).trimmed(), QStringLiteral("FIRST"));
    QCOMPARE(RowAt(window.rows(), 1).at(0), QStringLiteral("2 middle.smc"));
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), countBefore);
    QCOMPARE(test::WindowDriver(window.main).folderSize()->text(), sizeBefore);
    QVERIFY(test::WindowDriver(window.main).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(window.main).progressBar()->isHidden());
}

// A folder of mode 644 lists its names but not what they are: the load says so for the folder
// instead of showing "0 File(s)". Root searches any folder, so the check runs again as nobody.
void LoadRomListTest::unsearchableFolderSaysSo() {
    const QString marker = QStringLiteral("CARTOLUX_UNSEARCHABLE_SANDBOX");
    if (const QString root = test::OtherUserValue(marker); !root.isEmpty()) {
        const QString folder = root + QStringLiteral("/not searchable");
        Window window;
        window.open(root + QStringLiteral("/before"));
        const QString countBefore = test::WindowDriver(window.main).fileCount()->text();
        QCOMPARE(countBefore, QStringLiteral("1 File(s)"));
        QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
        QVERIFY(test::WaitForRomList(window.main));
        QCOMPARE(window.prompter.shown.size(), 1);
        QCOMPARE(window.prompter.shown.first().text,
                 QStringLiteral("Error when reading ") + folder +
                     QStringLiteral(" Error code = 13(Permission denied)"));
        QCOMPARE(window.prompter.shown.first().title, QStringLiteral("Error"));
        QCOMPARE(window.prompter.shown.first().style, MessageStyle::Critical);
        QCOMPARE(window.rows()->rowCount(), 0);
        QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), countBefore);
        return;
    }
    test::Sandbox sandbox;
    const QString root = QFileInfo(sandbox.home()).path();
    const QString before = FolderOfOneRom(sandbox);
    const QString folder = sandbox.folder(QStringLiteral("not searchable"));
    test::WriteRom(folder, QStringLiteral("game.smc"), {});
    test::OpenToOthers(root, before);
    test::OpenToOthers(root, folder);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    QString why;
    const std::optional<bool> passed =
        test::RunTestWithoutRoot(QStringLiteral("unsearchableFolderSaysSo"), marker, root, why);
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (!passed)
        QSKIP(qPrintable("skipped: " + why + ", and for root the folder is searchable"));
    QVERIFY(*passed);
}

void LoadRomListTest::realRomsListWhole() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    test::Sandbox sandbox;
    Window window;
    window.open(folder);
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(window.rows()->rowCount(), 40);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("40 File(s)"));
    // The files add up to 3,801,600 bytes, or 3.623... units of 1,049,088.
    QCOMPARE(test::WindowDriver(window.main).folderSize()->text(), QStringLiteral("3.62 MB"));
    // The same image bare and behind a copier header reads alike; an image whose byte 299 is
    // zero without a copier header has its header looked for 512 bytes too far on.
    const QStringList names = [&] {
        QStringList all;
        for (int row = 0; row < window.rows()->rowCount(); ++row)
            all << RowAt(window.rows(), row).at(0);
        return all;
    }();
    const Row bare = RowAt(window.rows(), static_cast<int>(names.indexOf("bsnesdemo_v1.sfc")));
    QCOMPARE(bare.mid(1), (Row{"bsnes test demo      ", "2 Mbit", "LoROM/ROM", "", "NTSC",
                               "No License", "1.0"}));
    QCOMPARE(RowAt(window.rows(), static_cast<int>(names.indexOf("bsnesdemo_v1.smc"))).mid(1),
             bare.mid(1));
    QCOMPARE(RowAt(window.rows(), static_cast<int>(names.indexOf("AUDIO.sfc"))).at(1),
             QStringLiteral("J"));
}

// Files answer after random times, far out of their order, and one in the middle fails: the
// rows still come in the list's order, the status texts wait for the end, and nothing after
// the failing file shows.
void LoadRomListTest::rowsAppearInOrderWhateverTheReadingOrder() {
    constexpr int kFiles = 60;
    constexpr int kFailing = 37;
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("slow"));
    WriteNumberedRoms(folder, kFiles);
    const std::string failing = NumberedName(kFailing).toStdString();

    Window window;
    window.main.romListLoader().setRowReading(
        [failing](const std::string& folder, const RomItem& item,
                  int& error) -> std::optional<RomListReading> {
            const std::size_t seed = std::hash<std::string>{}(item.winName);
            std::this_thread::sleep_for(std::chrono::microseconds(seed % 8000));
            if (item.winName != failing)
                return ReadRomListRow(folder, item, error);
            error = EIO;
            return std::nullopt;
        });
    QStringList inserted;
    bool statusChangedEarly = false;
    connect(window.rows(), &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row)
                    inserted << window.rows()->index(row, 0).data().toString();
                statusChangedEarly |=
                    !test::WindowDriver(window.main).fileCount()->text().isEmpty();
            });
    window.open(folder);

    const QStringList expected = FirstNumbered(kFailing + 1);
    QCOMPARE(inserted, expected);
    QCOMPARE(NamesOf(window.rows()), expected);
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown.first().text,
             QStringLiteral("Error when reading ") + folder + QLatin1Char('/') +
                 QString::fromStdString(failing) +
                 QStringLiteral(" Error code = 5(Input/output error)"));
    QVERIFY(!statusChangedEarly);
    QVERIFY(test::WindowDriver(window.main).fileCount()->text().isEmpty());
    QVERIFY(test::WindowDriver(window.main).progressCaption()->isHidden());
    // What was read after the failing file never shows, however late it comes.
    QTest::qWait(50);
    QCOMPARE(window.rows()->rowCount(), kFailing + 1);
}

// The files' headers are read as the folder's reading finds them: held once its names are found,
// the folder's reading has not ended, yet every file is read; the rows then come in the list's
// order, a file that cannot be read stopping the list as before.
void LoadRomListTest::filesAreReadWhileTheFolderStillIs() {
    constexpr int kFiles = 40;
    constexpr int kFailing = 25;
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("early"));
    WriteNumberedRoms(folder, kFiles);
    const std::string failing = NumberedName(kFailing).toStdString();

    Window window;
    const auto gate = std::make_shared<Gate>(QStringList{QStringLiteral("early")});
    const auto reads = std::make_shared<std::atomic<int>>(0);
    window.main.romListLoader().setListReading(
        [gate](const std::string& path, bool archives, const RomFileList::FoundRom& found) {
            RomFileList list = ReadRomFileList(path, archives, {}, found);
            gate->pass(QFileInfo(QString::fromStdString(path)).fileName());
            return list;
        });
    window.main.romListLoader().setRowReading(
        [reads, failing](const std::string& romFolder, const RomItem& item,
                         int& error) -> std::optional<RomListReading> {
            ++*reads;
            if (item.winName != failing)
                return ReadRomListRow(romFolder, item, error);
            error = EIO;
            return std::nullopt;
        });
    window.main.show();
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
    QTRY_COMPARE_WITH_TIMEOUT(reads->load(), kFiles, 20000);
    QCOMPARE(window.rows()->rowCount(), 0);
    gate->open();
    QVERIFY(test::WaitForRomList(window.main));

    const QStringList expected = FirstNumbered(kFailing + 1);
    QCOMPARE(NamesOf(window.rows()), expected);
    QCOMPARE(RowAt(window.rows(), 3).at(1).trimmed(), QStringLiteral("NUMBERED"));
    QCOMPARE(window.prompter.shown.size(), 1);
    QVERIFY(window.prompter.shown.first().text.contains(QString::fromStdString(failing)));
    // Nothing was read twice.
    QCOMPARE(reads->load(), kFiles);
}

void LoadRomListTest::newLoadEndsTheRunningOne_data() {
    QTest::addColumn<bool>("refresh"); // F5, else another folder
    QTest::addColumn<QString>("held"); // a file of the folder, or the folder itself
    QTest::addColumn<int>("rowsWhileHeld");
    QTest::newRow("F5 at a file") << true << QStringLiteral("002.smc") << 2;
    QTest::newRow("another folder at a file") << false << QStringLiteral("002.smc") << 2;
    QTest::newRow("F5 at the folder") << true << QStringLiteral("held") << 0;
    QTest::newRow("another folder at the folder") << false << QStringLiteral("held") << 0;
}

void LoadRomListTest::newLoadEndsTheRunningOne() {
    QFETCH(bool, refresh);
    QFETCH(QString, held);
    QFETCH(int, rowsWhileHeld);
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("held"));
    WriteNumberedRoms(folder, 5);
    const QString other = sandbox.folder(QStringLiteral("other"));
    test::WriteRom(other, QStringLiteral("only.swc"), {});

    Window window;
    window.main.show();
    const HeldReading holding(window.main, {held});
    QSignalSpy finished(&window.main, &MainWindow::loadFinished);
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
    QTRY_VERIFY(test::WindowDriver(window.main).progressCaption()->isVisible());
    QTRY_COMPARE(window.rows()->rowCount(), rowsWhileHeld);
    QVERIFY(window.main.LoadingRomList());

    if (refresh)
        QTest::keyClick(&window.main, Qt::Key_F5);
    else
        QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(other)), 0);
    QVERIFY(test::WaitForRomList(window.main));
    const QStringList names =
        refresh ? QStringList{"000.smc", "001.smc", "002.smc", "003.smc", "004.smc"}
                : QStringList{"only.swc"};
    const std::string read = test::NativePath(refresh ? folder : other);
    QCOMPARE(NamesOf(window.rows()), names);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(),
             QStringLiteral("%1 File(s)").arg(names.size()));
    QCOMPARE(finished.count(), 2);
    QCOMPARE(window.main.File1().path(), read);

    // The ended load's file or folder answers at last, and nothing of it shows or is used.
    holding.gate->open();
    QTest::qWait(50);
    QCOMPARE(NamesOf(window.rows()), names);
    QCOMPARE(finished.count(), 2);
    QVERIFY(window.prompter.shown.isEmpty());
    QCOMPARE(window.main.File1().path(), read);
    QCOMPARE(window.main.File1().items().size(), std::size_t(names.size()));
}

void LoadRomListTest::closingDuringALoadStoresTheFolderOnce_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("held"); // a file of the folder, or the folder itself
    QTest::newRow("close box") << 0 << QStringLiteral("001.smc");
    QTest::newRow("File > Close") << 1 << QStringLiteral("001.smc");
    QTest::newRow("ended from outside") << 2 << QStringLiteral("001.smc");
    QTest::newRow("close box, folder hung") << 0 << QStringLiteral("hung");
    QTest::newRow("ended from outside, folder hung") << 2 << QStringLiteral("hung");
}

// A file or a folder that never answers holds neither the close nor the folder's storing.
void LoadRomListTest::closingDuringALoadStoresTheFolderOnce() {
    QFETCH(int, trigger);
    QFETCH(QString, held);
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("hung"));
    WriteNumberedRoms(folder, 4);
    Window window;
    window.main.show();
    const HeldReading holding(window.main, {held});
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
    QTRY_VERIFY(test::WindowDriver(window.main).progressCaption()->isVisible());

    QElapsedTimer closing;
    closing.start();
    if (trigger == 0)
        window.main.close();
    else if (trigger == 1)
        window.main.menuAction(&MainWindow::CloseWindow)->trigger();
    else
        window.main.Form1_Terminate();
    QVERIFY(closing.elapsed() < 1000);
    QVERIFY(!window.main.LoadingRomList());
    const std::string settings = sandbox.settingsFile().toStdString();
    QCOMPARE(QString::fromStdString(ReadSetting(settings, setting::kRomFolder)), folder);
    QCOMPARE(WriteSetting(settings, setting::kRomFolder, "changed since"), 0);
    window.main.Form1_Terminate();
    window.main.close();
    QCOMPARE(ReadSetting(settings, setting::kRomFolder), std::string("changed since"));
}

void LoadRomListTest::escapeEndsAStalledLoad_data() {
    QTest::addColumn<QString>("held"); // a file of the folder, or the folder itself
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("listed"); // the folder File1 holds after the Escape
    QTest::newRow("at a file") << QStringLiteral("001.smc") << QStringList{"000.smc"}
                               << QStringLiteral("stalled");
    QTest::newRow("at the folder")
        << QStringLiteral("stalled") << QStringList{} << QStringLiteral("before");
}

// A load that storage keeps waiting, at a file or at the folder's own entries, shows its
// progress, leaves the window working, and ends on Escape with the rows read so far and the
// status of the last complete load. A folder never read whole never becomes File1.
void LoadRomListTest::escapeEndsAStalledLoad() {
    QFETCH(QString, held);
    QFETCH(QStringList, shown);
    QFETCH(QString, listed);
    test::Sandbox sandbox;
    const QString before = FolderOfOneRom(sandbox);
    const QString folder = sandbox.folder(QStringLiteral("stalled"));
    WriteNumberedRoms(folder, 3);
    Window window;
    window.open(before);
    const HeldReading holding(window.main, {held});
    QElapsedTimer choosing;
    choosing.start();
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
    QVERIFY(choosing.elapsed() < 1000);
    QTRY_VERIFY(test::WindowDriver(window.main).progressCaption()->isVisible());
    QTRY_COMPARE(NamesOf(window.rows()), shown);
    QTest::qWait(200);
    QVERIFY(window.main.LoadingRomList());
    QCOMPARE(NamesOf(window.rows()), shown);
    QCOMPARE(test::WindowDriver(window.main).progressCaption()->text(),
             QStringLiteral("Loading ROMs..."));
    QVERIFY(test::WindowDriver(window.main).progressBar()->isVisible());
    QCOMPARE(test::WindowDriver(window.main).progressBar()->value(), shown.size());
    // The window still lays itself out.
    const int listWidth = test::WindowDriver(window.main).list()->width();
    window.main.resize(window.main.width() + 100, window.main.height());
    QTRY_COMPARE(test::WindowDriver(window.main).list()->width(), listWidth + 100);

    QTest::keyClick(&window.main, Qt::Key_Escape);
    QVERIFY(!window.main.LoadingRomList());
    QCOMPARE(NamesOf(window.rows()), shown);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("1 File(s)"));
    QVERIFY(test::WindowDriver(window.main).progressCaption()->isHidden());
    QVERIFY(test::WindowDriver(window.main).progressBar()->isHidden());
    QVERIFY(window.prompter.shown.isEmpty());
    const std::string listedPath = test::NativePath(sandbox.folder(listed));
    QCOMPARE(window.main.File1().path(), listedPath);

    holding.gate->open();
    QTest::qWait(50);
    QCOMPARE(window.main.File1().path(), listedPath);
    QCOMPARE(NamesOf(window.rows()), shown);
}

// A folder whose opening never answers, as on a hung mount, is gone to after a short wait: the
// tree shows it, its load waits with the caption up, and Escape ends it.
void LoadRomListTest::hungFolderIsGoneToAndLoads() {
    test::Sandbox sandbox;
    const QString before = FolderOfOneRom(sandbox);
    const QString hung = sandbox.folder(QStringLiteral("hung"));
    WriteNumberedRoms(hung, 2);
    Window window;
    window.open(before);
    // Held twice: once where the tree opens it, once where the load reads it.
    const HeldReading holding(window.main, {QStringLiteral("hung"), QStringLiteral("hung")});
    test::WindowDriver(window.main)
        .folders()
        ->setOpenCheck([gate = holding.gate](const std::string& path) {
            gate->pass(QFileInfo(QString::fromStdString(path)).fileName());
            return 0;
        });
    QElapsedTimer choosing;
    choosing.start();
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(hung)), 0);
    QVERIFY(choosing.elapsed() < 1000);
    QCOMPARE(test::WindowDriver(window.main).folders()->path(), test::NativePath(hung));
    QTRY_VERIFY(test::WindowDriver(window.main).progressCaption()->isVisible());
    QVERIFY(window.main.LoadingRomList());

    QTest::keyClick(&window.main, Qt::Key_Escape);
    QVERIFY(!window.main.LoadingRomList());
    QVERIFY(test::WindowDriver(window.main).progressCaption()->isHidden());
    QCOMPARE(window.rows()->rowCount(), 0);
    QCOMPARE(window.main.File1().path(), test::NativePath(before));
    QVERIFY(window.prompter.shown.isEmpty());
}

// A folder gone to while its mount hung, and removed before it answered, is no folder without
// ROMs: the load says so for the folder, as for one that cannot be read.
void LoadRomListTest::hungFolderGoneWhenItAnswersSaysSo() {
    test::Sandbox sandbox;
    const QString before = FolderOfOneRom(sandbox);
    const QString hung = sandbox.folder(QStringLiteral("hung"));
    Window window;
    window.open(before);
    const HeldReading holding(window.main, {QStringLiteral("hung")});
    test::WindowDriver(window.main).folders()->setOpenCheck([](const std::string&) { return 0; });
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(hung)), 0);
    QTRY_VERIFY(test::WindowDriver(window.main).progressCaption()->isVisible());

    QVERIFY(QDir(hung).removeRecursively());
    holding.gate->open();
    QVERIFY(test::WaitForRomList(window.main));
    QCOMPARE(window.prompter.shown.size(), 1);
    QCOMPARE(window.prompter.shown.first().text,
             QStringLiteral("Error when reading ") + hung +
                 QStringLiteral(" Error code = 2(No such file or directory)"));
    QCOMPARE(window.rows()->rowCount(), 0);
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("1 File(s)"));
}

void LoadRomListTest::dialogOnAShownRowDuringALoad() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("loading"));
    WriteNumberedRoms(folder, 3);
    Window window;
    window.main.show();
    const HeldReading holding(window.main, {QStringLiteral("002.smc")});
    QCOMPARE(test::WindowDriver(window.main).folders()->setPath(test::NativePath(folder)), 0);
    QTRY_COMPARE(window.rows()->rowCount(), 2);
    test::WindowDriver(window.main).selectRow(1);

    QString caption;
    QVERIFY(test::WhileModal(
        &window.main, QStringLiteral("Form4"), [&] { window.main.mnuFileItem(0); },
        [&](QDialog* dialog) {
            caption = dialog->windowTitle();
            holding.gate->open();
            // The load goes on while the dialog is up.
            QTRY_VERIFY(!window.main.LoadingRomList());
        }));
    QCOMPARE(caption, QStringLiteral("Properties [001.smc]"));
    QCOMPARE(window.rows()->rowCount(), 3);
    QCOMPARE(test::WindowDriver(window.main).list()->selectedName(), std::string("001.smc"));
    QCOMPARE(test::WindowDriver(window.main).fileCount()->text(), QStringLiteral("3 File(s)"));
}

QTEST_MAIN(LoadRomListTest)
#include "LoadRomListTest.moc"
