// Verification in the window: the checksum, hash and DAT lines of Properties and the ROM info
// dialog, Fix checksum there, Tools > Verify folder... with its progress and Cancel, and the
// list's optional columns.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "dat/DatIndex.h"
#include "dat/DatLoad.h"
#include "dat/DatSetting.h"
#include "dialogs/DatFilesDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "dialogs/VerifyFolderDialog.h"
#include "shell/MainWindow.h"
#include "support/ArchiveFixtures.h"
#include "support/DumpImages.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/HungMount.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "verify/DumpCheck.h"
#include "verify/VerifyCache.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cerrno>
#include <sys/stat.h>

using namespace cartolux;
using test::DumpRecipe;

namespace {

// Puts dumps of known kinds through the dialogs and the main window, and compares what is shown
// with what CheckDumpFile finds in the same file. Folder writes three dumps into a sandbox, DatOf
// indexes a DAT that lists one of them, and the Fill functions hand a reading to a dialog without
// showing it. A dialog that has to be driven while it blocks gets its clicks from a callback
// arranged beforehand. Answers are likewise queued in the prompter before the click that asks for
// them.
constexpr std::size_t kMiB = 0x100000;

// A label that is missing gives a text such as "<no Crc32>", so the comparison fails with the name
// in its output instead of crashing on a null pointer.
QString Text(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// A folder of a bad LoROM dump, a good HiROM one and an interleaved HiROM one the fixer must
// refuse.
struct Folder {
    // Has to stay the first member, because path is made from it.
    test::Sandbox sandbox;
    QString path = sandbox.folder(QStringLiteral("roms"));
    std::vector<std::uint8_t> bad =
        test::DumpImage({ScoredMapping::LoROM, kMiB * 3 / 2, false, false});
    std::vector<std::uint8_t> good = test::DumpImage({ScoredMapping::HiROM, kMiB, true, true});
    std::vector<std::uint8_t> interleaved =
        test::DumpImage({ScoredMapping::HiROM, 2 * kMiB, false, false, true});

    // The names begin with a, b and c so that the sorted list has them in rows 0, 1 and 2. Tests
    // rely on this when they read row 1 as the good dump.
    Folder() {
        test::WriteBytes(path, QStringLiteral("a bad.sfc"), bad);
        test::WriteBytes(path, QStringLiteral("b good.smc"), good);
        test::WriteBytes(path, QStringLiteral("c interleaved.sfc"), interleaved);
    }
    // Adds the closing slash that path itself does not have, since the Read functions take the
    // folder and the item's name apart.
    std::string folder() const { return QFile::encodeName(path).toStdString() + "/"; }
    QString file(const char* name) const { return path + QLatin1Char('/') + QLatin1String(name); }
    // Computed by the same check that the dialogs use, so a DAT written with it matches the file.
    // The file has to exist and be readable, because the result is dereferenced without a test.
    std::string sha1(const char* name) const {
        int error = 0;
        return CheckDumpFile(QFile::encodeName(file(name)).toStdString(), error)->digest.sha1;
    }
};

// A DAT naming the good dump only.
std::unique_ptr<DatIndex> DatOf(const Folder& folder) {
    const QString dat = folder.sandbox.folder(QStringLiteral("dats")) + QStringLiteral("/x.dat");
    QFile file(dat);
    file.open(QIODevice::WriteOnly);
    file.write(QStringLiteral("<datafile><game name=\"Good (World)\"><rom name=\"g\" sha1=\"%1\"/>"
                              "</game></datafile>")
                   .arg(QString::fromStdString(folder.sha1("b good.smc")))
                   .toUtf8());
    // Closed before the load: what QFile still holds in its buffer would otherwise be missing from
    // the file that DatIndex reads.
    file.close();
    auto index = std::make_unique<DatIndex>();
    index->load(QFile::encodeName(dat).toStdString());
    return index;
}

// The dialogs filled as the window fills them, from what they read.
bool Fill(PropertiesDialog& dialog, const std::string& folder, const RomItem& item,
          const DatIndex* dats = nullptr) {
    // Read does the file work and fill only shows its result. When nothing could be read the
    // dialog keeps what it had and the caller gets false. Without dats the file is not looked up
    // at all.
    const std::optional<PropertiesDialog::Reading> reading =
        PropertiesDialog::Read(folder, item, dats, nullptr);
    if (reading)
        dialog.fill(*reading);
    return reading.has_value();
}

// The same two steps as above, but here fill also takes the DAT index, as a shared pointer, while
// Read borrows it for the call.
bool Fill(RomInfoDialog& dialog, const std::string& folder, const RomItem& item,
          const std::shared_ptr<const DatIndex>& dats = {}) {
    const std::optional<RomInfoDialog::Reading> reading =
        RomInfoDialog::Read(folder, item, dats.get(), nullptr);
    if (reading)
        dialog.fill(*reading, dats);
    return reading.has_value();
}

} // namespace

// The tests share no members: each one builds its own sandbox, directly or through Folder, so they
// can run alone or in any order. Qt Test does not run a slot ending in _data as a test; it
// supplies the rows for the slot of the same name.
class VerifyInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void propertiesShowTheLines();
    void romInfoFixesTheChecksum();
    void romInfoOffersTheFixAfterWrite();
    void romInfoReportsARefusedFix();
    void verifyFolderFillsTheOptionalColumns();
    void captionNamesTheFileJustDone();
    void cancelEndsTheRun();
    void cancelGivesUpAHungRun();
    void datFilesDialogKeepsTheDatFiles();
    void aChangeThatLosesTheDatMatchAsksFirst_data();
    void aChangeThatLosesTheDatMatchAsksFirst();
    void aZipOfDatsIsEachDatInside();
    void datFilesThatAreNoFilesAreRefused_data();
    void datFilesThatAreNoFilesAreRefused();
};

