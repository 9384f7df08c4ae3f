// Tools > Collection report... and Tools > Rename to DAT names... in the window, over the
// generated set and its DAT: the table, its counts, completeness, filters and sorting, the CSV
// and the fixdat saved through the prompter, a line's file found in the list, the rename plan
// and the list read again with the new names.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "shell/MainWindow.h"
#include "support/CollectionSet.h"
#include "support/DumpImages.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Hashes.h"
#include "support/ModalDialog.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

using namespace cartolux;

namespace {

QString Sha1(const std::vector<std::uint8_t>& bytes) {
    return QString::fromStdString(test::Hash(bytes, QCryptographicHash::Sha1));
}

// Reads the rows as the table has them now, so the result follows the current filters and sort
// order. Each cell of the column needs an item, as item() gives null for a cell without one.
QStringList Column(const QTableWidget* table, int column) {
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << table->item(row, column)->text();
    return cells;
}

// The messages shown, each as "TITLE: TEXT".
QStringList Said(const test::ScriptedPrompter& prompter) {
    QStringList said;
    for (const test::ScriptedPrompter::Shown& shown : prompter.shown)
        said << shown.title + QStringLiteral(": ") + shown.text;
    return said;
}

} // namespace

// Each test works on its own sandbox with a fresh set and DAT. The usual course is to open the
// window, register with WhenShown what to do in the dialog, and then trigger the menu action. The
// handler has to be registered before the trigger, because the dialog runs within it. Checks after
// the trigger see what the dialog left behind: files, messages in the prompter, or the list.
class CollectionInWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reportTableFiltersAndSaves();
    void completenessAboveTheTable();
    void columnsFitAndHeadersSort();
    void openingALineSelectsItsFile_data();
    void openingALineSelectsItsFile();
    void renamePlanThenRename();
    void withoutDatFilesItSaysWhere();
    void subfoldersAreReadWhenIncluded();

private:
    // The settings have to be written and the sandbox entered before the window is made and
    // loaded, since the folder and the DAT files reach it through them. moreDats is appended as it
    // is, so it has to begin with the "|" that separates the paths. Without a DAT the setting is
    // empty.
    void open(bool withDat = true, const QString& moreDats = {}) {
        sandbox_->writeSettings(set_.folder, withDat ? dat_ + moreDats : QString());
        sandbox_->enter(set_.folder);
        main_ = std::make_unique<MainWindow>(prompter_);
        main_->Form1_Load();
        QVERIFY(test::WaitForRomList(*main_));
    }

    // Members are destroyed in reverse order, so the window goes before the prompter it was given
    // and before the sandbox that holds its folder.
    std::unique_ptr<test::Sandbox> sandbox_;
    test::CollectionSet set_;
    QString dat_;
    // Plays the user's part: a test queues file names in fileAnswers, and afterwards reads the
    // messages from shown and the save dialogs from saveAsked.
    test::ScriptedPrompter prompter_;
    std::unique_ptr<MainWindow> main_;
};

// Runs before each test and each data row. A fresh set matters because the rename test changes the
// files on disk.
void CollectionInWindowTest::init() {
    sandbox_ = std::make_unique<test::Sandbox>();
    set_ = test::MakeCollectionSet(sandbox_->folder(QStringLiteral("roms")));
    dat_ = sandbox_->folder(QStringLiteral("dats")) + QStringLiteral("/set.dat");
    // The DAT text is built from the entries of the set just made, so the set has to come first.
    test::WriteFile(dat_, test::DatText(test::DatForm::ClrMamePro, set_.datName, set_.entries));
    // Drops the answers and messages of the test before, which would otherwise upset the counts
    // checked on shown and saveAsked.
    prompter_ = {};
}

// The window is closed first, while the folder it shows and its settings file are still there.
void CollectionInWindowTest::cleanup() {
    main_.reset();
    sandbox_.reset();
}

