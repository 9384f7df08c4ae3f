// The window on a collection: many rows selected and acted on at once, the filter above the
// list, and undo from the Tools menu.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "browser/RomRowFilter.h"
#include "common/ProfileFile.h"
#include "edit/ChangeRun.h"
#include "shell/MainWindow.h"
#include "support/DumpImages.h"
#include "support/EditChecks.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Hashes.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace cartolux;

namespace {

// 1,048,576 bytes, the unit for the image sizes below; the interleaved image takes two of them.
constexpr std::size_t kMiB = 0x100000;

// Two ROMs whose checksum is wrong, one whose checksum is right, and an interleaved image, which
// a fix never writes into.
struct Collection {
    // Members are built in this order and destroyed in reverse: the folders come from the sandbox,
    // so it must be built first, and it outlives the window that works inside it.
    test::Sandbox sandbox;
    QString folder = sandbox.folder(QStringLiteral("roms"));
    // Declared before `main`, which is constructed with it, so the window is gone before the
    // prompter is. Tests queue their answers here and read back what the window showed.
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> main;
    // The bytes of each file as first written, by file name. Tests compare against them to prove
    // that a file was changed, left alone or given back exactly.
    QMap<QString, QByteArray> before;

    // With `dat`, a DAT file whose one game is "a bad.sfc" as it is, named "Alpha (World)".
    explicit Collection(bool dat = false) {
        // The flags tell the files apart. The first is set for "b bad.smc" alone, the one file
        // that can later be saved without a copier header; the second for the file with the right
        // checksum; the third for the interleaved image. Row numbers in the tests rely on these
        // names sorting a, b, c, d.
        const std::pair<const char*, test::DumpRecipe> files[] = {
            {"a bad.sfc", {ScoredMapping::LoROM, kMiB, false, false}},
            {"b bad.smc", {ScoredMapping::HiROM, kMiB, true, false}},
            {"c good.sfc", {ScoredMapping::LoROM, kMiB, false, true}},
            {"d interleaved.sfc", {ScoredMapping::HiROM, 2 * kMiB, false, false, true}},
        };
        for (const auto& [name, recipe] : files) {
            test::WriteBytes(folder, QString::fromLatin1(name), test::DumpImage(recipe));
            // Read back from disk rather than kept from the recipe, so both sides of a later
            // comparison come through the same reading.
            before.insert(QString::fromLatin1(name), now(QString::fromLatin1(name)));
        }
        QByteArray datLine;
        if (dat) {
            const QByteArray bad = before["a bad.sfc"];
            // The hash covers the whole file with its wrong checksum, so the entry matches only
            // while those bytes stay as they are; correcting the checksum would break the match.
            const std::string sha1 = test::Hash(
                {reinterpret_cast<const std::uint8_t*>(bad.data()), std::size_t(bad.size())},
                QCryptographicHash::Sha1);
            // The DAT lies in a folder of its own, so it never appears as a row in the list.
            const QString path = sandbox.folder(QStringLiteral("dats")) + "/set.dat";
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("<datafile><header><name>Set</name></header><game name=\"Alpha "
                           "(World)\"><rom name=\"Alpha (World).sfc\" sha1=\"" +
                           QByteArray::fromStdString(sha1) + "\"/></game></datafile>");
            // Stays empty without a DAT, and the settings then carry no Dat line at all. `file`
            // closes at the end of this block, so the DAT is fully written before the window
            // starts.
            datLine = "Dat=" + QFile::encodeName(path) + "\n";
        }
        QFile settings(sandbox.settingsFile());
        // Opening a file for writing does not create missing folders, so the settings folder has
        // to be made first.
        QDir().mkpath(QFileInfo(settings).path());
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nPath=Zsnes.exe\nCommand=\nRom=" + QFile::encodeName(folder) +
                           "\n" + datLine);
        // `settings` lives until the constructor ends, after the window has loaded; without this
        // close its text could still sit in the buffer when the window reads the file.
        settings.close();
        sandbox.enter(folder);
        main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        main->show();
        // The rows are not taken to be there when the load call returns; waiting here lets each
        // test begin with a filled list.
        QVERIFY(test::WaitForRomList(*main));
    }

