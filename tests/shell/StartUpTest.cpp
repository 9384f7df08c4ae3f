// Start-up and shutdown of the real main window: the settings file, the folder it opens, and
// the one write of the folder on every way out.
#include "browser/RomListLoader.h"
#include "browser/RomListModel.h"
#include "browser/RomListView.h"
#include "common/FolderOpenError.h"
#include "common/ProfileFile.h"
#include "common/StartFolder.h"
#include "common/Subfolders.h"
#include "dialogs/OptionsDialog.h"
#include "dialogs/RomInfoDialog.h"
#include "library/RomFileList.h"
#include "shell/FolderTree.h"
#include "shell/FolderTreeModel.h"
#include "shell/MainWindow.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/HungMount.h"
#include "support/RomListLoad.h"
#include "support/Sandbox.h"
#include "support/ScriptedPrompter.h"
#include "support/WindowDriver.h"
#include "widgets/QtText.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

// Reads the value back from the file on disk, so a check sees what a later start would read and
// not what the window holds. The result is decoded as UTF-8, so a value with other bytes must be
// compared through ReadSetting directly, as folderNamesKeepTheirBytes does.
QString Setting(const QString& file, const char* key) {
    return QString::fromStdString(ReadSetting(file.toStdString(), "General", key));
}

// Callers expect one list row for each name, so the names given for one folder must differ; a
// repeated name would be written to the same file.
void PutRoms(const QString& folder, const QStringList& names) {
    for (const QString& name : names)
        test::WriteRom(folder, name, {});
}

// Catches what this process writes on standard error while it lives.
class StandardErrorCapture {
public:
    // The duplicate has to be taken before dup2 replaces descriptor 2, or there would be nothing
    // to go back to. The flush sends text buffered earlier to the real standard error, so it does
    // not count as caught.
    StandardErrorCapture()
        : saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        // On failure QVERIFY returns from the constructor ahead of the dup2; standard error then
        // stays where it was, and restore() only puts the same target back.
        QVERIFY(file_.open());
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    // A failing check returns early from a test, so the destructor puts standard error back;
    // otherwise the output of later tests would vanish into the temporary file.
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Ends the capture and returns what was caught. A second call gives the same text, since
    // restore() then does nothing.
    QByteArray text() {
        restore();
        // The file and descriptor 2 shared one offset, which the writes left at the end of the
        // text; without the seek readAll() would find nothing.
        file_.seek(0);
        return file_.readAll();
    }

private:
    // May run twice, from text() and again from the destructor; the -1 in saved_ makes the second
    // run do nothing. The flush must come before the dup2, so that text still buffered reaches the
    // file and not the restored standard error.
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    // Removed from disk when destroyed, which happens after the destructor's body has pointed
    // descriptor 2 away from it.
    QTemporaryFile file_;
    // Duplicate of the original standard error, owned by this object, or -1 once it has been put
    // back and closed.
    int saved_;
};

} // namespace

// Each test builds its own Sandbox, prepares the settings file there, then creates the prompter
// and the window and calls Form1_Load() itself. The order of declaration matters: the window is
// destroyed first, while the prompter and the sandbox still exist. The list loads after
// Form1_Load() has returned, so row counts need WaitForRomList() first; folder path and option
// fields can be checked at once.
class StartUpTest final : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesTheDefaults();
    void secondStartRestoresTheSettings();
    void restoringTheFolderLoadsItOnce();
    void missingKeyEmptiesItsField();
    // Qt Test runs a slot named like a test plus "_data" before that test and then calls the test
    // once for each row, so the two names must stay in step.
    void goneFolderOpensItsNearestParent_data();
    void goneFolderOpensItsNearestParent();
    void garbledSettingsFileStillStarts_data();
    void garbledSettingsFileStillStarts();
    void unreadableSettingsFileStartsWithTheDefaults_data();
    void unreadableSettingsFileStartsWithTheDefaults();
    void byteOrderMarkedSettingsRestore();
    void folderNamesKeepTheirBytes_data();
    void folderNamesKeepTheirBytes();
    void storedFolderOnAHungMountStillStarts();
    void shutdownStoresTheFolderOnce_data();
    void shutdownStoresTheFolderOnce();
    void givenFolderOpensAndTheStoredOneStays_data();
    void givenFolderOpensAndTheStoredOneStays();
};

