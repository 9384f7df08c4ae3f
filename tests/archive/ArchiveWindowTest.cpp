// ROMs inside archives through the real window: the rows, Properties, ROM info with its refused
// writes, File > "Extract..." and the Options check box.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/ProfileFile.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/PropertiesDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "shell/MainWindow.h"
#include "support/ArchiveFixtures.h"
#include "support/Fixtures.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <memory>

using namespace cartolux;
using test::ArchiveFormat;

namespace {

// Shared so that a test can build the same image again and compare it byte for byte with what the
// window extracted.
const RomRecipe kInside{.title = "INSIDE", .sramSizeCode = 3};

// Member order matters: the folder is made from the sandbox above it, and the window is declared
// after the prompter so that it is destroyed first. The tests read the prompter's records after
// driving the window, so both have to work on this one object.
struct Window {
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("roms"));
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    QByteArray zipBefore;

    // A loose ROM, a one-ROM zip and a 7z of two ROMs.
    explicit Window(const QByteArray& settings = {}) {
        test::WriteRom(folder, "loose.smc", {.title = "LOOSE"});
        test::WriteArchive(folder + "/one.zip", ArchiveFormat::ZipDeflated,
                           {{"dir/inside.sfc", BuildRomImage(kInside)}});
        test::WriteArchive(folder + "/two.7z", ArchiveFormat::SevenZip,
                           {{"a.smc", BuildRomImage({.title = "SEVEN A"})},
                            {"b.smc", BuildRomImage({.title = "SEVEN B"})}});
        // Kept from before the window opens the folder, so that a test can show that extraction
        // leaves the archive untouched.
        zipBefore = test::ReadAll(folder + "/one.zip");
        // The folder is added as the last line of the given text, so that text has to end in a
        // newline and within the section that holds Rom. "[General]\nPath=x\n" gives a General
        // section with Path and then Rom.
        if (!settings.isEmpty()) {
            QFile file(sandbox.settingsFile());
            // QFile does not create missing parent folders, hence the mkpath first. The file is
            // closed at the end of this block, so its text is on disk before the window is built.
            QVERIFY(QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly));
            file.write(settings + "Rom=" + QFile::encodeName(folder) + "\n");
        }
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        // The list is waited for before any test goes on, as a half-filled list would give too few
        // rows and a wrong count.
        main->Form1_Load();
        main->show();
        QVERIFY(test::WaitForRomList(*main));
    }

    // Read from the model row by row, so the result has the list's order too. Trimming takes off
    // padding around the cells, which the expected texts leave out.
    QStringList column(int column) const {
        QStringList texts;
        const RomListModel* rows = test::WindowDriver(*main).list()->rows();
        for (int row = 0; row < rows->rowCount(); ++row)
            texts << rows->index(row, column).data().toString().trimmed();
        return texts;
    }

    // Takes the name as column 0 shows it: "one.zip" for an archive with one ROM, but
    // "two.7z/b.smc" for one of several. An unknown name fails the test.
    void select(const QString& name) {
        if (!test::WindowDriver(*main).selectRowNamed(name))
            QFAIL("no such row");
    }
};

// Finds a control by its object name, whether it is a label or an edit box. A name that fits
// neither gives a text no expected value equals, so the comparison fails and shows it instead of
// following a null pointer.
QString TextOf(QDialog* dialog, const char* name) {
    if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name)))
        return label->text();
    if (auto* box = dialog->findChild<QLineEdit*>(QString::fromLatin1(name)))
        return box->text();
    return QStringLiteral("<no control>");
}

} // namespace

// Each test builds a Window of its own, so settings, files and recorded prompts do not carry over
// from one test to the next.
class ArchiveWindowTest final : public QObject {
    Q_OBJECT

private slots:
    // An archive with one ROM goes by its own name, without "dir/inside.sfc"; one with two gets a
    // row for each entry. So three files give 1 + 1 + 2 = 4 rows, and the status bar counts rows.
    void rowsAndStatusCountTheRomsInside() {
        Window w;
        QCOMPARE(w.column(0),
                 (QStringList{"loose.smc", "one.zip", "two.7z/a.smc", "two.7z/b.smc"}));
        QCOMPARE(w.column(1), (QStringList{"LOOSE", "INSIDE", "SEVEN A", "SEVEN B"}));
        QCOMPARE(test::WindowDriver(*w.main).fileCount()->text(), QStringLiteral("4 File(s)"));
        QVERIFY(w.prompter.shown.isEmpty());
    }