    // Goes to the disk on each call, so it gives what the last command left there and not a
    // remembered copy.
    QByteArray now(const QString& name) const { return test::ReadAll(folder + "/" + name); }
    QTreeView* details() const { return test::WindowDriver(*main).details(); }
    // Runs the command through its menu action, as a user would. Answers to the questions it asks
    // must be queued in the prompter beforehand.
    void tools(WindowCommand command) const { main->menuAction(command)->trigger(); }
    // The "Win Name" of every row shown, in order.
    QStringList shown() const {
        // Taken from the model the view itself shows, so rows hidden by the filter are missing
        // here, and column 0 holds the name.
        QStringList names;
        for (int row = 0; row < details()->model()->rowCount(); ++row)
            names << details()->model()->index(row, 0).data().toString();
        return names;
    }
};

} // namespace

// Each test builds its own Collection, with its own files, settings and window, so the tests share
// no state and can run singly or in any order.
class CollectionsTest final : public QObject {
    Q_OBJECT

private slots:
    void theListTakesManyRows();
    void fixAndUndoActOnEverySelectedFile();
    void undoTakesBackTheRunOfTheFile();
    void aDamagedJournalIsSaidInTheWindow();
    void cancelFixesNothing();
    void aFixDeclinedForItsDatMatchIsNotCounted();
    void anUndoneRenameShowsTheFileAgain();
    // Qt Test pairs this with the function of the same name without "_data" and runs that once for
    // each row added here.
    void filterNarrowsTheRows_data();
    void filterNarrowsTheRows();
    void theLayoutSurvivesARestart();
    void aLayoutOfOtherColumnsKeepsWhatItNames();
    void manyFilesAreSavedIntoOneFolder();
};

