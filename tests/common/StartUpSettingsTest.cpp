// The start-up rule and the executer settings over a settings file of the test's own, without
// a window: a file that exists is read, a missing one gets the defaults.
#include "common/ProfileFile.h"
#include "common/Settings.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Path and command come from the same constants as the program's first values; the ROM folder is a
// made-up path that is only stored and compared.
const Settings kDefaults{{std::string(setting::kExecuterPath.firstValue),
                          std::string(setting::kExecuterCommand.firstValue)},
                         "/start/roms"};

} // namespace

// The tests call the functions with file() and notice_, both set back by init(), so no state
// passes from one test to the next.
class StartUpSettingsTest final : public QObject {
    Q_OBJECT

private slots:
    // Clearing the notice keeps a message of an earlier row from deciding a later check.
    void init() {
        notice_.clear();
        folder_.emplace();
        // The cartolux folder is not created here, so a test that needs an entry in it must make
        // the folder first, and a write has to create it.
        file_ = folder_->filePath(QStringLiteral("cartolux/Cartlx.ini"));
    }

    // An empty result means that nothing was restored; the defaults are then on disk, in the order
    // Path, Command, Rom.
    void missingFileGetsTheDefaultsInOrder() {
        QVERIFY(!RestoreOrWriteDefaults(file(), kDefaults, notice_));
        QCOMPARE(notice_, std::string());
        // The second call passes empty defaults, so getting kDefaults back shows that the values
        // came from the file.
        QCOMPARE(test::Contents(file_),
                 QByteArray("[General]\nPath=Zsnes.exe\nCommand=-a -e\nRom=/start/roms\n"));
        // From now on the file exists, and the next start restores what was written.
        QCOMPARE(RestoreOrWriteDefaults(file(), {}, notice_), kDefaults);
    }

    // An existing file wins over the defaults even where it lacks keys: these come back empty and
    // are not filled in from kDefaults.
    void existingFileIsOnlyRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("rom");
        QTest::newRow("all three") << QByteArray("[General]\nPath=/usr/games/emu\nCommand=-f\n"
                                                 "Rom=/home/u/roms\n")
                                   << "/usr/games/emu"
                                   << "-f"
                                   << "/home/u/roms";
        QTest::newRow("a key missing gives empty text")
            << QByteArray("[General]\r\nRom=/r\r\nPath=emu\r\n") << "emu"
            << ""
            << "/r";
        QTest::newRow("empty file") << QByteArray() << ""
                                    << ""
                                    << "";
        // The length is given because the text contains NULs: 4 + 2 + 2 + 8 + 1 = 17 bytes, up to
        // and including \xFF but not the line break. The literal is split after \x7F because the E
        // would otherwise be read as another hex digit.
        QTest::newRow("not a settings file at all") << QByteArray("\x7F"
                                                                  "ELF\x01\x02\0\0garbage=\xFF\n",
                                                                  17)
                                                    << ""
                                                    << ""
                                                    << "";
    }
    void existingFileIsOnlyRead() {
        QFETCH(QByteArray, text);
        QFETCH(QString, path);
        QFETCH(QString, command);
        QFETCH(QString, rom);
        QVERIFY(QDir().mkpath(QFileInfo(file_).path()));
        test::WriteFile(file_, text);

        // kDefaults differs from the expected values in each row, so a default that slipped in
        // would fail a comparison.
        const std::optional<Settings> stored = RestoreOrWriteDefaults(file(), kDefaults, notice_);
        QVERIFY(stored);
        QCOMPARE(QString::fromStdString(stored->executer.path), path);
        QCOMPARE(QString::fromStdString(stored->executer.command), command);
        QCOMPARE(QString::fromStdString(stored->romFolder), rom);
        // Also guards against a restore that completes or reformats the file.
        QCOMPARE(test::Contents(file_), text);
    }

    // A folder, a FIFO or an oversized file in the file's place cannot be read; it is left as
    // it is and start-up goes on with the defaults all the same.
    void unreadableFileIsLeftAsItIs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("folder") << "folder" << EISDIR;
        QTest::newRow("FIFO") << "fifo" << EINVAL;
        QTest::newRow("larger than 1 MiB") << "large" << EFBIG;
    }
    // The result is as empty as for a missing file; only the notice, which names the file and the
    // error, tells the two cases apart.
    void unreadableFileIsLeftAsItIs() {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QVERIFY(QDir().mkpath(QFileInfo(file_).path()));
        // One byte more than 1 MiB, all semicolons, so it is the size that makes it unreadable.
        const QByteArray large(1024 * 1024 + 1, ';');
        if (kind == "folder")
            QVERIFY(QDir().mkpath(file_));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file_).constData(), 0600), 0);
        else
            test::WriteFile(file_, large);
        QVERIFY(!RestoreOrWriteDefaults(file(), kDefaults, notice_));
        QCOMPARE(notice_, UnreadableSettingsNotice(file(), error));
        const QFileInfo after(file_);
        // A FIFO is neither a folder nor a regular file, so both checks expect false for it.
        QCOMPARE(after.isDir(), kind == "folder");
        QCOMPARE(after.isFile(), kind == "large");
        if (kind == "large")
            QCOMPARE(test::Contents(file_), large);
    }

    // Writes to a missing file, so the section is created with just these two keys and no Rom
    // line.
    void executerSettingsRoundTrip() {
        const ExecuterSettings executer{"/usr/games/mednafen", "-force_module snes"};
        QCOMPARE(WriteExecuterSettings(file(), executer), 0);
        QCOMPARE(ReadExecuterSettings(file()), executer);
        QCOMPARE(test::Contents(file_),
                 QByteArray("[General]\nPath=/usr/games/mednafen\nCommand=-force_module snes\n"));
    }

    // A refused path keeps its old value and still lets the parameters through.
    void refusedPathStillWritesTheCommand() {
        QCOMPARE(WriteExecuterSettings(file(), {"old", "-a"}), 0);
        // The line break makes the path invalid. The error is still returned, although the command
        // after it is stored.
        QCOMPARE(WriteExecuterSettings(file(), {"two\nlines", "-b"}), EINVAL);
        QCOMPARE(ReadExecuterSettings(file()), (ExecuterSettings{"old", "-b"}));
    }

    // No error is reported here: a missing file looks the same as one with both values empty.
    void missingFileReadsAsEmpty() { QCOMPARE(ReadExecuterSettings(file()), ExecuterSettings{}); }

private:
    // Converts on each call, so it follows the path that init() last set.
    std::string file() const { return test::NativePath(file_); }

    std::optional<QTemporaryDir> folder_;
    QString file_;
    // Filled by RestoreOrWriteDefaults, and expected to stay empty when the defaults could be
    // written.
    std::string notice_;
};

// Runs without a GUI application, so the start-up rule can be tested where there is no display.
QTEST_GUILESS_MAIN(StartUpSettingsTest)
#include "StartUpSettingsTest.moc"