void CollectionInWindowTest::reportTableFiltersAndSaves() {
    open();
    const QString csv = sandbox_->folder(QStringLiteral("out")) + QStringLiteral("/report.csv");
    const QString fixdat = sandbox_->folder(QStringLiteral("out")) + QStringLiteral("/fix.dat");
    // One answer for each save, in the order of the clicks below. The fixdat's path comes twice so
    // that the second save meets the file written by the first.
    prompter_.fileAnswers = {csv, fixdat, fixdat};
    // The checks in the handler run only if the dialog appears. Without this flag the test would
    // pass with no dialog at all.
    bool looked = false;
    test::WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
        looked = true;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Table"));
        // The counts add up to 7 + 2 + 1 + 1 + 3 = 14, the number of lines that the message about
        // the CSV names further down.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Counts"))->text(),
                 QStringLiteral("have 7, missing 2, nodump 1, duplicate 1, unknown 3"));
        QCOMPARE(table->rowCount(), int(set_.report.size()));
        QStringList statuses;
        for (const test::ExpectedLine& line : set_.report)
            statuses << line.status;
        QCOMPARE(Column(table, 0), statuses);
        // Files by their place in the folder.
        QStringList files;
        for (const test::ExpectedLine& line : set_.report)
            files << line.file;
        QCOMPARE(Column(table, 4), files);
        // The game column carries the mark of a bad dump after the game's name, as it does for a
        // nodump below.
        QCOMPARE(table->item(2, 2)->text(), QStringLiteral("Gamma (Japan) [baddump]"));

        auto* status = dialog->findChild<QComboBox*>(QStringLiteral("StatusFilter"));
        status->setCurrentIndex(status->findText(QStringLiteral("missing")));
        QCOMPARE(Column(table, 2), (QStringList{"Epsilon (USA)", "Iota (USA)"}));
        status->setCurrentIndex(status->findText(QStringLiteral("nodump")));
        QCOMPARE(Column(table, 2), (QStringList{"Lambda (USA) [nodump]"}));
        status->setCurrentIndex(status->findText(QStringLiteral("unknown")));
        QCOMPARE(table->rowCount(), 3);
        // An unknown file is of no DAT.
        auto* dat = dialog->findChild<QComboBox*>(QStringLiteral("DatFilter"));
        // The status filter still says unknown here. Both filters have to hold for a row, so the
        // table becomes empty.
        dat->setCurrentIndex(dat->findText(set_.datName));
        QCOMPARE(table->rowCount(), 0);
        // The first entry of the status filter lets every status through. The DAT filter stays, so
        // the 3 unknown files are still left out and 14 - 3 = 11 rows remain.
        status->setCurrentIndex(0);
        QCOMPARE(table->rowCount(), int(set_.report.size()) - 3);

        // The whole report, whatever is shown; then the fixdat, which is not written twice.
        // Each says where it went.
        dialog->findChild<QPushButton*>(QStringLiteral("SaveCsv"))->click();
        // The table shows 11 rows at this point, but the CSV has all 14. Splitting at the line
        // feeds leaves the carriage return on each line, and an empty piece after the last one: 1
        // header + 14 lines + 1 = 16.
        const QList<QByteArray> rows = test::Contents(csv).split('\n');
        QCOMPARE(rows.front(), QByteArray("status,dat,game,rom,path\r"));
        QCOMPARE(rows.size(), qsizetype(set_.report.size()) + 2); // and the last line's end
        dialog->findChild<QPushButton*>(QStringLiteral("SaveFixdat"))->click();
        const QByteArray written = test::Contents(fixdat);
        QVERIFY(written.contains("<name>Collection Test (fixdat)</name>"));
        QCOMPARE(
            Said(prompter_),
            (QStringList{"Save as CSV: The whole report (14 lines) was saved in '" + csv + "'.",
                         "Save fixdat: The fixdat of 2 missing entries was saved in '" + fixdat +
                             "'."}));
        // The second save to the same path has to fail with a message and leave the file as it
        // was, which the comparison with the first contents proves.
        dialog->findChild<QPushButton*>(QStringLiteral("SaveFixdat"))->click();
        QCOMPARE(prompter_.shown.size(), 3);
        QVERIFY(prompter_.shown[2].text.contains(QStringLiteral("File exists")));
        QCOMPARE(test::Contents(fixdat), written);
        // Closing the dialog lets the trigger below return.
        dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
    QVERIFY(looked);
    // The CSV may replace a file once the user says so; the fixdat's dialog never offers to,
    // as the save would refuse it. Both name what they save.
    QCOMPARE(prompter_.saveAsked.size(), 3);
    QCOMPARE(prompter_.saveAsked[0].newFileOnly, false);
    QCOMPARE(prompter_.saveAsked[0].filter, QStringLiteral("CSV files|*.csv|All Files|*.*"));
    // Saves 1 and 2 are the two fixdat clicks. The refused one also asked for its file first, so
    // the refusal came after the dialog.
    for (int save = 1; save < 3; ++save) {
        QCOMPARE(prompter_.saveAsked[save].newFileOnly, true);
        QCOMPARE(prompter_.saveAsked[save].filter,
                 QStringLiteral("DAT files|*.dat;*.xml|All Files|*.*"));
    }
}