// Shift and Ctrl as in a file manager; the commands on one file take the current row.
void CollectionsTest::theListTakesManyRows() {
    Collection c;
    QCOMPARE(c.details()->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QModelIndex first = c.details()->model()->index(0, 0);
    const QModelIndex third = c.details()->model()->index(2, 0);
    // Selects row 0 without making it the current row.
    c.details()->selectionModel()->select(first,
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Select without Clear adds row 2 to the selection and makes it current. Two rows are then
    // selected, and the single-row accessor must give "c good.sfc", the current one, although "a
    // bad.sfc" stands above it.
    c.details()->selectionModel()->setCurrentIndex(third, QItemSelectionModel::Select |
                                                              QItemSelectionModel::Rows);
    QCOMPARE(test::WindowDriver(*c.main).list()->selectedItems().size(), std::size_t{2});
    QCOMPARE(test::WindowDriver(*c.main).list()->selectedItem()->winName,
             std::string("c good.sfc"));
    test::WindowDriver(*c.main).list()->selectAll();
    QCOMPARE(test::WindowDriver(*c.main).list()->selectedItems().size(), std::size_t{4});
}

// One question naming how many, one summary; the rows show the new checksum state at once, and
// undo gives every changed file back byte for byte.
void CollectionsTest::fixAndUndoActOnEverySelectedFile() {
    Collection c;
    test::WindowDriver(*c.main).list()->selectAll();
    c.tools(&MainWindow::VerifySelected);
    // The same model is asked again after the correction and after the undo, with no new
    // verification between, so the later checks show that those commands update the rows
    // themselves.
    const RomListModel* rows = test::WindowDriver(*c.main).list()->rows();
    // The pointer is tested first because a row without a verification has none to read. rfind
    // with position 0 is a prefix test: the text must start with "bad" but may go on after it.
    QVERIFY(rows->verification(0) && (*rows->verification(0))[0].rfind("bad", 0) == 0);
    QCOMPARE(c.prompter.shown.size(), 1); // the verification's summary

    c.prompter.answers = {MessageAnswer::Ok};
    c.tools(&MainWindow::FixChecksumOfSelected);
    // One message from the verification, then the question and the summary: 1 + 2 = 3.
    QCOMPARE(c.prompter.shown.size(), 3);
    QCOMPARE(c.prompter.shown[1].text, QStringLiteral("Fix the checksum of 4 files?"));
    QCOMPARE(c.prompter.shown[1].style, MessageStyle::Question);
    // "c good.sfc" counts among the 3 although its bytes needed no change; the refused one is the
    // interleaved image, so 3 + 1 covers the selection.
    QVERIFY2(c.prompter.shown[2].text.startsWith(
                 QStringLiteral("Checksum fixed in 3 files.\nRefused: 1 file.\n")),
             qPrintable(c.prompter.shown[2].text));
    QVERIFY(c.prompter.shown[2].text.contains(c.folder + "/d interleaved.sfc"));
    QCOMPARE((*rows->verification(0))[0], std::string("good"));
    QCOMPARE((*rows->verification(1))[0], std::string("good"));
    QVERIFY(c.now("a bad.sfc") != c.before["a bad.sfc"]);

    // No answer is queued: undo asks nothing and adds just its summary, the fourth message.
    c.tools(&MainWindow::UndoLastChangeOfSelected);
    QCOMPARE(c.prompter.shown.size(), 4);
    // Two files had been written to, so two are undone. "c good.sfc" was already right and "d
    // interleaved.sfc" was refused, so neither has a change to take back.
    QVERIFY2(c.prompter.shown[3].text.startsWith(
                 QStringLiteral("Last change undone in 2 files.\nRefused: 2 files.\n")),
             qPrintable(c.prompter.shown[3].text));
    QVERIFY(c.prompter.shown[3].text.contains(c.folder + "/c good.sfc: no change to undo"));
    for (auto file = c.before.cbegin(); file != c.before.cend(); ++file)
        QCOMPARE(c.now(file.key()), file.value());
    QVERIFY((*rows->verification(0))[0].rfind("bad", 0) == 0);
}

// A file an organize run put here: Undo last change takes the whole run back, as one change, and
// the list is read again without the files that went home.
void CollectionsTest::undoTakesBackTheRunOfTheFile() {
    Collection c;
    const QString home = c.sandbox.folder(QStringLiteral("inputs"));
    std::vector<RunStep> steps;
    for (const char* name : {"e moved.sfc", "f moved.sfc"}) {
        test::WriteBytes(home, QString::fromLatin1(name), test::DumpImage({}));
        const std::string from = test::PathIn(home, QString::fromLatin1(name));
        // The identity is taken from the file at its old place, before the move, while that path
        // still leads to it.
        steps.push_back({ChangeKind::Moved,
                         from,
                         test::PathIn(c.folder, QString::fromLatin1(name)),
                         test::IdentityOf(from),
                         {},
                         false});
    }
    {
        // The two moves are recorded to be undone together; this is what lets an undo on one file
        // bring back the other. The run object ends with this block, before the window is asked to
        // undo.
        ChangeRun run(RunUndo::AsOneChange);
        // The steps are planned before any file moves, and the ids returned here are what settle()
        // needs once the moves are done.
        const std::optional<std::vector<std::int64_t>> ids = run.plan(steps);
        QVERIFY(ids);
        // rename() cannot cross file systems, so both folders have to lie on the same one, as
        // folders of one sandbox do.
        for (const RunStep& step : steps)
            QCOMPARE(::rename(step.from.c_str(), step.path.c_str()), 0);
        run.settle(*ids, {});
    }
    // The files were moved without the window taking part, so the list must be read again before
    // their rows can be selected.
    c.main->Refresh();
    QVERIFY(test::WaitForRomList(*c.main));
    QVERIFY(c.shown().contains(QStringLiteral("e moved.sfc")));
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("e moved.sfc")));

    c.tools(&MainWindow::UndoLastChangeOfSelected);
    QVERIFY(test::WaitForRomList(*c.main));
    QCOMPARE(c.prompter.shown.size(), 1);
    // One row was selected, yet the count is 2: the run decides what is undone, not the selection.
    QCOMPARE(c.prompter.shown[0].text, QStringLiteral("Run taken back in 2 files."));
    QCOMPARE(c.shown(), (QStringList{"a bad.sfc", "b bad.smc", "c good.sfc", "d interleaved.sfc"}));
    QCOMPARE(test::AllEntries(home), (QStringList{"e moved.sfc", "f moved.sfc"}));
}