void StartUpTest::firstStartWritesTheDefaults() {
    test::Sandbox sandbox;
    const QString start = sandbox.folder(QStringLiteral("first start"));
    PutRoms(start, {QStringLiteral("a.smc"), QStringLiteral("b.sfc")});
    sandbox.enter(start);
    // Makes sure that the sandbox brings no settings file; with one, this test would check
    // restoring and not the defaults.
    QVERIFY(!QFile::exists(sandbox.settingsFile()));

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QVERIFY(test::WaitForRomList(window));

    // The window is still open here, so start-up itself wrote these values, not a shutdown. With
    // no stored folder, Rom becomes the folder the program was started in.
    QCOMPARE(Setting(sandbox.settingsFile(), "Path"), QStringLiteral("Zsnes.exe"));
    QCOMPARE(Setting(sandbox.settingsFile(), "Command"), QStringLiteral("-a -e"));
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), start);
    QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(start));
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text1()->text(),
             QStringLiteral("Zsnes.exe"));
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text2()->text(),
             QStringLiteral("-a -e"));
    QCOMPARE(test::WindowDriver(window).list()->rows()->rowCount(), 2);
    QVERIFY(prompter.shown.isEmpty());
    QVERIFY(test::WindowDriver(window).options()->isHidden());

    // The header editor's licensee list is filled once, in position order.
    QVERIFY(test::WindowDriver(window).romInfo()->isHidden());
    // Positions run from 0 to 154; a list filled twice would count 310. The first, a middle and
    // the last entry pin the order, because an entry dropped or added in between would shift the
    // later ones. The blank at the end of entry 40 belongs to its text.
    QCOMPARE(test::RomInfoControls(test::WindowDriver(window).romInfo()).Combo1()->count(), 155);
    QCOMPARE(test::RomInfoControls(test::WindowDriver(window).romInfo()).Combo1()->itemText(0),
             QStringLiteral("No License"));
    QCOMPARE(test::RomInfoControls(test::WindowDriver(window).romInfo()).Combo1()->itemText(40),
             QStringLiteral("System "));
    QCOMPARE(test::RomInfoControls(test::WindowDriver(window).romInfo()).Combo1()->itemText(154),
             QStringLiteral("Hudson Soft"));
}

// The first window lives in a block of its own, so it is gone before the second one starts and
// only the settings file can carry anything over.
void StartUpTest::secondStartRestoresTheSettings() {
    test::Sandbox sandbox;
    const QString start = sandbox.folder(QStringLiteral("start"));
    const QString stored = sandbox.folder(QStringLiteral("roms/snes"));
    PutRoms(stored,
            {QStringLiteral("one.smc"), QStringLiteral("two.smc"), QStringLiteral("three.fig")});
    sandbox.enter(start);
    {
        test::ScriptedPrompter prompter;
        MainWindow first(prompter);
        first.Form1_Load();
        test::OptionsControls(test::WindowDriver(first).options())
            .Text1()
            ->setText(QStringLiteral("/usr/games/emu"));
        QCOMPARE(
            WriteSetting(sandbox.settingsFile().toStdString(), "General", "Path", "/usr/games/emu"),
            0);
        // The first window's Command field still shows "-a -e" while the file now says
        // "--fullscreen  ". Closing must therefore store Rom alone: if it wrote the fields back as
        // well, the second window would show the old command.
        QCOMPARE(WriteSetting(sandbox.settingsFile().toStdString(), "General", "Command",
                              "--fullscreen  "),
                 0);
        // setPath() gives 0 on success. The load it starts is not waited for, so the window is
        // closed while that load may still be running.
        QCOMPARE(test::WindowDriver(first).folders()->setPath(test::NativePath(stored)), 0);
        first.close();
    }

    test::ScriptedPrompter prompter;
    MainWindow second(prompter);
    second.Form1_Load();
    QVERIFY(test::WaitForRomList(second));
    QCOMPARE(test::WindowDriver(second).folders()->path(), test::NativePath(stored));
    QCOMPARE(test::OptionsControls(test::WindowDriver(second).options()).Text1()->text(),
             QStringLiteral("/usr/games/emu"));
    // Trailing blanks come back as they were written.
    QCOMPARE(test::OptionsControls(test::WindowDriver(second).options()).Text2()->text(),
             QStringLiteral("--fullscreen  "));
    QCOMPARE(test::WindowDriver(second).list()->rows()->rowCount(), 3);
    // RomFolder() ends in a slash, the tree's path() does not; compare each in its own form.
    QCOMPARE(QString::fromStdString(second.RomFolder()), stored + QLatin1Char('/'));
}