    // As an unreadable file does: the rows before it stay and the message names it.
    void damagedArchiveStopsTheLoad() {
        Window w;
        // Replaces the zip with four bytes that begin like one and then end. The window is already
        // loaded, so Refresh is what meets the damage.
        test::WriteBytes(w.folder, "one.zip", {'P', 'K', 5, 6});
        w.main->menuAction(&MainWindow::Refresh)->trigger();
        QVERIFY(test::WaitForRomList(*w.main));
        // The damaged archive keeps its row, while two.7z, which comes after it, is not reached.
        QCOMPARE(w.column(0), (QStringList{"loose.smc", "one.zip"}));
        QCOMPARE(w.prompter.shown.size(), 1);
        QCOMPARE(w.prompter.shown.first().text,
                 "Error when reading " + w.folder + "/one.zip Error code = 74(Bad message)");
    }

    void propertiesShowTheArchiveAndTheEntry() {
        Window w;
        w.select("one.zip");
        // Filled while the dialog is open and checked once it has closed: a failing QCOMPARE
        // inside the lambda would return from the lambda alone.
        QString name, size, entry, entrySize, title;
        bool entryShown = false;
        QVERIFY(test::WhileModal(
            w.main.get(), "Form4", [&] { w.main->ShowProperties(); },
            [&](QDialog* dialog) {
                name = TextOf(dialog, "FNametxt");
                size = TextOf(dialog, "Size");
                entry = TextOf(dialog, "EntryName");
                entrySize = TextOf(dialog, "EntrySize");
                title = TextOf(dialog, "ROMText");
                entryShown = dialog->findChild<QTabWidget*>("SSTab1")->isTabVisible(
                    PropertiesDialog::kArchiveTab);
            }));
        QCOMPARE(name, QStringLiteral("one.zip"));
        // The size is the archive's on disk, not the ROM's. Spaces group the digits, so they are
        // removed first: "1 234 bytes" becomes "1234bytes".
        QCOMPARE(size.remove(' '),
                 QString::number(QFileInfo(w.folder + "/one.zip").size()) + "bytes");
        QCOMPARE(entry, QStringLiteral("dir/inside.sfc"));
        // The unpacked size of the image, 0x8000 bytes.
        QCOMPARE(entrySize, QStringLiteral("32 768 bytes"));
        QCOMPARE(title.trimmed(), QStringLiteral("INSIDE"));
        QVERIFY(entryShown);

        // The flag is still true from the zip, so the second dialog has to overwrite it: the
        // archive tab must be hidden again for a loose file.
        w.select("loose.smc");
        QVERIFY(test::WhileModal(
            w.main.get(), "Form4", [&] { w.main->ShowProperties(); },
            [&](QDialog*) {
                entryShown = test::PropertiesControls(test::WindowDriver(*w.main).properties())
                                 .SSTab1()
                                 ->isTabVisible(PropertiesDialog::kArchiveTab);
            }));
        QVERIFY(!entryShown);
    }

    void romInfoShowsTheEntryAndRefusesToWrite() {
        Window w;
        w.select("two.7z/b.smc");
        QString caption, extension;
        bool fixOffered = false;
        QVERIFY(test::WhileModal(
            w.main.get(), "Form5", [&] { w.main->ShowRomInfo(0); },
            [&](QDialog* dialog) {
                caption = dialog->windowTitle();
                extension = TextOf(dialog, "Label10");
                // The title is edited first, then three buttons are clicked. Each click has to end
                // in the same warning, which gives the three prompts counted below.
                test::RomInfoControls(test::WindowDriver(*w.main).romInfo())
                    .Text1()
                    ->setText("CHANGED");
                test::RomInfoControls(test::WindowDriver(*w.main).romInfo()).Command2()->click();
                test::RomInfoControls(test::WindowDriver(*w.main).romInfo()).Command3()->click();
                // Read before the click, because click() does nothing on a disabled button and the
                // third refusal would then be absent.
                fixOffered = test::RomInfoControls(test::WindowDriver(*w.main).romInfo())
                                 .FixChecksum()
                                 ->isEnabled();
                test::RomInfoControls(test::WindowDriver(*w.main).romInfo()).FixChecksum()->click();
            }));
        QCOMPARE(caption, QStringLiteral("ROM info [two.7z/b.smc]"));
        // Comes from the entry's name, not from the archive's ".7z".
        QCOMPARE(extension, QStringLiteral("SMC"));
        const QString refusal =
            "File '" + w.folder + "/two.7z/b.smc' is inside an archive; extract it first";
        QVERIFY(fixOffered); // the made-up image's checksum is wrong
        QCOMPARE(w.prompter.shown.size(), 3);
        for (const test::ScriptedPrompter::Shown& shown : w.prompter.shown) {
            QCOMPARE(shown.text, refusal);
            QCOMPARE(shown.title, QStringLiteral("Warning"));
        }
    }