void VerifyInWindowTest::propertiesShowTheLines() {
    Folder folder;
    PropertiesDialog dialog(nullptr);
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("a bad.sfc")));
    int error = 0;
    // The expected texts are built from a second, direct check of the file, so no checksum has to
    // be written into the test.
    const std::optional<DumpCheck> check =
        CheckDumpFile(QFile::encodeName(folder.file("a bad.sfc")).toStdString(), error);
    QCOMPARE(Text(&dialog, "Checksum"),
             QString::asprintf("bad (stored %04X, computed %04X)", *check->checksum,
                               *check->digest.computed));
    // Eight lowercase hexadecimal digits with leading zeros, so a value of 0x1a2b would be shown
    // as 00001a2b.
    QCOMPARE(Text(&dialog, "Crc32"),
             QStringLiteral("%1").arg(check->digest.crc32, 8, 16, QLatin1Char('0')));
    // The label breaks the long digest over lines, so the breaks are taken out before comparing.
    QCOMPARE(Text(&dialog, "Sha1").remove(QLatin1Char('\n')).toStdString(), check->digest.sha1);
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("DatGame"))->isHidden());
    // The Parts' fields are there as before.
    QCOMPARE(Text(&dialog, "Size"), QStringLiteral("1 572 864 bytes"));

    const std::unique_ptr<DatIndex> dats = DatOf(folder);
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("b good.smc"), dats.get()));
    QCOMPARE(Text(&dialog, "Checksum"), QStringLiteral("good"));
    QCOMPARE(Text(&dialog, "DatGame"), QStringLiteral("Good (World)"));
    // isHidden is used because the dialog itself is not shown: isVisible would be false for a
    // label in use as well.
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("DatGame"))->isHidden());
    // The same dialog is filled again. A DAT that lacks the file gives a line saying so, unlike
    // the case without a DAT, where the line is hidden.
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("a bad.sfc"), dats.get()));
    QCOMPARE(Text(&dialog, "DatGame"), QStringLiteral("not in the DAT"));
}

void VerifyInWindowTest::romInfoFixesTheChecksum() {
    Folder folder;
    test::ScriptedPrompter prompter;
    RomInfoDialog dialog(nullptr, prompter);
    dialog.fillLicenseeChoices();
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("a bad.sfc")));
    QVERIFY(Text(&dialog, "Checksum").startsWith(QLatin1String("bad (stored ")));
    QVERIFY(test::RomInfoControls(&dialog).FixChecksum()->isEnabled());

    test::RomInfoControls(&dialog).FixChecksum()->click();
    // The fix runs without a question, since no DAT was given that the file could stop matching.
    QVERIFY(prompter.shown.isEmpty());
    QCOMPARE(Text(&dialog, "Checksum"), QStringLiteral("good"));
    QVERIFY(!test::RomInfoControls(&dialog).FixChecksum()->isEnabled());
    const QByteArray after = test::ReadAll(folder.file("a bad.sfc"));
    int changed = 0;
    // Both sides are compared as char. Where char is signed, a byte 0xFF reads as -1 from the
    // QByteArray and 255 from the vector, and would count as changed without the cast. The total
    // has to be 1 to 4, so the fix touches the checksum's bytes and leaves the rest of the dump
    // alone.
    for (qsizetype i = 0; i < after.size(); ++i)
        changed += after[i] != char(folder.bad[std::size_t(i)]);
    QVERIFY(changed > 0 && changed <= 4);
}