void StartUpTest::restoringTheFolderLoadsItOnce() {
    // Pointing the drive list and the tree at the stored folder leaves the loading to the last
    // step, so the folder is read and loaded once.
    test::Sandbox sandbox;
    const QString stored = sandbox.folder(QStringLiteral("stored"));
    PutRoms(stored, {QStringLiteral("game.smc")});
    test::WriteFile(sandbox.settingsFile(),
                    "[General]\nPath=x\nCommand=y\nRom=" + stored.toUtf8() + "\n");
    // Starting in a third folder forces start-up to move to the stored one, so loading the working
    // folder on the way would raise the counts below.
    sandbox.enter(sandbox.folder(QStringLiteral("elsewhere")));

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    // Both spies must be connected before Form1_Load(), or a load started early in it would go
    // uncounted. One watches the list's rows being replaced, the other the window's report that a
    // load has ended.
    QSignalSpy loads(test::WindowDriver(window).list()->rows(), &QAbstractItemModel::modelReset);
    QSignalSpy finished(&window, &MainWindow::loadFinished);
    window.Form1_Load();
    QVERIFY(test::WaitForRomList(window));
    QCOMPARE(loads.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(test::WindowDriver(window).list()->rows()->rowCount(), 1);
}

// A stored folder on a hung mount: the window comes up at it all the same with its load
// waiting, Escape ends the wait, and closing stores the folder as it was.
void StartUpTest::storedFolderOnAHungMountStillStarts() {
    // The folder and its file are written before the mount hangs. The hang is simulated: the
    // functions that look at folders are replaced by ones that first call wait with the path and
    // then do the usual work.
    test::Sandbox sandbox;
    const QString mount = sandbox.folder(QStringLiteral("mount"));
    const QString stored = sandbox.folder(QStringLiteral("mount/roms"));
    PutRoms(stored, {QStringLiteral("game.smc")});
    test::WriteFile(sandbox.settingsFile(),
                    "[General]\nPath=p\nCommand=c\nRom=" + stored.toUtf8() + "\n");
    const test::HungMount hung(test::NativePath(mount));
    // The lambdas below hold copies of this, so a call still blocked in one of them does not
    // depend on a local variable of this test.
    const auto wait = hung.waiter();

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    // The replacements have to be in place before Form1_Load(), which starts the work that uses
    // them. One left out would reach the real folder without waiting, and its step would no longer
    // be tested.
    window.setStartFolderFinding([wait](const std::string& folder, const std::string& home) {
        wait(folder);
        return StartFolderFor(folder, home);
    });
    test::WindowDriver(window).folders()->setOpenCheck([wait](const std::string& path) {
        wait(path);
        return FolderOpenError(path);
    });
    test::WindowDriver(window).folders()->folders().setSubfolderReading(
        [wait](const std::string& path) {
            wait(path);
            return Subfolders(path);
        });
    // Answers true for whatever path it is asked about, but only after the wait, so the tree gets
    // no quick answer for a folder on the mount.
    test::WindowDriver(window).folders()->folders().setFolderTest([wait](const std::string& path) {
        wait(path);
        return true;
    });
    window.romListLoader().setListReading(
        [wait](const std::string& folder, bool archives, const RomFileList::FoundRom& found) {
            wait(folder);
            return ReadRomFileList(folder, archives, {}, found);
        });
    // A child widget counts as visible only while its window is shown, so the check of the
    // progress caption needs this.
    window.show();
    QElapsedTimer starting;
    starting.start();
    window.Form1_Load();
    // Form1_Load() must return without the mount having answered. The limit of 10,000 ms is
    // generous so that a slow machine does not fail; it only tells returning from hanging.
    QVERIFY(starting.elapsed() < 10000);
    QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(stored));
    // The caption may appear only once the event loop has run, so this check is repeated until it
    // holds or times out.
    QTRY_VERIFY(test::WindowDriver(window).progressCaption()->isVisible());
    QVERIFY(window.LoadingRomList());

    QTest::keyClick(&window, Qt::Key_Escape);
    // Checked at once, without running the event loop: Escape must end the load even though the
    // blocked reading has not returned.
    QVERIFY(!window.LoadingRomList());
    window.close();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), stored);
    QVERIFY(prompter.shown.isEmpty());
}