// The journal, damaged, is kept beside and a new one begun: the change is made, and the window
// says what happened to the old one.
void CollectionsTest::aDamagedJournalIsSaidInTheWindow() {
    Collection c;
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("b bad.smc")));
    c.prompter.answers = {MessageAnswer::Ok};
    // This first correction leaves a journal with a change in it, so there is something to damage.
    c.tools(&MainWindow::FixChecksumOfSelected);
    const QString journal =
        c.sandbox.folder(QStringLiteral("data/cartolux")) + QStringLiteral("/changes.sqlite");
    // The first 100 bytes, the length of an SQLite database header, stay as they were and the rest
    // is overwritten: 100 + 8092 makes a file of 8192 bytes that starts like a database but cannot
    // be read as one.
    test::WriteFile(journal, test::Contents(journal).left(100) + QByteArray(8092, '\xA5'));
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("a bad.sfc")));
    // Drops the messages of the first correction, so the count below covers the second alone:
    // question, summary and notice.
    c.prompter.shown.clear();
    c.prompter.answers = {MessageAnswer::Ok};
    c.tools(&MainWindow::FixChecksumOfSelected);
    // The notice comes while the fix runs off the window's thread, before or after its summary.
    QTRY_COMPARE(c.prompter.shown.size(), 3);
    // Since the order of the messages is not fixed, they are gathered and searched by text instead
    // of by position.
    QStringList said;
    for (const auto& shown : c.prompter.shown)
        said << shown.text;
    QCOMPARE(said.filter(QStringLiteral("was damaged; it is kept as ")).size(), 1);
    // Anchored at the start and with the full stop escaped, so "in 1 file." matches but "in 1
    // files" or a mention further into the text does not.
    QCOMPARE(said.filter(QRegularExpression(QStringLiteral("^Checksum fixed in 1 file\\."))).size(),
             1);
    QVERIFY(c.now("a bad.sfc") != c.before["a bad.sfc"]);
}

void CollectionsTest::cancelFixesNothing() {
    Collection c;
    test::WindowDriver(*c.main).list()->selectAll();
    c.prompter.answers = {MessageAnswer::Cancel};
    c.tools(&MainWindow::FixChecksumOfSelected);
    // Just the question: a cancelled command shows no summary.
    QCOMPARE(c.prompter.shown.size(), 1);
    for (auto file = c.before.cbegin(); file != c.before.cend(); ++file)
        QCOMPARE(c.now(file.key()), file.value());
}

// The file would stop matching its DAT entry, and the user keeps it: nothing was done, and
// nothing is reported as done.
void CollectionsTest::aFixDeclinedForItsDatMatchIsNotCounted() {
    Collection c(true);
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("a bad.sfc")));
    // Ok answers the general question, Cancel the second one about the DAT match. The order of the
    // list is the order of the questions.
    c.prompter.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
    c.tools(&MainWindow::FixChecksumOfSelected);
    // A third message would be a summary, which must not come when the one selected file was
    // declined.
    QCOMPARE(c.prompter.shown.size(), 2);
    QVERIFY2(c.prompter.shown[1].text.contains(QStringLiteral("'Alpha (World)' in DAT Set")),
             qPrintable(c.prompter.shown[1].text));
    QCOMPARE(c.now("a bad.sfc"), c.before["a bad.sfc"]);
}