void VerifyInWindowTest::romInfoOffersTheFixAfterWrite() {
    Folder folder;
    test::ScriptedPrompter prompter;
    RomInfoDialog dialog(nullptr, prompter);
    dialog.fillLicenseeChoices();
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("b good.smc")));
    QCOMPARE(Text(&dialog, "Checksum"), QStringLiteral("good"));
    QVERIFY(!test::RomInfoControls(&dialog).FixChecksum()->isEnabled());

    // A new title changes bytes that the checksum covers, so after the write the stored value no
    // longer fits and the dialog has to offer the fix without being filled again.
    test::RomInfoControls(&dialog).Text1()->setText(QStringLiteral("ANOTHER TITLE"));
    test::RomInfoControls(&dialog).Command2()->click();
    // The description may be evaluated when the check passes too, so shown[0] is read only if
    // there is a message.
    QVERIFY2(prompter.shown.isEmpty(),
             prompter.shown.isEmpty() ? "" : qPrintable(prompter.shown[0].text));
    QVERIFY(Text(&dialog, "Checksum").startsWith(QLatin1String("bad (stored ")));
    QVERIFY(test::RomInfoControls(&dialog).FixChecksum()->isEnabled());
    test::RomInfoControls(&dialog).FixChecksum()->click();
    QCOMPARE(Text(&dialog, "Checksum"), QStringLiteral("good"));
}

void VerifyInWindowTest::romInfoReportsARefusedFix() {
    Folder folder;
    test::ScriptedPrompter prompter;
    RomInfoDialog dialog(nullptr, prompter);
    dialog.fillLicenseeChoices();
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem("c interleaved.sfc")));
    test::RomInfoControls(&dialog).FixChecksum()->click();
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].title, QStringLiteral("Warning"));
    QVERIFY(prompter.shown[0].text.contains(folder.file("c interleaved.sfc")));
    // A refusal has to leave the file as it was, byte for byte. The dialog goes on showing the bad
    // checksum.
    QCOMPARE(test::ReadAll(folder.file("c interleaved.sfc")),
             QByteArray(reinterpret_cast<const char*>(folder.interleaved.data()),
                        qsizetype(folder.interleaved.size())));
    QVERIFY(Text(&dialog, "Checksum").startsWith(QLatin1String("bad (stored ")));
}