// The file has no Command line, and the field stays empty instead of taking the default "-a -e" of
// a first start. Defaults are for a start without a usable file, not for single missing keys.
void StartUpTest::missingKeyEmptiesItsField() {
    test::Sandbox sandbox;
    test::WriteFile(sandbox.settingsFile(),
                    "[General]\nPath=/opt/emu/run\nRom=" + sandbox.home().toUtf8() + "\n");
    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text1()->text(),
             QStringLiteral("/opt/emu/run"));
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text2()->text(),
             QString());
}

void StartUpTest::goneFolderOpensItsNearestParent_data() {
    QTest::addColumn<QString>("stored");   // relative to the sandbox, "" for an empty value
    QTest::addColumn<QString>("expected"); // relative to the sandbox

    // Only "roms" is created by the test. For "roms/a/b/c" the search climbs past c, b and a
    // before it finds a folder that exists.
    QTest::newRow("folder removed") << "roms/gone"
                                    << "roms";
    QTest::newRow("several levels gone") << "roms/a/b/c"
                                         << "roms";
    // An empty value has no parent to climb to, so the home folder opens.
    QTest::newRow("empty value") << ""
                                 << "home";
}

void StartUpTest::goneFolderOpensItsNearestParent() {
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    test::Sandbox sandbox;
    sandbox.folder(QStringLiteral("roms"));
    // The parent of the home folder, where the sandbox's other folders lie too; this is why "home"
    // can stand as an expected name in the rows.
    const QString base = QFileInfo(sandbox.home()).path() + QLatin1Char('/');
    // An empty row must stay empty in the file. With the base put in front it would name an
    // existing folder, which would simply open.
    const QByteArray value = stored.isEmpty() ? QByteArray() : (base + stored).toUtf8();
    test::WriteFile(sandbox.settingsFile(), "[General]\nPath=p\nCommand=c\nRom=" + value + "\n");

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(base + expected));
    QVERIFY(prompter.shown.isEmpty());
}