// Undo takes a rename back, and the list shows the file by its own name again, so that its
// row's commands reach it.
void CollectionsTest::anUndoneRenameShowsTheFileAgain() {
    Collection c(true);
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("a bad.sfc")));
    // Presses the button in the rename dialog. It is started before the command, so that it can
    // tick in the dialog's own event loop even if the command does not return until the dialog
    // closes.
    QTimer rename;
    QObject::connect(&rename, &QTimer::timeout, c.main.get(), [&] {
        auto* dialog = c.main->findChild<QDialog*>(QStringLiteral("DatRename"));
        if (dialog && dialog->isVisible()) {
            // Stopped before the click, since events handled during the click could otherwise let
            // another tick press the button again.
            rename.stop();
            dialog->findChild<QPushButton*>(QStringLiteral("RenameButton"))->click();
        }
    });
    rename.start(1);
    c.tools(&MainWindow::RenameToDatNames);
    QVERIFY(test::WaitForRomList(*c.main));
    QVERIFY(c.shown().contains(QStringLiteral("Alpha (World).sfc")));

    // The row is picked under its new name, so the undo starts from the path the file has now.
    QVERIFY(test::WindowDriver(*c.main).selectRowNamed(QStringLiteral("Alpha (World).sfc")));
    c.tools(&MainWindow::UndoLastChangeOfSelected);
    QVERIFY(test::WaitForRomList(*c.main));
    QVERIFY(c.shown().contains(QStringLiteral("a bad.sfc")));
    QVERIFY(!c.shown().contains(QStringLiteral("Alpha (World).sfc")));
    QCOMPARE(c.now("a bad.sfc"), c.before["a bad.sfc"]);
}

void CollectionsTest::filterNarrowsTheRows_data() {
    // The column names must match the QFETCH names in the test, and each row gives its values in
    // this order.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("count");
    // With no text and all kinds the filter hides nothing, and the count stays empty instead of
    // reading "4 of 4".
    QTest::newRow("everything") << "" << int{RomRowFilter::AllRows}
                                << QStringList{"a bad.sfc", "b bad.smc", "c good.sfc",
                                               "d interleaved.sfc"}
                                << "";
    QTest::newRow("any case") << "BAD" << int{RomRowFilter::AllRows}
                              << QStringList{"a bad.sfc", "b bad.smc"} << "2 of 4";
    QTest::newRow("nothing holds it")
        << "zzz" << int{RomRowFilter::AllRows} << QStringList{} << "0 of 4";
    // The interleaved image is among the bad ones too, which leaves out just "c good.sfc": 3 of 4.
    QTest::newRow("bad checksum") << "" << int{RomRowFilter::BadChecksum}
                                  << QStringList{"a bad.sfc", "b bad.smc", "d interleaved.sfc"}
                                  << "3 of 4";
    // Both conditions must hold: of the three rows with a bad checksum, one has ".smc" in its
    // name.
    QTest::newRow("text and kind")
        << ".smc" << int{RomRowFilter::BadChecksum} << QStringList{"b bad.smc"} << "1 of 4";
    QTest::newRow("inside archives")
        << "" << int{RomRowFilter::InsideArchives} << QStringList{} << "0 of 4";
}

// As typed, into the field whose accessible name is "Filter"; the status bar keeps the folder's.
void CollectionsTest::filterNarrowsTheRows() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QStringList, rows);
    QFETCH(QString, count);
    Collection c;
    // All four rows are verified before the filter is set, so the cases about bad checksums have
    // results to go by.
    test::WindowDriver(*c.main).list()->selectAll();
    c.tools(&MainWindow::VerifySelected);
    const QString files = test::WindowDriver(*c.main).fileCount()->text();
    auto* field = c.main->findChild<QLineEdit*>(QStringLiteral("Filter"));
    QVERIFY(field);
    QCOMPARE(field->accessibleName(), QStringLiteral("Filter"));
    // The row's enum value is used as the position in the box, so the entries must stand in the
    // order of the RomRowFilter kinds.
    c.main->findChild<QComboBox*>(QStringLiteral("FilterKind"))->setCurrentIndex(kind);
    // Real key events, one for each character; an empty text sends none. The rows are read
    // straight afterwards, so the filter has to act at once.
    QTest::keyClicks(field, text);
    QCOMPARE(c.shown(), rows);
    QCOMPARE(c.main->findChild<QLabel*>(QStringLiteral("FilterCount"))->text(), count);
    QCOMPARE(test::WindowDriver(*c.main).fileCount()->text(), files);
}