void VerifyInWindowTest::verifyFolderFillsTheOptionalColumns() {
    Folder folder;
    // Three bytes are too few for a ROM, yet the file can be read. It therefore counts among the
    // bad checksums and not among the unreadable files.
    test::WriteBytes(folder.path, QStringLiteral("d short.fig"), {1, 2, 3});
    folder.sandbox.enter(folder.path);
    test::ScriptedPrompter prompter;
    MainWindow main(prompter);
    main.Form1_Load();
    QVERIFY(test::WaitForRomList(main));
    main.show();
    RomListView* list = test::WindowDriver(main).list();
    RomListModel* rows = list->rows();
    QCOMPARE(rows->rowCount(), 4);
    // The eight columns stay the default.
    for (int column = VerifyColumn::Checksum; column < VerifyColumn::End; ++column)
        QVERIFY(!list->columnShown(column));

    main.menuAction(&MainWindow::VerifyFolder)->trigger();
    // The action returns when the run is over. The dialog still exists but is hidden, so its bar
    // and caption can be read in their last state.
    QVERIFY(test::WindowDriver(main).verify() && !test::WindowDriver(main).verify()->isVisible());
    QCOMPARE(test::VerifyControls(test::WindowDriver(main).verify()).Progress()->value(), 4);
    // The count and the last file while it runs, and a summary at the end.
    const auto* caption =
        test::WindowDriver(main).verify()->findChild<QLabel*>(QStringLiteral("Caption"));
    QVERIFY2(caption->text().startsWith(QStringLiteral("Verifying ROMs... 4 of 4: ")),
             qPrintable(caption->text()));
    QCOMPARE(prompter.shown.size(), 1);
    // The three bad ones are a bad.sfc, c interleaved.sfc and d short.fig. Without a DAT nothing
    // is counted as missing from one.
    QCOMPARE(
        prompter.shown[0].text,
        QStringLiteral("4 files checked: 1 good, 3 bad checksum, 0 not in the DAT, 0 unreadable"));
    QVERIFY(list->columnShown(VerifyColumn::Checksum));
    QVERIFY(list->columnShown(VerifyColumn::Crc32));
    QVERIFY(!list->columnShown(VerifyColumn::DatName)); // no DAT files set
    const auto cell = [&](int row, int column) {
        return rows->index(row, column).data().toString();
    };
    QCOMPARE(rows->item(0).winName, std::string("a bad.sfc"));
    QVERIFY(cell(0, VerifyColumn::Checksum).startsWith(QLatin1String("bad (stored ")));
    QCOMPARE(cell(1, VerifyColumn::Checksum), QStringLiteral("good"));
    int error = 0;
    const std::optional<DumpCheck> good =
        CheckDumpFile(QFile::encodeName(folder.file("b good.smc")).toStdString(), error);
    QCOMPARE(cell(1, VerifyColumn::Crc32),
             QStringLiteral("%1").arg(good->digest.crc32, 8, 16, QLatin1Char('0')));
    QCOMPARE(rows->headerData(VerifyColumn::DatName, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("DAT name"));

    // The header's context menu hides and shows them.
    auto* hide = list->columnMenu()->findChild<QAction*>(QStringLiteral("ShowChecksumColumn"));
    QVERIFY(hide && hide->isChecked());
    hide->trigger();
    QVERIFY(!list->columnShown(VerifyColumn::Checksum));
    list->columnMenu()->findChild<QAction*>(QStringLiteral("ShowDatNameColumn"))->trigger();
    QVERIFY(list->columnShown(VerifyColumn::DatName));
    // A new load keeps the user's choice and drops the old results.
    main.menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(main));
    // The Checksum column was hidden and the DAT name column shown by hand, the reverse of what
    // the run chose, so these two checks tell the user's choice from a default.
    QVERIFY(!list->columnShown(VerifyColumn::Checksum));
    QVERIFY(list->columnShown(VerifyColumn::DatName));
    // The Crc32 column is still there, but its cell is empty until the folder is verified again.
    QVERIFY(cell(1, VerifyColumn::Crc32).isEmpty());
}

// The cache knows the second file, so the first is the last one done: the caption names it, and
// a name too long for the caption gives way to the count, which is never cut.
void VerifyInWindowTest::captionNamesTheFileJustDone() {
    const test::Sandbox sandbox; // the verification cache's home
    const QString path = sandbox.folder(QStringLiteral("roms"));
    const QString read = QStringLiteral("Read now, a name far longer than the caption holds, with "
                                        "more words than fit on any dialog's line.sfc");
    test::WriteBytes(path, read, test::DumpImage({.imageSize = 0x20000}));
    test::WriteBytes(path, QStringLiteral("known.sfc"), test::DumpImage({.imageSize = 0x28000}));
    const std::vector<VerifyTarget> targets = {
        {QFile::encodeName(path + QLatin1Char('/') + read).toStdString(), {}},
        {QFile::encodeName(path + QStringLiteral("/known.sfc")).toStdString(), {}}};
    {
        // This object is gone before the dialog runs and is not passed to it. What was learned
        // about known.sfc can reach the dialog only through the cache kept in the sandbox.
        VerifyCache cache;
        static_cast<void>(
            VerifyFiles({targets[1]}, {.threads = 1, .cache = &cache, .progress = {}}));
    }
    VerifyFolderDialog dialog(nullptr);
    static_cast<void>(dialog.run(targets));
    const QString caption = dialog.findChild<QLabel*>(QStringLiteral("Caption"))->text();
    // The count and the start of the name are left whole, and the next two checks find the end of
    // the name and the ellipsis character between them.
    QVERIFY2(caption.startsWith(QStringLiteral("Verifying ROMs... 2 of 2: Read now, a")),
             qPrintable(caption));
    QVERIFY2(caption.endsWith(QStringLiteral("line.sfc")), qPrintable(caption));
    QVERIFY(caption.contains(QChar(0x2026))); // cut in its middle
}