void StartUpTest::garbledSettingsFileStillStarts_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("path");

    QByteArray binary;
    // 37 is odd, so 256 steps in a row pass through each byte value once and 512 pass through each
    // twice, zero bytes and line ends included. The values begin 0, 37, 74, and no section header
    // is ever spelled out.
    for (int i = 0; i < 512; ++i)
        binary.append(static_cast<char>((i * 37) % 256));
    QTest::newRow("binary bytes") << binary << QString();
    // Keys ahead of any section header are not taken, and the field ends up empty, not at its
    // default, because a file does exist.
    QTest::newRow("no section") << QByteArray("Path=/bin/emu\nCommand=-x\n") << QString();
    QTest::newRow("duplicate keys, first wins")
        << QByteArray("[General]\nPath=/first\nPath=/second\n") << "/first";
    // An overlong value is cut and not dropped: of the 10,000 characters the first 254 come back.
    QTest::newRow("10,000-character line")
        << QByteArray("[General]\nPath=" + QByteArray(10000, 'x') + "\n")
        << QString(254, QLatin1Char('x'));
}

void StartUpTest::garbledSettingsFileStillStarts() {
    QFETCH(QByteArray, content);
    QFETCH(QString, path);
    test::Sandbox sandbox;
    test::WriteFile(sandbox.settingsFile(), content);

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text1()->text(), path);
    // No row stores a usable Rom value, so each of them must open the home folder, as an empty
    // value does.
    QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(sandbox.home()));
    QVERIFY(prompter.shown.isEmpty());
}

void StartUpTest::unreadableSettingsFileStartsWithTheDefaults_data() {
    // Selects how the test builds the file; reason is the text expected in brackets in the message
    // on standard error.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("FIFO") << "fifo" << QByteArray("it is no regular file");
    QTest::newRow("link to /dev/zero") << "zero" << QByteArray("it is no regular file");
    QTest::newRow("larger than 1 MiB") << "large" << QByteArray("it is larger than 1 MiB");
}

// A settings file that would hang the start or exhaust memory is left alone: the window comes
// up with the defaults, says why on standard error, and shutting down writes nothing.
void StartUpTest::unreadableSettingsFileStartsWithTheDefaults() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, reason);
    test::Sandbox sandbox;
    const QString start = sandbox.folder(QStringLiteral("start"));
    PutRoms(start, {QStringLiteral("a.smc")});
    const QString file = sandbox.settingsFile();
    // Neither mkfifo() nor QFile::link() creates missing parent folders, so the settings folder
    // has to exist first.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // 23 bytes of valid settings plus 1,048,576 semicolons make 1,048,599 bytes, just over the
    // limit. The Rom line stands at the front so that a reader which took only the beginning of
    // the file would be noticed by the folder it opens.
    const QByteArray large = "[General]\nRom=/nowhere\n" + QByteArray(1024 * 1024, ';');
    if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (kind == "zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    else
        test::WriteFile(file, large);
    sandbox.enter(start);

    // Has to start before the window exists, since the message comes during start-up. The window
    // sits in an inner block so that its closing and destruction are over when the text is taken;
    // the exact comparison then also proves that the message came once and nothing else was said.
    StandardErrorCapture standardError;
    test::ScriptedPrompter prompter;
    {
        MainWindow window(prompter);
        window.Form1_Load();
        QVERIFY(test::WaitForRomList(window));
        QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text1()->text(),
                 QStringLiteral("Zsnes.exe"));
        QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text2()->text(),
                 QStringLiteral("-a -e"));
        QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(start));
        QCOMPARE(test::WindowDriver(window).list()->rows()->rowCount(), 1);
        window.close();
    }
    const QByteArray said = standardError.text();
    QCOMPARE(said, "cartolux: settings file " + QFile::encodeName(file) + " not read (" + reason +
                       "); using the defaults and leaving the file as it is\n");
    QVERIFY(prompter.shown.isEmpty());

    const QFileInfo after(file);
    // A shutdown that put a new file in place of the old one would turn the link into a regular
    // file, which this check and the ones below would show.
    QCOMPARE(after.isSymLink(), kind == "zero");
    if (kind == "large")
        QCOMPARE(test::ReadAll(file), large);
    else
        QVERIFY(!after.isSymLink() ? !after.isFile() : after.symLinkTarget() == "/dev/zero");
    // No temporary or backup file may be left beside the settings file. QDir::System is needed
    // because Qt lists a FIFO or a link to a device only with it.
    QCOMPARE(QDir(QFileInfo(file).path())
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Cartlx.ini")});
}