// Per DAT, how many of its games the folder has whole, as a bar and in words.
void CollectionInWindowTest::completenessAboveTheTable() {
    open();
    test::WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
        auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("Completeness1"));
        QVERIFY(bar);
        // 7 of 9 is 77.8 %, which is rounded to 78; cutting it off would give 77. The 9 are the 7
        // games the folder has and the 2 missing ones, so the nodump entry does not count against
        // the set.
        QCOMPARE(bar->value(), 78);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->accessibleName(), set_.datName);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("CompletenessText1"))->text(),
                 QStringLiteral("7 of 9 games, 78 %"));
        // The bars are numbered from 1, one for each DAT. With a single DAT there is no second one
        // to find.
        QVERIFY(!dialog->findChild<QProgressBar*>(QStringLiteral("Completeness2")));
        dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
}

// Names stay on one line, each column as wide as its texts; a header click sorts by it, and
// the filters keep that order.
void CollectionInWindowTest::columnsFitAndHeadersSort() {
    open();
    test::WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Table"));
        QVERIFY(!table->wordWrap());
        const QFontMetrics metrics(table->font());
        // Covers status, DAT, game and ROM. The last column, the file's path, is not held to this
        // rule.
        for (int column = 0; column < 4; ++column) {
            // The text has to be narrower than the column, not just equal to it, as a cell also
            // needs room around its text.
            for (const QString& text : Column(table, column))
                QVERIFY2(metrics.horizontalAdvance(text) < table->columnWidth(column),
                         qPrintable(text));
        }
        const QStringList reported = Column(table, 2);
        // The header is a scroll area, so the click has to go to its viewport.
        // sectionViewportPosition gives the left edge of column 2 with scrolling taken into
        // account, and 5 pixels further is inside the section.
        QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(table->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
        const QStringList games = Column(table, 2);
        // Makes sure the click changed something. If the report were already in order of game, the
        // comparison below would pass without any sorting.
        QVERIFY(games != reported);
        QStringList sorted = games;
        // Compares by QString's operator<, which goes by character codes and not by the rules of a
        // language, so the table has to sort the same way.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(games, sorted);
        QCOMPARE(games.first(), QString()); // the unknown files have no game
        auto* status = dialog->findChild<QComboBox*>(QStringLiteral("StatusFilter"));
        status->setCurrentIndex(status->findText(QStringLiteral("missing")));
        QCOMPARE(Column(table, 2), (QStringList{"Epsilon (USA)", "Iota (USA)"}));
        status->setCurrentIndex(status->findText(QStringLiteral("nodump")));
        QCOMPARE(Column(table, 2), QStringList{"Lambda (USA) [nodump]"});
        dialog->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
}

void CollectionInWindowTest::openingALineSelectsItsFile_data() {
    QTest::addColumn<QString>("file");   // of the line opened, below the set's folder
    QTest::addColumn<QString>("listed"); // the row the list selects then
    QTest::newRow("a loose file") << "beta.smc"
                                  << "beta.smc";
    // The report names the ROM inside the archive, but the list has one row for the whole zip, so
    // that is the row to expect.
    QTest::newRow("a ROM in a zip") << "zeta.zip/z.sfc"
                                    << "zeta.zip";
    QTest::newRow("a file in no DAT") << "stranger.sfc"
                                      << "stranger.sfc";
}

// A double-click on a line with a file closes the report on that file's row of the list.
void CollectionInWindowTest::openingALineSelectsItsFile() {
    QFETCH(QString, file);
    QFETCH(QString, listed);
    open();
    // Starts on a row that none of the data rows expects, so the final check can pass only if the
    // double-click moved the selection.
    QVERIFY(test::WindowDriver(*main_).selectRowNamed(QStringLiteral("alpha.sfc")));
    // Set in the handler once the line without a file has been double-clicked: the report has to
    // be still open then.
    bool stayed = false;
    test::WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Table"));
        // A double-click follows the click that pressed the row. A missing entry has no file
        // to go to.
        const auto open = [table](int row) {
            // Only rows scrolled into view have a rectangle inside the viewport, and the mouse
            // events are sent to that place. Without this a row further down would be missed.
            table->scrollTo(table->model()->index(row, 0));
            const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        };
        open(int(Column(table, 0).indexOf(QStringLiteral("missing"))));
        stayed = dialog->isVisible();
        // No button is clicked after this. The double-click itself has to close the report and
        // select the file's row.
        open(int(Column(table, 4).indexOf(file)));
    });
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
    QVERIFY(stayed);
    QCOMPARE(QString::fromStdString(test::WindowDriver(*main_).list()->selectedName()), listed);
}