void VerifyInWindowTest::cancelEndsTheRun() {
    test::Sandbox sandbox;
    const QString path = sandbox.folder(QStringLiteral("many"));
    std::vector<VerifyTarget> paths;
    // 64 files of 2 MiB make 128 MiB to read, enough work for the run to be still going when
    // Cancel is clicked.
    for (int i = 0; i < 64; ++i) {
        const QString name = QStringLiteral("%1.sfc").arg(i, 3, 10, QLatin1Char('0'));
        test::WriteBytes(path, name, test::DumpImage({.imageSize = 2 * kMiB}));
        paths.push_back({QFile::encodeName(path + QLatin1Char('/') + name).toStdString(), {}});
    }
    VerifyFolderDialog dialog(nullptr);
    bool cancelled = false;
    // Set before run(), which blocks. The zero delay makes it fire as soon as the dialog handles
    // events, and cancelled records that the dialog was up at that moment.
    QTimer::singleShot(0, &dialog, [&] {
        cancelled = dialog.isVisible();
        test::VerifyControls(&dialog).Cancel()->click();
    });
    const std::vector<VerifyOutcome> outcomes = dialog.run(paths);
    QVERIFY(cancelled);
    QVERIFY(!dialog.isVisible());
    // A cancelled run still gives one outcome for each target, in the order of the targets.
    QCOMPARE(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(outcomes[i].path, paths[i].path);
        // How many files were done before the click depends on the machine, so either result is
        // accepted: a finished check, or ECANCELED for a file not reached.
        QVERIFY(outcomes[i].check || outcomes[i].error == ECANCELED);
    }
}

// Files on a hung mount never end: a second after Cancel the dialog gives them up and ends,
// every file counted as left unread.
void VerifyInWindowTest::cancelGivesUpAHungRun() {
    const test::Sandbox sandbox; // the verification cache's home
    const std::vector<VerifyTarget> paths = {{"/hung/a.sfc", {}}, {"/hung/b.sfc", {}}};
    // Declared before the dialog, so the mount is destroyed after it.
    const test::HungMount hung("/hung");
    VerifyFolderDialog dialog(nullptr);
    dialog.setVerifying(
        [wait = hung.waiter()](const std::vector<VerifyTarget>& targets, const VerifyRun&) {
            wait(targets.front().path);
            return std::vector<VerifyOutcome>(targets.size());
        });
    bool shown = false;
    QTimer::singleShot(50, &dialog, [&] {
        shown = dialog.isVisible();
        test::VerifyControls(&dialog).Cancel()->click();
    });
    QElapsedTimer running;
    running.start();
    const std::vector<VerifyOutcome> outcomes = dialog.run(paths);
    // Cancel comes after 50 ms and the dialog gives up about a second later. Five seconds leave
    // room for a slow machine and still catch a run that waits for the mount.
    QVERIFY(running.elapsed() < 5000);
    QVERIFY(shown);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(outcomes.size(), paths.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(outcomes[i].path, paths[i].path);
        QVERIFY(!outcomes[i].check);
        QCOMPARE(outcomes[i].error, ECANCELED);
    }
}