// Window size and place, a sort by Size, the view mode and the columns, kept in [Layout]; a bad
// value there is ignored and the rest still restored.
void CollectionsTest::theLayoutSurvivesARestart() {
    Collection c;
    RomListView* list = test::WindowDriver(*c.main).list();
    c.main->setGeometry(40, 50, 700, 520);
    // The click handler counts columns from 1, while RomListColumn counts from 0; without the + 1
    // the column before Size would be sorted.
    c.main->ListView1_ColumnClick(RomListColumn::Size + 1);
    c.main->menuAction(&MainWindow::ShowList)->trigger();
    list->showColumn(VerifyColumn::Crc32, true);
    // The layout is set as a whole, so it is read, changed in one width and put back, leaving the
    // other columns as they were.
    std::vector<ColumnLayout> columns = list->columnLayout();
    columns[RomListColumn::Name].width = 321;
    list->setColumnLayout(columns);
    std::vector<int> order = list->columnOrder();
    std::swap(order[0], order[1]);
    list->setColumnOrder(order);
    // Noted from the list rather than assumed, so the test does not depend on which direction a
    // first click gives.
    const Qt::SortOrder sorted = list->sortOrder();
    // Closed before the next window loads, since that one must find the layout in the settings
    // file.
    c.main->close();

    const auto reopened = [&c] {
        test::ScriptedPrompter prompter;
        auto main = std::make_unique<MainWindow>(prompter);
        main->Form1_Load();
        return main;
    };
    {
        const std::unique_ptr<MainWindow> again = reopened();
        RomListView* restored = test::WindowDriver(*again).list();
        QCOMPARE(again->geometry(), QRect(40, 50, 700, 520));
        QVERIFY(restored->sorted());
        QCOMPARE(restored->sortKey(), int{RomListColumn::Size});
        QCOMPARE(restored->sortOrder(), sorted);
        QCOMPARE(restored->mode(), RomListView::List);
        QVERIFY(restored->columnShown(VerifyColumn::Crc32));
        // A column nobody asked for stays hidden, so restoring Crc32 does not bring in the other
        // verification columns with it.
        QVERIFY(!restored->columnShown(VerifyColumn::Checksum));
        QCOMPARE(restored->columnLayout()[RomListColumn::Name].width, 321);
        QCOMPARE(restored->columnOrder(), order);
        again->close();
    }
    const std::string settings = c.sandbox.settingsFile().toStdString();
    // Written after the second window has closed, so its own saving cannot replace them. 9 is not
    // a view mode and "huge" is not a width; the view falls back to Details and the saved geometry
    // is not used, while the sort by Size still holds.
    QCOMPARE(WriteSetting(settings, "Layout", "ViewMode", "9"), 0);
    QCOMPARE(WriteSetting(settings, "Layout", "Window", "40,50,huge,520"), 0);
    const std::unique_ptr<MainWindow> third = reopened();
    QCOMPARE(test::WindowDriver(*third).list()->mode(), RomListView::Details);
    QCOMPARE(test::WindowDriver(*third).list()->sortKey(), int{RomListColumn::Size});
    QVERIFY(third->geometry() != QRect(40, 50, 700, 520));
}

