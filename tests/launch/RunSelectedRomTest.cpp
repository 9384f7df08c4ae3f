// The "run" button of the real main window starting a real executer, a recording stand-in that
// writes down its working directory and its arguments.
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/Settings.h"
#include "dialogs/OptionsDialog.h"
#include "patch/BpsCreator.h"
#include "patch/IpsPatch.h"
#include "patch/UpsPatch.h"
#include "shell/FolderTree.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/SearchPathFirst.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// How one run of the stand-in was started.
struct Run {
    // The executer reads this with getcwd() once it is running, so it shows the folder it was
    // really started in, not the one the window meant to use.
    QString directory;
    QStringList arguments;  // after argv[0]
    // Kept as raw bytes because decoding to QString need not survive the way back for names that
    // are not valid UTF-8.
    QList<QByteArray> argv; // all of them as the executer got them, argv[0] first
};

// The complete records of the file; a record still being written is left for the next look.
QList<Run> Runs(const QString& recordFile) {
    // The file does not exist until the first executer writes to it. That counts as no runs, so
    // callers can poll with QTRY_COMPARE from the moment they click.
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Every field ends in a NUL, so a whole record /d, 2, x, y splits into five fields, the last
    // one empty.
    const QList<QByteArray> fields = file.readAll().split('\0');
    QList<Run> runs;
    // The last field is what follows the final NUL: empty, or a record cut short.
    for (qsizetype i = 0; i + 2 < fields.size();) {
        const qsizetype count = fields[i + 1].toLongLong();
        // The field after the last argument must exist too, which proves that argument's NUL was
        // written. With /d, 2, x, y, count is 2 and 0 + 2 + 2 = 4 is below the 5 fields, so the
        // record is taken; without the final NUL there are 4 fields and the loop stops.
        if (i + 2 + count >= fields.size())
            break;
        Run run{QFile::decodeName(fields[i]), {}, fields.mid(i + 2, count)};
        // Starts at 1 to leave out argv[0], which stays available in argv.
        for (qsizetype a = 1; a < count; ++a)
            run.arguments << QFile::decodeName(fields[i + 2 + a]);
        runs << run;
        // Steps over the directory, the count and the arguments to the next record's directory.
        i += 2 + count;
    }
    return runs;
}

// Member order matters: the folders are made from the sandbox, so it comes first, and the window
// is declared last so that it is destroyed before the prompter it was given.
struct Fixture {
    test::Sandbox sandbox;
    QString start = sandbox.folder(QStringLiteral("start"));
    // The space in the name makes a run by full path also prove that the executer's path is not
    // split into words.
    QString emu = sandbox.folder(QStringLiteral("emu folder"));
    QString executer = emu + QStringLiteral("/recorder");
    // Only the folder is made here. The file itself is created by the first run, so a test starts
    // with no records.
    QString records = sandbox.folder(QStringLiteral("records")) + QStringLiteral("/runs");
    QString roms;
    test::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;