void StartUpTest::byteOrderMarkedSettingsRestore() {
    test::Sandbox sandbox;
    const QString stored = sandbox.folder(QStringLiteral("stored"));
    // The mark stands directly before the section header; if it were not skipped, the header would
    // not be recognised and the fields would be empty. Likewise the carriage return must not stay
    // in a value: Command has to read "-x", without a control character behind it.
    test::WriteFile(
        sandbox.settingsFile(),
        "\xEF\xBB\xBF[General]\r\nPath=/opt/emu\r\nCommand=-x\r\nRom=" + stored.toUtf8() + "\r\n");
    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text1()->text(),
             QStringLiteral("/opt/emu"));
    QCOMPARE(test::OptionsControls(test::WindowDriver(window).options()).Text2()->text(),
             QStringLiteral("-x"));
    QCOMPARE(test::WindowDriver(window).folders()->path(), test::NativePath(stored));
    window.close();
    // The layout follows in a section of its own, in the file's line ends.
    QVERIFY(test::ReadAll(sandbox.settingsFile())
                .startsWith("\xEF\xBB\xBF[General]\r\nPath=/opt/emu\r\nCommand=-x\r\nRom=" +
                            stored.toUtf8() + "\r\n[Layout]\r\n"));
}

void StartUpTest::folderNamesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("name");    // the folder's name as the file system has it
    QTest::addColumn<QByteArray>("sibling"); // a folder beside it that it must not be taken for
    // Trimming the name would lead to the sibling, which exists, so the mistake would open a wrong
    // folder without any error.
    QTest::newRow("trailing blank") << QByteArray("trail ") << QByteArray("trail");
    // The lone byte E9 is an e with acute accent in Latin-1, and C3 A9 is the same letter in
    // UTF-8. Decoding the name and encoding it again could thus end in the sibling.
    QTest::newRow("not UTF-8") << QByteArray("Caf\xE9") << QByteArray("Caf\xC3\xA9");
}

// A folder is opened, listed, stored and restored by its own bytes: a trailing blank is never
// trimmed away, a name that is not UTF-8 never turned into another one.
void StartUpTest::folderNamesKeepTheirBytes() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, sibling);
    test::Sandbox sandbox;
    // Paths are joined as std::string and the folders made with mkdir(), because a QString cannot
    // hold the byte E9 of a name that is not UTF-8 and give it back unchanged.
    const std::string base = test::NativePath(QFileInfo(sandbox.home()).path()) + "/";
    const std::string folder = base + name.toStdString();
    const std::string twin = base + sibling.toStdString();
    QCOMPARE(::mkdir(folder.c_str(), 0755), 0);
    QCOMPARE(::mkdir(twin.c_str(), 0755), 0);
    // One ROM in the sibling against two in the folder under test: the row count alone tells which
    // of them was listed.
    test::WriteRomAt(twin + "/sibling.smc", {});
    test::WriteRomAt(folder + "/mine.smc", {});
    test::WriteRomAt(folder + "/mine too.smc", {});
    {
        test::ScriptedPrompter prompter;
        MainWindow first(prompter);
        first.Form1_Load();
        QCOMPARE(test::WindowDriver(first).folders()->setPath(folder), 0);
        QVERIFY(test::WaitForRomList(first));
        QCOMPARE(first.RomFolder(), folder + "/");
        QCOMPARE(test::WindowDriver(first).list()->rows()->rowCount(), 2);
        first.close();
    }
    // Compared as raw bytes and without Setting(), whose decoding would change a name that is not
    // UTF-8.
    QCOMPARE(ReadSetting(test::NativePath(sandbox.settingsFile()), "General", "Rom"), folder);

    test::ScriptedPrompter prompter;
    MainWindow second(prompter);
    second.Form1_Load();
    QVERIFY(test::WaitForRomList(second));
    QCOMPARE(test::WindowDriver(second).folders()->path(), folder);
    QCOMPARE(test::WindowDriver(second).list()->rows()->rowCount(), 2);
    // "mine too.smc" comes before "mine.smc", as the blank (0x20) sorts ahead of the dot (0x2E).
    QCOMPARE(test::WindowDriver(second).list()->rows()->index(0, 0).data().toString(),
             QStringLiteral("mine too.smc"));
    QVERIFY(prompter.shown.isEmpty());
}