// The DAT files dialog saves each Add and Remove at once, with an executer that is not found, and
// the window matches against what it keeps.
void VerifyInWindowTest::datFilesDialogKeepsTheDatFiles() {
    Folder folder;
    const QString dats = folder.sandbox.folder(QStringLiteral("dats"));
    const QString first = dats + QStringLiteral("/first.dat");
    const QString second = dats + QStringLiteral("/second.dat");
    // The local QFile is destroyed when the lambda returns, which closes the file and writes out
    // its buffer before anyone reads it.
    const auto writeDat = [](const QString& path, const QString& body) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
    };
    // Two games, Good (World) and Other, give the 2 expected in the last column of the row. The
    // first has the good dump's digest and is the one that matches.
    writeDat(first, QStringLiteral("<datafile><header><name>Test DAT</name><version>1.0</version>"
                                   "</header><game name=\"Good (World)\"><rom name=\"g\" "
                                   "sha1=\"%1\"/></game><game name=\"Other\"/></datafile>")
                        .arg(QString::fromStdString(folder.sha1("b good.smc"))));
    // A valid DAT with no ROM in it. Once it is the only one kept, the good dump has to be
    // reported as not in the DAT.
    writeDat(second, QStringLiteral("<datafile><game name=\"None\"/></datafile>"));
    const QString settings = folder.sandbox.settingsFile();
    QDir().mkpath(QFileInfo(settings).path());
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nPath=Zsnes.exe\nCommand=\nRom=" + QFile::encodeName(folder.path) +
               "\nDat=" + QFile::encodeName(first) + "\n");
    file.close();
    folder.sandbox.enter(folder.path);
    test::ScriptedPrompter prompter;
    MainWindow main(prompter);
    main.Form1_Load();
    QVERIFY(test::WaitForRomList(main));
    // Row 1 is b good.smc, and the selection is what ShowProperties describes.
    test::WindowDriver(main).selectRow(1);
    // Opens Properties modally, takes the DAT line while it is up and hands it back. Called before
    // and after the DAT files change, it shows whether the window has taken up the new ones.
    const auto gameShown = [&main] {
        QString game;
        (void)test::WhileModal(
            &main, QStringLiteral("Form4"), [&] { main.ShowProperties(); },
            [&](QDialog* dialog) { game = Text(dialog, "DatGame"); });
        return game;
    };
    QCOMPARE(gameShown(), QStringLiteral("Good (World)"));
    // Reads the settings file anew on each call, so a change is seen only if the dialog has really
    // saved it.
    const auto stored = [&settings] {
        return ReadDatSetting(QFile::encodeName(settings).toStdString());
    };
    const auto bytes = [](const QString& path) {
        return QFile::encodeName(path).toStdString();
    };

    const QString missing = folder.path + QStringLiteral("/missing.dat");
    // One answer for each click on Add: first the file that does not exist, then the second DAT.
    prompter.filesAnswers = {{missing}, {second}};
    // Queued before the action is triggered, because the dialog blocks there. The function runs in
    // the dialog's event loop and has to end with CloseDats, or trigger() would not return.
    QTimer::singleShot(0, &main, [&] {
        auto* dialog = main.findChild<QDialog*>(QStringLiteral("DatFilesDialog"));
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("DatList"));
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = list->topLevelItem(0);
        QCOMPARE(QStringList({row->text(0), row->text(1), row->text(2), row->text(3)}),
                 QStringList({first, "Test DAT", "1.0", "2"}));

        // One that cannot be read is refused; nothing changes.
        dialog->findChild<QPushButton*>(QStringLiteral("AddDat"))->click();
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY(prompter.shown[0].text.contains(missing));
        QCOMPARE(stored(), std::vector<std::string>{bytes(first)});

        dialog->findChild<QPushButton*>(QStringLiteral("AddDat"))->click();
        QCOMPARE(stored(), (std::vector<std::string>{bytes(first), bytes(second)}));
        QCOMPARE(list->topLevelItemCount(), 2);
        // Row 0 is the first DAT, so removing it has to leave the second one alone in the
        // settings.
        list->topLevelItem(0)->setSelected(true);
        dialog->findChild<QPushButton*>(QStringLiteral("RemoveDat"))->click();
        QCOMPARE(stored(), std::vector<std::string>{bytes(second)});
        dialog->findChild<QPushButton*>(QStringLiteral("CloseDats"))->click();
    });
    main.menuAction(&MainWindow::ShowDatFiles)->trigger();
    // Removing the DAT has an effect on the window without a restart or a refresh.
    QCOMPARE(gameShown(), QStringLiteral("not in the DAT"));

    // A stored DAT that went away says why in its row.
    QVERIFY(QFile::remove(second));
    QString problem;
    QTimer::singleShot(0, &main, [&] {
        auto* dialog = main.findChild<QDialog*>(QStringLiteral("DatFilesDialog"));
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("DatList"));
        // Column 4 holds the reason, here the system's text for a missing file. It is copied out
        // and compared once the dialog has closed.
        problem = list->topLevelItem(0)->text(4);
        dialog->findChild<QPushButton*>(QStringLiteral("CloseDats"))->click();
    });
    main.menuAction(&MainWindow::ShowDatFiles)->trigger();
    QCOMPARE(problem, QStringLiteral("No such file or directory"));
}