    Fixture() {
        QVERIFY(QFile::copy(QStringLiteral(CARTOLUX_RECORDING_EXECUTER), executer));
        QVERIFY(QFile::setPermissions(executer,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The recorder finds its record file through its environment and ends with code 2 without
        // it, so this has to be set before the first run.
        qputenv("CARTOLUX_EXECUTER_RECORD", QFile::encodeName(records));
        // Tests that expect the current directory to stay put compare it with this folder, so it
        // is entered before the window exists.
        sandbox.enter(start);
        window = std::make_unique<MainWindow>(prompter);
        window->Form1_Load();
        QVERIFY(test::WaitForRomList(*window));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Leaves one ROM listed and selected, so a test can click run straight away.
        openRoms(QStringLiteral("roms"), QStringLiteral("game.smc"));
        setExecuter(executer, QStringLiteral("-a -e"));
    }

    // Lists a folder holding the one ROM and selects its row.
    void openRoms(const QString& folderName, const QString& romName) {
        // romPath() builds on this member, so expected paths follow the folder opened last through
        // here.
        roms = sandbox.folder(folderName);
        test::WriteRom(roms, romName, {});
        QCOMPARE(test::WindowDriver(*window).folders()->setPath(test::NativePath(roms)), 0);
        QVERIFY(test::WaitForRomList(*window));
        // Row 0 can be selected only after the list has loaded, hence the wait before it.
        select();
    }
    void select() const { test::WindowDriver(*window).selectRow(0); }
    void unselect() const { test::WindowDriver(*window).details()->clearSelection(); }
    // Goes through the option dialog's text fields, as a user would. Being QStrings, they cannot
    // carry arbitrary bytes; the byte test sets the settings directly instead.
    void setExecuter(const QString& path, const QString& parameters) const {
        test::OptionsControls(test::WindowDriver(*window).options()).Text1()->setText(path);
        test::OptionsControls(test::WindowDriver(*window).options()).Text2()->setText(parameters);
    }
    QString romPath(const QString& romName) const { return roms + QLatin1Char('/') + romName; }

    // Clicks the toolbar's own widget for the action, so the button is tested and not just the
    // slot behind it. It does not wait for the executer's record: callers poll Runs() for that.
    void clickRun() const {
        auto* run = window->findChild<QAction*>(QStringLiteral("Toolbar1_run"));
        QVERIFY(run);
        QTest::mouseClick(test::WindowDriver(*window).toolbar()->widgetForAction(run),
                          Qt::LeftButton);
    }

    // After runs that must start nothing, a run that starts: it must be the only one recorded.
    void expectOnlyTheNextRun() {
        // With no parameters this run's only argument is the ROM's path, which tells it apart from
        // an earlier run that was given parameters such as -a.
        setExecuter(executer, QString());
        // A test may have cleared the selection, and without one this run would start nothing.
        select();
        clickRun();
        QTRY_COMPARE(Runs(records).size(), 1);
        QTest::qWait(200); // time for a stray earlier run to show
        QCOMPARE(Runs(records).size(), 1);
        QCOMPARE(Runs(records).first().arguments, QStringList{romPath("game.smc")});
    }
};

} // namespace

// Qt Test calls each test once per row of the matching _data() function, or once if there is none.
// Every call builds its own Fixture, so records, folders and messages are not carried over;
// environment variables belong to the whole process, and tests that set TMPDIR take it back at
// their end.
class RunSelectedRomTest final : public QObject {
    Q_OBJECT

private slots:
    void passesEachWordAsItIs_data();
    void passesEachWordAsItIs();
    void makesTheExecuterFolderCurrent_data();
    void makesTheExecuterFolderCurrent();
    void startsNothingAndSaysWhy_data();
    void startsNothingAndSaysWhy();
    void twoClicksStartTwoExecuters();
    void bytesReachTheExecuterAsTheyAre();
    void runsAPatchedCopy_data();
    void runsAPatchedCopy();
    void aRomThatIsThePatchsTargetRunsAsItIs_data();
    void aRomThatIsThePatchsTargetRunsAsItIs();
    void aPatchOfAnotherRomAsksFirst_data();
    void aPatchOfAnotherRomAsksFirst();
    void aDamagedPatchStartsNothing();
    void thePatchedCopyIsWrittenOffTheWindowsThread();
};

// Each row gives the parameter text as typed and the words the executer must receive, so the
// splitting rules are spelled out by the rows.
void RunSelectedRomTest::passesEachWordAsItIs_data() {
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<QStringList>("words"); // the ROM's path follows them

    QTest::newRow("default parameters") << "-a -e"
                                        << "roms"
                                        << "game.smc" << QStringList{"-a", "-e"};
    QTest::newRow("empty parameters") << ""
                                      << "roms"
                                      << "game.smc" << QStringList{};
    QTest::newRow("spaces in folder and file name") << "-a -e"
                                                    << "my roms"
                                                    << "super game.smc" << QStringList{"-a", "-e"};
    // Quotes are joined as a shell would: 'it', then \', then 's' make the one word it's. The
    // escaped space keeps back slash together, and the empty pair of quotes still counts as a
    // word.
    QTest::newRow("quoted parameters")
        << R"(-f "two words" 'it'\''s' back\ slash "")"
        << "roms"
        << "game.smc" << QStringList{"-f", "two words", "it's", "back slash", ""};
    // Only the splitting at spaces applies here. $HOME, * and ~ stay as typed, and `touch pwned`
    // becomes two plain words with their backquotes kept, since no shell reads the line.
    QTest::newRow("hostile parameters")
        << "; touch pwned; $(touch pwned) `touch pwned` * ~ $HOME | tee pwned > pwned &"
        << "roms"
        << "game.smc"
        << QStringList{";", "touch", "pwned;", "$(touch", "pwned)", "`touch", "pwned`", "*",
                       "~", "$HOME", "|",      "tee",     "pwned",  ">",      "pwned",  "&"};
    // The name starts with a dash and holds spaces, yet must arrive as one argument. As it is
    // passed with its folder in front, the argument itself does not begin with -rf.
    QTest::newRow("hostile file name")
        << "-a"
        << "roms; touch pwned"
        << "-rf $(touch pwned); `touch pwned` *.smc" << QStringList{"-a"};
}

void RunSelectedRomTest::passesEachWordAsItIs() {
    QFETCH(QString, parameters);
    QFETCH(QString, folder);
    QFETCH(QString, rom);
    QFETCH(QStringList, words);
    Fixture f;
    // The fixture has already opened roms/game.smc, so only rows with another folder or name need
    // to open one.
    if (folder != QLatin1String("roms") || rom != QLatin1String("game.smc"))
        f.openRoms(folder, rom);
    f.setExecuter(f.executer, parameters);

    f.clickRun();
    QTRY_COMPARE(Runs(f.records).size(), 1);
    const Run run = Runs(f.records).first();
    QCOMPARE(run.arguments, words + QStringList{f.romPath(rom)});
    // The program stood in the start folder, so this shows that the executer runs in its own
    // folder.
    QCOMPARE(run.directory, f.emu);
    // A shell that carried out touch pwned would create the file relative to where it ran. These
    // are the folders it could have stood in: the program's first, the executer's and the ROM's.
    for (const QString& where : {f.start, f.emu, f.roms})
        QVERIFY2(!QFile::exists(where + QStringLiteral("/pwned")), qPrintable(where));
    QVERIFY(f.prompter.shown.isEmpty());
}

// The rows differ in whether the executer's setting names a folder, since that decides whether the
// current directory moves.
void RunSelectedRomTest::makesTheExecuterFolderCurrent_data() {
    QTest::addColumn<QString>("executer"); // "EMU" stands for the executer's folder
    QTest::addColumn<QString>("current");  // "EMU" or "START", the folder the program started in
    QTest::addColumn<bool>("starts");

    QTest::newRow("full path") << "EMU/recorder"
                               << "EMU" << true;
    // The part before the last slash is a real folder, so the program moves there, but no file
    // name is left to start.
    QTest::newRow("folder path ending in /") << "EMU/"
                                             << "EMU" << false;
    // Without a slash there is no folder to move to, so the executer inherits the folder the
    // program stands in.
    QTest::newRow("bare name on the search path") << "recorder"
                                                  << "START" << true;
    // Found from where the program stands, before the folder changes.
    QTest::newRow("relative path") << "../emu folder/recorder"
                                   << "EMU" << true;
}

void RunSelectedRomTest::makesTheExecuterFolderCurrent() {
    QFETCH(QString, executer);
    QFETCH(QString, current);
    QFETCH(bool, starts);
    Fixture f;
    // Puts the recorder's folder on the search path so that the bare name can be found. The other
    // rows do not depend on it.
    const test::SearchPathFirst searchPath(f.emu);
    const QString expected = current == QLatin1String("EMU") ? f.emu : f.start;
    f.setExecuter(QString(executer).replace(QStringLiteral("EMU"), f.emu), QStringLiteral("-a"));

    f.clickRun();
    // This is the test program's own directory, moved by the click itself; the executer's record
    // further down must show the same folder.
    QCOMPARE(QDir::currentPath(), expected);
    // The folder row ends here: it has moved but must have left no record.
    if (!starts)
        return f.expectOnlyTheNextRun();
    QTRY_COMPARE(Runs(f.records).size(), 1);
    QCOMPARE(Runs(f.records).first().directory, expected);
    QCOMPARE(Runs(f.records).first().arguments,
             (QStringList{"-a", f.romPath(QStringLiteral("game.smc"))}));
}

// The moves column shows how far a failed run gets: the folder changes whenever the executer's
// folder exists, even if the run then fails or has no ROM.
void RunSelectedRomTest::startsNothingAndSaysWhy_data() {
    QTest::addColumn<QString>("executer"); // "EMU" and "SANDBOX" stand for their folders
    QTest::addColumn<QString>("parameters");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("moves");      // whether the current directory becomes the executer's
    QTest::addColumn<QString>("message"); // "" for none

    // %1 is filled with the executer's path. For a sandbox at /s the missing-folder row gives:
    // Error when running '/s/gone/recorder' in /s/gone Error code = 2(No such file or directory).
    const QString running = QStringLiteral("Error when running '%1'");
    const QString missing = QStringLiteral(" Error code = 2(No such file or directory)");
    // Having nothing selected is not an error: no message appears, though the current directory
    // still moves.
    QTest::newRow("no selection") << "EMU/recorder"
                                  << "-a" << false << true << "";
    QTest::newRow("missing executer") << "EMU/missing"
                                      << "-a" << true << true << running + missing;
    QTest::newRow("executer that cannot be run")
        << "EMU/not executable"
        << "-a" << true << true << running + QStringLiteral(" Error code = 13(Permission denied)");
    QTest::newRow("executer in a missing folder")
        << "SANDBOX/gone/recorder"
        << "-a" << true << false << running + QStringLiteral(" in SANDBOX/gone") + missing;
    QTest::newRow("empty executer") << ""
                                    << "-a" << true << false << running + missing;
    QTest::newRow("bare name on no folder of the search path")
        << "no such recorder"
        << "-a" << true << false << running + missing;
    // The quote is found open only after the move to the executer's folder, and no error code
    // follows because no system call failed.
    QTest::newRow("open quote in the parameters")
        << "EMU/recorder"
        << "-a \"open" << true << true
        << running + QStringLiteral(": its parameters leave a quote open");
}

void RunSelectedRomTest::startsNothingAndSaysWhy() {
    QFETCH(QString, executer);
    QFETCH(QString, parameters);
    QFETCH(bool, selected);
    QFETCH(bool, moves);
    QFETCH(QString, message);
    Fixture f;
    // Opening for writing creates an empty file without an execute bit, which is what yields error
    // 13 for its row.
    QFile plain(f.emu + QStringLiteral("/not executable"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString sandbox = QFileInfo(f.start).path();
    // Takes the text by value, since replace() changes the string it is called on and the fetched
    // columns are needed again.
    const auto placed = [&](QString text) {
        return text.replace(QStringLiteral("EMU"), f.emu)
            .replace(QStringLiteral("SANDBOX"), sandbox);
    };
    f.setExecuter(placed(executer), parameters);
    if (!selected)
        f.unselect();

    f.clickRun();
    QCOMPARE(QDir::currentPath(), moves ? f.emu : f.start);
    if (message.isEmpty()) {
        QVERIFY(f.prompter.shown.isEmpty());
    } else {
        QCOMPARE(f.prompter.shown.size(), 1);
        QCOMPARE(f.prompter.shown.first().text, placed(message).arg(placed(executer)));
        QCOMPARE(f.prompter.shown.first().title, QStringLiteral("Error"));
        QCOMPARE(f.prompter.shown.first().style, MessageStyle::Critical);
    }
    f.prompter.shown.clear();
    f.expectOnlyTheNextRun();
}

// The second click comes without waiting for the first executer. Both runs have the same
// arguments, so the order of their records does not matter.
void RunSelectedRomTest::twoClicksStartTwoExecuters() {
    Fixture f;
    f.clickRun();
    f.clickRun();
    QTRY_COMPARE(Runs(f.records).size(), 2);
    for (const Run& run : Runs(f.records))
        QCOMPARE(run.arguments, (QStringList{"-a", "-e", f.romPath(QStringLiteral("game.smc"))}));
}

// A folder and a ROM whose names are not UTF-8, and parameters that are not either (as the
// settings file may hold them): the executer gets the very bytes.
void RunSelectedRomTest::bytesReachTheExecuterAsTheyAre() {
    Fixture f;
    // A lone E9 byte is not valid UTF-8. The path is kept in a std::string and the folder made
    // with mkdir(), so no conversion touches the bytes.
    const std::string folder = test::NativePath(QFileInfo(f.start).path()) + "/r\xE9";
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    test::WriteRomAt(folder + "/gam\xE9 \xFF.smc", {});
    QCOMPARE(test::WindowDriver(*f.window).folders()->setPath(folder), 0);
    QVERIFY(test::WaitForRomList(*f.window));
    // Shown in a readable form, each stray byte as its Windows-1252 character.
    QCOMPARE(test::WindowDriver(*f.window).list()->rows()->index(0, 0).data().toString(),
             QString::fromUtf8("gam\xC3\xA9 \xC3\xBF.smc"));
    f.select();
    // The quotes hold E0, a space and b together, so the parameters make two words and the ROM's
    // path is the third argument.
    test::WindowDriver(*f.window).options()->setExecuterSettings(
        {test::NativePath(f.executer), "--title=Caf\xE9 '\xE0 b'"});

    f.clickRun();
    QTRY_COMPARE(Runs(f.records).size(), 1);
    // Compares the raw argv, as the decoded arguments could hide a changed byte.
    QCOMPARE(Runs(f.records).first().argv,
             (QList<QByteArray>{QFile::encodeName(f.executer), "--title=Caf\xE9", "\xE0 b",
                                QByteArray::fromStdString(folder + "/gam\xE9 \xFF.smc")}));
    QVERIFY(f.prompter.shown.isEmpty());
}

void RunSelectedRomTest::runsAPatchedCopy_data() {
    QTest::addColumn<QString>("patchName");
    QTest::newRow("BPS") << "game.bps";
    QTest::newRow("IPS") << "game.ips";
    // The suffix must be matched whatever its case.
    QTest::newRow("UPS in capitals") << "game.UPS";
}

// With NAME.bps beside NAME.smc the executer gets a patched copy in a private temporary folder,
// which goes once the executer has ended; the row shows the patch.
void RunSelectedRomTest::runsAPatchedCopy() {
    QFETCH(QString, patchName);
    Fixture f;
    const QString temporary = f.sandbox.folder(QStringLiteral("tmp"));
    // Set before the click so that the copy lands in a folder the test can inspect, and which
    // holds nothing else.
    qputenv("TMPDIR", QFile::encodeName(temporary));
    const QString copied = f.sandbox.folder(QStringLiteral("copied")) + QStringLiteral("/rom");
    // The recorder copies its last argument here before it writes its record, so once the record
    // is seen this file is complete, even if the patched ROM has already been removed.
    qputenv("CARTOLUX_EXECUTER_COPY", QFile::encodeName(copied));
    const QByteArray rom = test::ReadAll(f.romPath(QStringLiteral("game.smc")));
    QByteArray target = rom;
    // Six bytes are exchanged for six, so the size stays the same and only the bytes from 0x300 to
    // 0x305 differ.
    target.replace(0x300, 6, "PATCHD");
    const ByteView from(reinterpret_cast<const std::uint8_t*>(rom.data()), std::size_t(rom.size()));
    const ByteView to(reinterpret_cast<const std::uint8_t*>(target.data()),
                      std::size_t(target.size()));
    std::string problem;
    const PatchBytes patch = patchName.endsWith(QLatin1String(".ips")) ? *MakeIps(from, to, problem)
                             : patchName.endsWith(QLatin1String(".UPS")) ? MakeUps(from, to)
                                                                         : MakeBps(from, to);
    test::WriteBytes(f.roms, patchName, patch);
    // The list was loaded before the patch was written, so it has to be read again before the row
    // can show it.
    f.window->menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(*f.window));
    const QModelIndex row = test::WindowDriver(*f.window).list()->rows()->index(0, 0);
    QVERIFY(row.data(Qt::ToolTipRole).toString().contains(patchName));
    f.select();

    f.clickRun();
    QTRY_COMPARE(Runs(f.records).size(), 1);
    qunsetenv("CARTOLUX_EXECUTER_COPY");
    const QString given = Runs(f.records).first().arguments.last();
    QCOMPARE(QFileInfo(given).fileName(), QStringLiteral("game.smc"));
    // The copy sits one folder below the temporary one, as in tmp/X/game.smc, and keeps the ROM's
    // file name.
    QCOMPARE(QFileInfo(QFileInfo(given).path()).path(), temporary);
    QCOMPARE(test::ReadAll(copied), target);
    // The patch goes into the copy alone; the user's ROM must keep its bytes.
    QCOMPARE(test::ReadAll(f.romPath(QStringLiteral("game.smc"))), rom);
    QVERIFY(f.prompter.shown.isEmpty());
    // Gone with the executer, folder and all.
    QTRY_VERIFY(QDir(temporary).isEmpty());
    qunsetenv("TMPDIR");
}

void RunSelectedRomTest::aRomThatIsThePatchsTargetRunsAsItIs_data() {
    QTest::addColumn<bool>("copierHeader");
    QTest::addColumn<bool>("ups");
    QTest::newRow("BPS") << false << false;
    QTest::newRow("UPS") << false << true;
    QTest::newRow("BPS of the data after a copier header") << true << false;
}

// `patch create ORIGINAL game.smc` leaves game.bps beside game.smc: the ROM is the patch's
// result already, and runs as it is.
void RunSelectedRomTest::aRomThatIsThePatchsTargetRunsAsItIs() {
    QFETCH(bool, copierHeader);
    QFETCH(bool, ups);
    Fixture f;
    const QString temporary = f.sandbox.folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    test::WriteRom(f.roms, QStringLiteral("game.smc"), {.copierHeader = copierHeader});
    const QByteArray rom = test::ReadAll(f.romPath(QStringLiteral("game.smc")));
    // The patch is made from the data without the 512 header bytes, so in the third row the file
    // as a whole does not match the patch's target and only the part after the header does.
    const QByteArray modified = rom.mid(copierHeader ? 512 : 0);
    // Works backwards: the ROM on disk is the patch's result, and the source is invented by
    // changing six bytes of it.
    QByteArray original = modified;
    original.replace(0x300, 6, "BEFORE");
    const ByteView from(reinterpret_cast<const std::uint8_t*>(original.data()),
                        std::size_t(original.size()));
    const ByteView to(reinterpret_cast<const std::uint8_t*>(modified.data()),
                      std::size_t(modified.size()));
    // The UPS patch is stored under the .bps name as well, so its row passes only if the format is
    // told from the content.
    test::WriteBytes(f.roms, QStringLiteral("game.bps"),
                     ups ? MakeUps(from, to) : MakeBps(from, to));
    f.window->menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(*f.window));
    f.select();

    f.clickRun();
    QTRY_COMPARE(Runs(f.records).size(), 1);
    QCOMPARE(Runs(f.records).first().arguments.last(), f.romPath(QStringLiteral("game.smc")));
    QVERIFY(f.prompter.shown.isEmpty());
    // Checked at once and not polled, since running the ROM itself calls for no temporary copy.
    QVERIFY(QDir(temporary).isEmpty());
    qunsetenv("TMPDIR");
}

void RunSelectedRomTest::aPatchOfAnotherRomAsksFirst_data() {
    QTest::addColumn<bool>("runWithout");
    QTest::newRow("run without the patch") << true;
    QTest::newRow("cancelled") << false;
}

// Neither the patch's source nor its target: the user may still run the ROM as it is.
void RunSelectedRomTest::aPatchOfAnotherRomAsksFirst() {
    QFETCH(bool, runWithout);
    Fixture f;
    const QString temporary = f.sandbox.folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    // Source and target are 100 bytes of 1 and 100 bytes of 2, so game.smc matches neither. The
    // list is not refreshed after the patch is written: the run has to find it by itself.
    const PatchBytes other = MakeBps(PatchBytes(100, 1), PatchBytes(100, 2));
    test::WriteBytes(f.roms, QStringLiteral("game.bps"), other);
    // The question is asked during the click, so the answer must be ready beforehand.
    f.prompter.answers = {runWithout ? MessageAnswer::Ok : MessageAnswer::Cancel};
    f.clickRun();
    QCOMPARE(f.prompter.shown.size(), 1);
    const test::ScriptedPrompter::Shown& asked = f.prompter.shown.first();
    QCOMPARE(asked.style, MessageStyle::Question);
    QVERIFY(asked.text.contains(QStringLiteral("not the source of")));
    QVERIFY(asked.text.contains(f.romPath(QStringLiteral("game.bps"))));
    QVERIFY(asked.text.contains(QStringLiteral("Run the ROM without the patch?")));
    if (runWithout) {
        QTRY_COMPARE(Runs(f.records).size(), 1);
        QCOMPARE(Runs(f.records).first().arguments.last(), f.romPath(QStringLiteral("game.smc")));
    } else {
        // An absent run leaves nothing to poll for, so a fixed time is given for one to appear.
        QTest::qWait(200);
        QVERIFY(Runs(f.records).isEmpty());
    }
    QCOMPARE(f.prompter.shown.size(), 1);
    QVERIFY(QDir(temporary).isEmpty());
    qunsetenv("TMPDIR");
}

void RunSelectedRomTest::aDamagedPatchStartsNothing() {
    Fixture f;
    const QString temporary = f.sandbox.folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    PatchBytes damaged = MakeBps(PatchBytes(100, 1), PatchBytes(100, 2));
    // Byte 6 lies behind the four-byte BPS1 mark, so the file is still recognised as BPS, while
    // the flipped bit no longer fits the checksum at its end.
    damaged[6] ^= 1;
    test::WriteBytes(f.roms, QStringLiteral("game.bps"), damaged);
    f.clickRun();
    QCOMPARE(f.prompter.shown.size(), 1);
    // A critical message and not a question: unlike a patch of another ROM, a damaged one offers
    // no run without it.
    QCOMPARE(f.prompter.shown.first().style, MessageStyle::Critical);
    QVERIFY(f.prompter.shown.first().text.contains(QStringLiteral("own CRC32")));
    QVERIFY(f.prompter.shown.first().text.contains(f.romPath(QStringLiteral("game.bps"))));
    QTest::qWait(200);
    QVERIFY(Runs(f.records).isEmpty());
    QVERIFY(QDir(temporary).isEmpty());
    qunsetenv("TMPDIR");
}

// The copy of a large ROM, as on a slow share, is written while the window's timers run; the
// executer gets it once it is whole.
void RunSelectedRomTest::thePatchedCopyIsWrittenOffTheWindowsThread() {
    Fixture f;
    const QString temporary = f.sandbox.folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(temporary));
    // 64 << 20 is 67,108,864 bytes, enough to make the writing take a noticeable time.
    PatchBytes rom(std::size_t{64} << 20);
    // i * 7 alone would repeat every 256 bytes; adding i >> 12 shifts the pattern in each
    // 4096-byte block. Byte 0 is 0, and byte 4096 is 28672 + 1, which is 1 in eight bits.
    for (std::size_t i = 0; i < rom.size(); ++i)
        rom[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    PatchBytes target = rom;
    std::fill_n(target.begin() + 0x300, 6, std::uint8_t{0x5A});
    test::WriteBytes(f.roms, QStringLiteral("game.smc"), rom);
    test::WriteBytes(f.roms, QStringLiteral("game.ups"), MakeUps(rom, target));
    f.window->menuAction(&MainWindow::Refresh)->trigger();
    QVERIFY(test::WaitForRomList(*f.window));
    f.select();

    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    // The timer can fire only when the window's thread handles events, so its ticks measure
    // whether that thread stays free.
    tick.start(1);
    f.window->findChild<QAction*>(QStringLiteral("Toolbar1_run"))->trigger();
    // Read as soon as trigger() returns and before any other event handling, so only ticks from
    // within the run count. Had the copying blocked the thread, this would be 0.
    const int whileRunning = ticks;
    tick.stop();
    QVERIFY(whileRunning > 0);
    QTRY_COMPARE(Runs(f.records).size(), 1);
    QCOMPARE(QFileInfo(QFileInfo(Runs(f.records).first().arguments.last()).path()).path(),
             temporary);
    QVERIFY(f.prompter.shown.isEmpty());
    QTRY_VERIFY(QDir(temporary).isEmpty());
    qunsetenv("TMPDIR");
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(RunSelectedRomTest)
#include "RunSelectedRomTest.moc"