    void extractWritesTheEntryToANewFileOnly() {
        Window w;
        w.select("one.zip");
        const QString target = w.sandbox.folder("out") + "/chosen.sfc";
        // One answer for each of the first two extractions; both name the same file, so the second
        // one meets the file the first has written.
        w.prompter.fileAnswers = {target, target};
        w.main->menuAction(&MainWindow::ExtractSelectedRom)->trigger();
        QCOMPARE(w.prompter.saveAsked.size(), 1);
        // The suggestion lies beside the archive and drops the entry's inner folder:
        // "dir/inside.sfc" becomes "inside.sfc".
        QCOMPARE(w.prompter.saveAsked.first().start, w.folder + "/inside.sfc");
        QCOMPARE(test::FileBytes(target), BuildRomImage(kInside));
        QVERIFY(w.prompter.shown.isEmpty());

        // The same name again: refused, the file kept.
        w.main->menuAction(&MainWindow::ExtractSelectedRom)->trigger();
        QCOMPARE(w.prompter.shown.size(), 1);
        QCOMPARE(w.prompter.shown.first().text,
                 "Error when writing " + target + " Error code = 17(File exists)");
        QCOMPARE(test::FileBytes(target), BuildRomImage(kInside));
        QCOMPARE(test::ReadAll(w.folder + "/one.zip"), w.zipBefore);

        // A loose ROM has nothing to extract.
        w.select("loose.smc");
        w.main->menuAction(&MainWindow::ExtractSelectedRom)->trigger();
        // Both counts stand where the second extraction left them, so the loose ROM brought up
        // neither a question nor a message.
        QCOMPARE(w.prompter.saveAsked.size(), 2);
        QCOMPARE(w.prompter.shown.size(), 1);

        // The suggestion is never a name that is taken.
        QVERIFY(QFile::copy(target, w.folder + "/inside.sfc"));
        w.select("one.zip");
        // No file name, as when the question is cancelled; what counts here is the suggestion that
        // was recorded.
        w.prompter.fileAnswers = {std::nullopt};
        w.main->menuAction(&MainWindow::ExtractSelectedRom)->trigger();
        QCOMPARE(w.prompter.saveAsked.last().start, w.folder + "/inside (2).sfc");
    }

    // The View menu's item saves at once, without the Options dialog and its executer check.
    void viewItemTurnsArchivesOffAndOn() {
        // Archives is left out of these settings, so the checked item below also shows that
        // looking inside is the default.
        Window w("[General]\nPath=Zsnes.exe\nCommand=\n");
        QAction* item = w.main->menuAction(&MainWindow::ToggleLookInsideArchives);
        QVERIFY(item && item->isCheckable() && item->isChecked());
        QCOMPARE(item->text(), QStringLiteral("Look inside zip and 7z archives"));
        QVERIFY(w.main->menuAction(&MainWindow::ExtractSelectedRom)->isVisible());

        item->trigger();
        // The toggle loads the list anew, so the rows are read after that load has ended.
        QVERIFY(test::WaitForRomList(*w.main));
        QVERIFY(!item->isChecked());
        // Read from the file itself, with the window still open, to show that the choice is stored
        // at once.
        QCOMPARE(ReadSetting(w.sandbox.settingsFile().toStdString(), "General", "Archives"),
                 std::string("0"));
        QCOMPARE(w.column(0), QStringList{"loose.smc"});
        QVERIFY(!w.main->menuAction(&MainWindow::ExtractSelectedRom)->isVisible());
        QVERIFY(w.prompter.shown.isEmpty());

        item->trigger();
        QVERIFY(test::WaitForRomList(*w.main));
        QCOMPARE(ReadSetting(w.sandbox.settingsFile().toStdString(), "General", "Archives"),
                 std::string("1"));
        QVERIFY(w.column(0).size() > 1);
    }

    void storedOffStartsWithLooseFilesOnly() {
        // Here the choice comes from the file at start, without any click, and both the menu item
        // and the first load have to follow it.
        Window w("[General]\nPath=/bin/sh\nCommand=\nArchives=0\n");
        QVERIFY(!w.main->menuAction(&MainWindow::ToggleLookInsideArchives)->isChecked());
        QCOMPARE(w.column(0), QStringList{"loose.smc"});
        QCOMPARE(test::WindowDriver(*w.main).fileCount()->text(), QStringLiteral("1 File(s)"));
    }
};

// The tests show real widgets and so need the QApplication this macro creates. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ArchiveWindowTest)
#include "ArchiveWindowTest.moc"