// A zip of DATs, as DAT sites hand them out, is one row of the DAT files and each DAT inside
// it matches.
void VerifyInWindowTest::aZipOfDatsIsEachDatInside() {
    Folder folder;
    const QString zip = folder.sandbox.folder(QStringLiteral("dats")) + QStringLiteral("/s.zip");
    const std::string logiqx = "<datafile><header><name>Zipped</name><version>2</version></header>"
                               "<game name=\"Good (Zip)\"><rom name=\"g\" sha1=\"" +
                               folder.sha1("b good.smc") + "\"/></game></datafile>";
    // The other DAT inside the zip is in another format and has no header. It therefore appears in
    // the row under its file name, a.dat, beside Zipped, the name from the header of b.xml.
    const std::string clrmamepro = "game ( name Other )\n";
    test::WriteArchive(zip, test::ArchiveFormat::ZipDeflated,
                       {{"a.dat", {clrmamepro.begin(), clrmamepro.end()}},
                        {"b.xml", {logiqx.begin(), logiqx.end()}}});
    const QString settings = folder.sandbox.settingsFile();
    QDir().mkpath(QFileInfo(settings).path());
    QCOMPARE(WriteDatSetting(QFile::encodeName(settings).toStdString(),
                             {QFile::encodeName(zip).toStdString()}),
             0);
    test::ScriptedPrompter prompter;
    DatFilesDialog dialog(nullptr, prompter);
    dialog.fill();
    const QTreeWidgetItem* row =
        dialog.findChild<QTreeWidget*>(QStringLiteral("DatList"))->topLevelItem(0);
    // The row sums up both DATs: the names joined by a plus, the one version there is, and one
    // game from each, 1 + 1 = 2. The last column is empty because nothing went wrong.
    QCOMPARE(QStringList({row->text(1), row->text(2), row->text(3), row->text(4)}),
             QStringList({"a.dat + Zipped", "2", "2", ""}));

    DatIndex dats;
    QVERIFY(dats.load(QFile::encodeName(zip).toStdString()));
    // Though one row in the dialog, the zip counts as two DATs in the index.
    QCOMPARE(dats.dats().size(), std::size_t(2));
    const std::optional<PropertiesDialog::Reading> reading =
        PropertiesDialog::Read(folder.folder(), LooseRomItem("b good.smc"), &dats, nullptr);
    QVERIFY(reading);
    PropertiesDialog properties(nullptr);
    properties.fill(*reading);
    QCOMPARE(Text(&properties, "DatGame"), QStringLiteral("Good (Zip)"));
}

void VerifyInWindowTest::aChangeThatLosesTheDatMatchAsksFirst_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question"); // "" for none
    // %1 takes the name of the game that matches now, which differs between the rows.
    const QString lost = QStringLiteral("'%1' in DAT Test DAT: after this change the file will no "
                                        "longer match it\n\nChange the file anyway?");
    QTest::newRow("fix checksum") << "a bad.sfc"
                                  << "FixChecksum" << lost.arg(QStringLiteral("Bad (World)"));
    QTest::newRow("write") << "b good.smc"
                           << "Command2" << lost.arg(QStringLiteral("Good (World)"));
    // The data without the copier header still matches.
    QTest::newRow("clean header") << "b good.smc"
                                  << "Command3"
                                  << "Cleaning the Header will erase all header info!";
}

// Cancel writes nothing; OK makes the change.
void VerifyInWindowTest::aChangeThatLosesTheDatMatchAsksFirst() {
    QFETCH(QString, file);
    QFETCH(QString, button);
    QFETCH(QString, question);
    Folder folder;
    const QString path = folder.sandbox.folder(QStringLiteral("dats")) + QStringLiteral("/t.dat");
    QFile dat(path);
    QVERIFY(dat.open(QIODevice::WriteOnly));
    // Lists both dumps with the digests they have before the change, so whichever file a row picks
    // starts out as a match.
    dat.write(QStringLiteral("<datafile><header><name>Test DAT</name></header>"
                             "<game name=\"Bad (World)\"><rom sha1=\"%1\"/></game>"
                             "<game name=\"Good (World)\"><rom sha1=\"%2\"/></game></datafile>")
                  .arg(QString::fromStdString(folder.sha1("a bad.sfc")),
                       QString::fromStdString(folder.sha1("b good.smc")))
                  .toUtf8());
    dat.close();
    const auto dats = std::make_shared<DatIndex>();
    QVERIFY(dats->load(QFile::encodeName(path).toStdString()));
    test::ScriptedPrompter prompter;
    RomInfoDialog dialog(nullptr, prompter);
    dialog.fillLicenseeChoices();
    QVERIFY(Fill(dialog, folder.folder(), LooseRomItem(file.toStdString()), dats));
    // Set for each row, so that Command2 has a changed title to write.
    dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("OTHER"));
    auto* press = dialog.findChild<QPushButton*>(button);
    const QByteArray before = test::ReadAll(folder.file(file.toUtf8().constData()));

    prompter.answers = {MessageAnswer::Cancel};
    press->click();
    QCOMPARE(prompter.shown.size(), 1);
    QCOMPARE(prompter.shown[0].text, question);
    QCOMPARE(prompter.shown[0].style, MessageStyle::Question);
    // The question has to come before the first byte is written, so after Cancel the file is still
    // the same.
    QCOMPARE(test::ReadAll(folder.file(file.toUtf8().constData())), before);

    prompter.answers = {MessageAnswer::Ok};
    press->click();
    // The messages are not cleared between the clicks, so 2 means the second click asked once more
    // and said nothing else.
    QCOMPARE(prompter.shown.size(), 2);
    QVERIFY(test::ReadAll(folder.file(file.toUtf8().constData())) != before);
}