// The plan names each file's companions; after the rename the list shows the new names, the
// saves went along, and what Verify showed of each row is still shown.
void CollectionInWindowTest::renamePlanThenRename() {
    // The companions lie beside beta.smc and share its name up to the extension. They are written
    // before the window opens, so that they are there when the plan is made.
    test::WriteFile(set_.folder + QStringLiteral("/beta.srm"), "save");
    test::WriteFile(set_.folder + QStringLiteral("/beta.st1"), "state");
    open();
    test::WindowDriver(*main_).details()->clearSelection(); // every row
    RomListModel* rows = test::WindowDriver(*main_).list()->rows();
    // Two rows get the same results on purpose: beta.smc will be renamed and eta.sfc will keep its
    // name. Together they show that results follow a file to its new name and also survive the
    // reload under an old one.
    const RomListModel::VerifyCells verified{"good", "12345678", "Beta (Europe)"};
    rows->setVerification({{"beta.smc", verified}, {"eta.sfc", verified}});
    QStringList planned;
    test::WhenShown(main_.get(), QStringLiteral("DatRename"), [&](QDialog* dialog) {
        auto* plan = dialog->findChild<QTableWidget*>(QStringLiteral("Plan"));
        for (int row = 0; row < plan->rowCount(); ++row) {
            // The last column gives the reason why a file cannot be renamed. An empty cell there
            // means that the rename will be done, so just those rows go into the planned list.
            if (plan->item(row, 3)->text().isEmpty())
                planned << plan->item(row, 0)->text() + QStringLiteral(" -> ") +
                               plan->item(row, 1)->text();
        }
        const int eta = Column(plan, 0).indexOf(QStringLiteral("eta.sfc"));
        QCOMPARE(plan->item(eta, 1)->text(), QStringLiteral("Eta (USA).sfc"));
        // A file whose new name is already in use stays in the plan with its reason and is left
        // alone, so the user can see why.
        QCOMPARE(plan->item(eta, 3)->text(), QStringLiteral("the name is taken"));
        const int beta = Column(plan, 0).indexOf(QStringLiteral("beta.smc"));
        QCOMPARE(plan->item(beta, 2)->text(), QStringLiteral("beta.srm, beta.st1"));
        dialog->findChild<QPushButton*>(QStringLiteral("RenameButton"))->click();
    });
    main_->menuAction(&MainWindow::RenameToDatNames)->trigger();
    QCOMPARE(planned, set_.renamed);
    // The rename makes the list load again, and the names may be read only after that has
    // finished. The model is the same object as before, so rows is still good.
    QVERIFY(test::WaitForRomList(*main_));
    QStringList names;
    for (int row = 0; row < rows->rowCount(); ++row)
        names << QString::fromStdString(rows->item(row).fileName);
    // Each entry has the form "old -> new", so piece 0 is the name that must be gone and piece 1
    // the one that must be listed.
    for (const QString& renamed : set_.renamed) {
        QVERIFY2(names.contains(renamed.split(QStringLiteral(" -> "))[1]), qPrintable(renamed));
        QVERIFY(!names.contains(renamed.split(QStringLiteral(" -> "))[0]));
    }
    // A companion takes the new name of its ROM and keeps its own extension: beta.srm becomes Beta
    // (Europe).srm.
    QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/Beta (Europe).srm")));
    QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/Beta (Europe).st1")));
    QCOMPARE(
        rows->verification(static_cast<int>(names.indexOf(QStringLiteral("Beta (Europe).smc")))),
        std::optional(verified));
    QCOMPARE(rows->verification(static_cast<int>(names.indexOf(QStringLiteral("eta.sfc")))),
             std::optional(verified));
    // Neither the finished rename nor the file left out of it brings up a message.
    QVERIFY(prompter_.shown.isEmpty());
}