// A layout saved by a list of fewer columns, one since gone among them: the columns it names
// take their widths and places by name, the others keep theirs.
void CollectionsTest::aLayoutOfOtherColumnsKeepsWhatItNames() {
    Collection c;
    // The widths before any layout is restored, to compare with for a column the saved text does
    // not name.
    const std::vector<ColumnLayout> fresh = test::WindowDriver(*c.main).list()->columnLayout();
    c.main->close();
    const std::string settings = c.sandbox.settingsFile().toStdString();
    // Each entry starts with a column's name and its width, so "Size:300:1" makes Size 300 wide
    // wherever that column stands in the list.
    QCOMPARE(WriteSetting(settings, "Layout", "Columns",
                          "Gone:90:1,WinName:150:1,Size:300:1,Version:77:1"),
             0);
    QCOMPARE(WriteSetting(settings, "Layout", "ColumnOrder", "Size,Gone,WinName"), 0);
    QCOMPARE(WriteSetting(settings, "Layout", "SortColumn", "Version"), 0);
    QCOMPARE(WriteSetting(settings, "Layout", "SortOrder", "ascending"), 0);
    test::ScriptedPrompter prompter;
    MainWindow again(prompter);
    again.Form1_Load();
    RomListView* list = test::WindowDriver(again).list();
    const std::vector<ColumnLayout> columns = list->columnLayout();
    QCOMPARE(columns[RomListColumn::WinName].width, 150);
    QCOMPARE(columns[RomListColumn::Size].width, 300);
    QCOMPARE(columns[RomListColumn::Version].width, 77);
    // Name is missing from the saved text and keeps its starting width.
    QCOMPARE(columns[RomListColumn::Name].width, fresh[RomListColumn::Name].width);
    QVERIFY(!list->columnShown(VerifyColumn::Checksum));
    const std::vector<int> order = list->columnOrder();
    // From "Size,Gone,WinName" the unknown name drops out without leaving a gap: Size comes first,
    // WinName second, and Name follows as the first column the text does not mention.
    QCOMPARE(order[0], int{RomListColumn::Size});
    QCOMPARE(order[1], int{RomListColumn::WinName});
    QCOMPARE(order[2], int{RomListColumn::Name});
    QCOMPARE(list->sortKey(), int{RomListColumn::Version});
}

// One folder asked for all; a file written into the folder shown appears in the list.
void CollectionsTest::manyFilesAreSavedIntoOneFolder() {
    Collection c;
    test::WindowDriver(*c.main).list()->selectAll();
    // The empty answer is a folder dialog cancelled by the user; the second run picks the folder
    // already shown.
    c.prompter.folderAnswers = {std::nullopt, c.folder};
    const auto save = [&c] {
        c.main->menuAction(&MainWindow::SaveWithoutCopierHeader)->trigger();
        QVERIFY(test::WaitForRomList(*c.main));
    };
    save();
    QCOMPARE(c.prompter.folderAsked.size(), 1);
    QCOMPARE(c.prompter.folderAsked[0].start, c.folder + "/");
    // Cancelling the folder question ends the command silently, and at no point is a file name
    // asked for.
    QVERIFY(c.prompter.shown.isEmpty());
    QVERIFY(c.prompter.saveAsked.isEmpty());

    save();
    QCOMPARE(c.prompter.folderAsked.size(), 2);
    QCOMPARE(c.prompter.shown.size(), 1);
    // Just "b bad.smc" has a copier header to leave out; the other three are refused, 1 + 3 = 4.
    QVERIFY2(c.prompter.shown[0].text.startsWith(
                 QStringLiteral("Saved without copier header in 1 file.\nRefused: 3 files.\n")),
             qPrintable(c.prompter.shown[0].text));
    // The copy takes the .sfc ending, so it lands beside "b bad.smc" without replacing it and the
    // list grows from 4 rows to 5.
    QVERIFY(c.shown().contains(QStringLiteral("b bad.sfc")));
    QCOMPARE(c.shown().size(), 5);
    for (auto file = c.before.cbegin(); file != c.before.cend(); ++file)
        QCOMPARE(c.now(file.key()), file.value());
}

// Supplies main() with the application object that the widgets need. The .moc include goes with it
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(CollectionsTest)
#include "CollectionsTest.moc"