void VerifyInWindowTest::datFilesThatAreNoFilesAreRefused_data() {
    QTest::addColumn<QString>("dat");
    QTest::addColumn<QString>("reason");
    // {dats} stands for a folder that does not exist yet when the rows are made. The test puts the
    // sandbox's path in its place.
    QTest::newRow("FIFO") << QStringLiteral("{dats}/fifo") << QStringLiteral("not a regular file");
    QTest::newRow("folder") << QStringLiteral("{dats}")
                            << QStringLiteral("is a folder, not a DAT file");
    QTest::newRow("device") << QStringLiteral("/dev/zero") << QStringLiteral("not a regular file");
    QTest::newRow("huge") << QStringLiteral("{dats}/huge.dat") << QStringLiteral("too large");
    QTest::newRow("typo") << QStringLiteral("{dats}/typo.dat")
                          << QStringLiteral("line 2: unclosed quote");
}

// Each is refused with its reason at once when added, and shows its reason when the setting
// already holds it; nothing waits on a FIFO or reads a device without end.
void VerifyInWindowTest::datFilesThatAreNoFilesAreRefused() {
    QFETCH(QString, dat);
    QFETCH(QString, reason);
    const test::Sandbox sandbox;
    const QString dats = sandbox.folder(QStringLiteral("dats"));
    // Opening a FIFO for reading normally blocks until something writes to it, so a dialog that
    // opened it without looking at its type would hang here.
    QCOMPARE(::mkfifo(QFile::encodeName(dats + QStringLiteral("/fifo")).constData(), 0600), 0);
    QFile huge(dats + QStringLiteral("/huge.dat"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, which is enough to be refused. Resizing sets the length without
    // writing that much data.
    QVERIFY(huge.resize(qint64(kLargestDatFile) + 1)); // sparse
    huge.close();
    // The quote opened before Game (USA) on the second line is not closed, which is the line
    // number the expected reason names.
    test::WriteFile(dats + QStringLiteral("/typo.dat"),
                    "clrmamepro ( name Set )\ngame ( name \"Game (USA) )\n");
    // Changes nothing in the row for /dev/zero, which lies outside the sandbox.
    dat.replace(QStringLiteral("{dats}"), dats);

    test::ScriptedPrompter prompter;
    DatFilesDialog dialog(nullptr, prompter);
    dialog.fill();
    prompter.filesAnswers = {{dat}};
    dialog.findChild<QPushButton*>(QStringLiteral("AddDat"))->click();
    QCOMPARE(prompter.shown.size(), 1);
    QVERIFY2(prompter.shown[0].text.contains(dat) && prompter.shown[0].text.contains(reason),
             qPrintable(prompter.shown[0].text));
    const std::string settings = QFile::encodeName(sandbox.settingsFile()).toStdString();
    // The refused file has not got into the settings.
    QVERIFY(ReadDatSetting(settings).empty());

    // Writes the setting directly, past the check that Add makes, so that fill() meets an entry it
    // cannot load. The row has to stay in the list and give its reason, so that the user can see
    // it.
    QCOMPARE(WriteDatSetting(settings, {QFile::encodeName(dat).toStdString()}), 0);
    dialog.fill();
    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("DatList"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(list->topLevelItem(0)->text(4).startsWith(reason));
}

QTEST_MAIN(VerifyInWindowTest)
#include "VerifyInWindowTest.moc"