void CollectionInWindowTest::withoutDatFilesItSaysWhere() {
    // Both commands are triggered with no DAT set. Each has to answer with one message, which
    // makes two in all, and no report may be opened.
    open(false);
    main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
    main_->menuAction(&MainWindow::RenameToDatNames)->trigger();
    QCOMPARE(prompter_.shown.size(), 2);
    QVERIFY(prompter_.shown[0].text.contains(QStringLiteral("Tools > DAT files")));
    QVERIFY(!main_->findChild<QDialog*>(QStringLiteral("CollectionReport")));
}

// The report and Verify folder take the folder's subfolders once Tools > "Include subfolders" is
// checked, which the settings keep; the report takes every file, whatever its name.
void CollectionInWindowTest::subfoldersAreReadWhenIncluded() {
    // The three images differ in size, so no two of them have the same contents and each DAT entry
    // can match only one file.
    const std::vector<std::uint8_t> top = test::DumpImage({.imageSize = 0x70000});
    const std::vector<std::uint8_t> below = test::DumpImage({.imageSize = 0x78000});
    test::WriteBytes(set_.folder, QStringLiteral("Top (USA).bin"), top);
    QVERIFY(QDir().mkpath(set_.folder + QStringLiteral("/more")));
    test::WriteBytes(set_.folder + QStringLiteral("/more"), QStringLiteral("Below (USA).bin"),
                     below);
    test::WriteBytes(set_.folder + QStringLiteral("/more"), QStringLiteral("extra.sfc"),
                     test::DumpImage({.imageSize = 0x80000}));
    const QString input = sandbox_->folder(QStringLiteral("dats")) + QStringLiteral("/input.dat");
    // The entries carry a size and a SHA-1, and ROM names that no file in the folder has. A match
    // can therefore come only from the contents, not from the name.
    test::WriteFile(input, test::DatText(test::DatForm::Logiqx, QStringLiteral("Input"),
                                         {{QStringLiteral("Top (USA)"),
                                           QStringLiteral("t.bin"),
                                           top.size(),
                                           {},
                                           {},
                                           Sha1(top),
                                           {}},
                                          {QStringLiteral("Below (USA)"),
                                           QStringLiteral("b.bin"),
                                           below.size(),
                                           {},
                                           {},
                                           Sha1(below),
                                           {}}}));
    open(true, QStringLiteral("|") + input);
    // The status and the file of each game of the second DAT.
    const auto report = [this] {
        // Each line is status, game and file with blanks between. Only rows of the DAT named Input
        // are taken, so the lines of the generated set do not get in the way.
        QStringList lines;
        test::WhenShown(main_.get(), QStringLiteral("CollectionReport"), [&](QDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("Table"));
            for (int row = 0; row < table->rowCount(); ++row) {
                if (table->item(row, 1)->text() == QLatin1String("Input"))
                    lines << table->item(row, 0)->text() + QLatin1Char(' ') +
                                 table->item(row, 2)->text() + QLatin1Char(' ') +
                                 table->item(row, 4)->text();
            }
            dialog->reject();
        });
        main_->menuAction(&MainWindow::ShowCollectionReport)->trigger();
        return lines;
    };
    const auto verified = [this] {
        // The messages are cleared first so that exactly one means the verification's own. Its
        // first word is the number of files. With no message or several, the result is an empty
        // string, which toInt turns into 0 and the check on listed then fails.
        prompter_.shown.clear();
        main_->menuAction(&MainWindow::VerifyFolder)->trigger();
        return prompter_.shown.size() == 1 ? prompter_.shown[0].text.section(QLatin1Char(' '), 0, 0)
                                           : QString();
    };

    // The second line ends in a blank because a missing game has an empty file cell. The file is
    // on disk in the subfolder, but subfolders are not read yet.
    QCOMPARE(report(), (QStringList{"have Top (USA) Top (USA).bin", "missing Below (USA) "}));
    // Taken before the option is switched on, as the number to compare with afterwards.
    const int listed = verified().toInt();
    QVERIFY(listed > 0);

    QAction* include = main_->menuAction(&MainWindow::ToggleIncludeSubfolders);
    QVERIFY(include && !include->isChecked());
    include->trigger();
    // The setting is in the file as soon as the action has run, not only when the window closes.
    QVERIFY(test::Contents(sandbox_->settingsFile()).contains("Subfolders=1"));
    // A file in a subfolder is named by its path below the set's folder, with the subfolder in
    // front.
    QCOMPARE(report(), (QStringList{"have Top (USA) Top (USA).bin",
                                    "have Below (USA) more/Below (USA).bin"}));
    // A new load drops the results of the first run; the folder's own rows get them again.
    main_->menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(*main_));
    QCOMPARE(verified().toInt(), listed + 1); // more/extra.sfc; the .bin is no ROM file's name
    const RomListModel* rows = test::WindowDriver(*main_).list()->rows();
    // Verification with subfolders included still has to fill the rows of the folder itself, here
    // the checksum of the first one.
    QVERIFY(!rows->index(0, VerifyColumn::Checksum).data().toString().isEmpty());

    // Kept for the next start.
    main_ = std::make_unique<MainWindow>(prompter_);
    // The old window has been destroyed by the assignment above, and include and rows belonged to
    // it, so neither may be used from here on. The action is asked for again from the new window.
    // Its check mark comes from the settings, so there is no need to wait for the list.
    main_->Form1_Load();
    QVERIFY(main_->menuAction(&MainWindow::ToggleIncludeSubfolders)->isChecked());
}

// Makes a full QApplication, which the window and its dialogs need. The moc file is included
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(CollectionInWindowTest)
#include "CollectionInWindowTest.moc"