void StartUpTest::shutdownStoresTheFolderOnce_data() {
    QTest::addColumn<int>("trigger");
    QTest::newRow("close box") << 0;
    QTest::newRow("File > Close") << 1;
    QTest::newRow("ended from outside") << 2;
}

// The window moves to a folder other than the one it opened, so finding that folder in the file
// proves that the way out under test did the writing.
void StartUpTest::shutdownStoresTheFolderOnce() {
    QFETCH(int, trigger);
    test::Sandbox sandbox;
    const QString visited = sandbox.folder(QStringLiteral("visited last"));
    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.Form1_Load();
    window.show();
    QCOMPARE(test::WindowDriver(window).folders()->setPath(test::NativePath(visited)), 0);

    if (trigger == 0)
        window.close();
    else if (trigger == 1)
        window.menuAction(&MainWindow::CloseWindow)->trigger();
    else
        window.Form1_Terminate();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), visited);

    // Whatever fires after the first trigger writes nothing more.
    QCOMPARE(test::WindowDriver(window).folders()->setPath(test::NativePath(sandbox.home())), 0);
    window.Form1_Terminate();
    window.close();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), visited);
}

void StartUpTest::givenFolderOpensAndTheStoredOneStays_data() {
    QTest::addColumn<bool>("moves");
    QTest::newRow("stays at the given folder") << false;
    QTest::newRow("moves elsewhere") << true;
}

// `cartolux FOLDER` opens the window there; the folder of the settings stays the start of later
// runs unless the user moves.
void StartUpTest::givenFolderOpensAndTheStoredOneStays() {
    QFETCH(bool, moves);
    test::Sandbox sandbox;
    const QString stored = sandbox.folder(QStringLiteral("stored"));
    const QString given = sandbox.folder(QStringLiteral("given"));
    const QString elsewhere = sandbox.folder(QStringLiteral("elsewhere"));
    // The stored folder gets no ROMs, so two rows can only come from the given one.
    PutRoms(given, {QStringLiteral("a.smc"), QStringLiteral("b.smc")});
    test::WriteFile(sandbox.settingsFile(),
                    "[General]\nPath=x\nCommand=y\nRom=" + stored.toUtf8() + "\n");

    test::ScriptedPrompter prompter;
    MainWindow window(prompter);
    // The folder passed here takes the place of the Rom value for this run only.
    window.Form1_Load(test::NativePath(given));
    QVERIFY(test::WaitForRomList(window));
    auto* tree = window.findChild<FolderTree*>(QStringLiteral("Dir1"));
    QCOMPARE(PathText(tree->path()), given);
    QCOMPARE(window.findChild<RomListView*>(QStringLiteral("ListView1"))->rows()->rowCount(), 2);

    if (moves)
        QCOMPARE(tree->setPath(test::NativePath(elsewhere)), 0);
    // Without a move, Rom must still be the stored folder although the window shows another. After
    // setPath() to a third folder, that one is stored like any folder the user went to.
    window.Form1_Terminate();
    QCOMPARE(Setting(sandbox.settingsFile(), "Rom"), moves ? elsewhere : stored);
}

// Creates a QApplication, which the widgets need, and runs the slots. The class has Q_OBJECT in a
// .cpp file, so its moc output must be included after it.
QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
