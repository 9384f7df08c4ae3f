/*
 * Checks how single settings are read from and written to an ini-style file: the bytes left on
 * disk, the value that comes back and the errno a refused write returns. init() gives each run a
 * new temporary folder and a path in it where nothing stands yet, so a test first builds the entry
 * it needs. Write() and Read() pass that path to WriteSetting and ReadSetting, while ReadBytes(),
 * ModeOf() and folder listings look at the disk directly. Tests of refused writes look at both the
 * error and what is left on disk.
 */
#include "common/ProfileFile.h"
#include "common/Settings.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace std::string_literals;

namespace {

// Copies by length, so NUL and malformed bytes survive; a QString would not carry malformed UTF-8
// unchanged.
QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// A file that cannot be opened gives the same empty array as an empty file, so an empty result
// alone does not prove that the file exists.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so nothing of a longer earlier content remains; a short write counts as
// failure.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Decodes the value as UTF-8, which replaces malformed bytes. Tests of such bytes call ReadSetting
// directly and compare byte arrays.
QString Read(const QString& file, const char* section, const char* key) {
    return QString::fromStdString(
        cartolux::ReadSetting(cartolux::test::NativePath(file), section, key));
}

// 0, or the errno of the write that failed.
int Write(std::string_view section, std::string_view key, const std::string& value,
          const QString& file) {
    // The file comes last in this helper but first in WriteSetting.
    return cartolux::WriteSetting(cartolux::test::NativePath(file), section, key, value);
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644 gives
// 0644. stat follows links, so a link reports its target's mode, and a failed stat gives 0.
unsigned ModeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

} // namespace

// The tests share only folder_ and file_, which init() renews, so they do not depend on one
// another's order.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. emplace()
    // destroys the previous QTemporaryDir, which removes that folder with its content.
    void init() {
        folder_.emplace();
        QVERIFY(folder_->isValid());
        // Only the path is set. The file does not exist until a test creates it.
        file_ = folder_->filePath("Cartlx.ini");
    }

    // The first write creates the file and its section header; the next two add their keys below
    // it, so the file lists the keys in the order they were written.
    void firstStartWritesTheThreeDefaults() {
        QCOMPARE(Write("General", "Path", "Zsnes.exe", file_), 0);
        QCOMPARE(Write("General", "Command", "-a -e", file_), 0);
        QCOMPARE(Write("General", "Rom", "/home/u/roms", file_), 0);
        QCOMPARE(ReadBytes(file_), QByteArray("[General]\nPath=Zsnes.exe\nCommand=-a -e\n"
                                              "Rom=/home/u/roms\n"));
        QCOMPARE(Read(file_, "General", "Command"), QStringLiteral("-a -e"));
    }

    // Each value goes through a write and a read. The limit on reading is 254 characters, and the
    // long rows show what counts as a character and what happens at the cut.
    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Zsnes.exe"
                               << "Zsnes.exe";
        // A plain line loses the spaces at its end on reading, as the CR LF row of
        // readFromAGarbledFile shows, so the stored form must protect them for this value to come
        // back whole.
        QTest::newRow("trailing spaces kept") << "Zsnes.exe   "
                                              << "Zsnes.exe   ";
        QTest::newRow("leading spaces kept") << "  -a"
                                             << "  -a";
        QTest::newRow("inner spaces kept") << "-a  -e"
                                           << "-a  -e";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("300 characters give the first 254")
            << QString(300, 'a') << QString(254, 'a');
        // Each of these characters takes two bytes in UTF-8, so the 254 kept are 508 bytes; a cut
        // at 254 bytes would return only 127.
        QTest::newRow("characters counted, not bytes")
            << QString(300, QChar(0x00E9)) << QString(254, QChar(0x00E9));
        // The first two-byte character is number 254 and fills bytes 254 and 255. A cut after 254
        // bytes would leave half of it.
        QTest::newRow("a character is never split")
            << QString(253, 'a') + QString(3, QChar(0x00E9)) << QString(253, 'a') + QChar(0x00E9);
        // A QString holds each of these as two UTF-16 units, so the strings are built with
        // repeated(). The expected 254 characters are 1016 bytes in UTF-8.
        QTest::newRow("four-byte characters")
            << QString::fromUtf8("\xF0\x9F\x8E\xAE").repeated(260)
            << QString::fromUtf8("\xF0\x9F\x8E\xAE").repeated(254);
        // The cut comes first, so a space at the cut is dropped like any trailing space.
        QTest::newRow("space at the cut dropped")
            << QString(253, 'a') + "  bbb" << QString(253, 'a');
        // Quotes that belong to the value must come back too, so reading may not strip a pair that
        // the caller wrote.
        QTest::newRow("enclosing quotes kept") << "\"two words\""
                                               << "\"two words\"";
        QTest::newRow("non-ASCII path") << QString::fromUtf8("/home/j\xC3\xBCrgen/ROMs (E)")
                                        << QString::fromUtf8("/home/j\xC3\xBCrgen/ROMs (E)");
        QTest::newRow("semicolon kept") << "-a; -e"
                                        << "-a; -e";
    }
    // Write must report success first; otherwise an empty result could mean a failed write rather
    // than a wrong value.
    void roundTrip() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(Write("General", "Path", value.toStdString(), file_), 0);
        QCOMPARE(Read(file_, "General", "Path"), expected);
    }

    // The second write finds the existing section and key despite their case and replaces that
    // line instead of adding one. The header keeps its old spelling, and the key takes that of the
    // latest write.
    void namesIgnoreCase() {
        QCOMPARE(Write("General", "Path", "x", file_), 0);
        QCOMPARE(Write("GENERAL", "PATH", "y", file_), 0);
        QCOMPARE(Read(file_, "general", "path"), QStringLiteral("y"));
        QCOMPARE(ReadBytes(file_), QByteArray("[General]\nPATH=y\n"));
    }

    // The content is written raw, past WriteSetting, to show what reading makes of files it did
    // not produce. Literals with a NUL inside need the s suffix, or they would end at the NUL.
    void readFromAGarbledFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("binary bytes")
            << Bytes("\x00\xff\x80\xfe\n[General]\n\x01\x02\nPath=x\n"s) << Bytes("x");
        QTest::newRow("binary value") << Bytes("[General]\nPath=\xff\x80z\n") << Bytes("\xff\x80z");
        QTest::newRow("NUL cuts the value") << Bytes("[General]\nPath=ab\0cd\n"s) << Bytes("ab");
        // A key counts only below its section header, so these lines are not found.
        QTest::newRow("no section") << Bytes("Path=x\nRom=y\n") << Bytes("");
        // The first of two equal keys wins.
        QTest::newRow("duplicate keys") << Bytes("[General]\nPath=a\nPath=b\n") << Bytes("a");
        // An overlong line must not swallow or shift the lines after it: Path is still found below
        // it.
        QTest::newRow("10,000-character line")
            << Bytes("[General]\n" + std::string(10000, 'z') + "\nPath=x\n") << Bytes("x");
        QTest::newRow("10,000-character value")
            << Bytes("[General]\nPath=" + std::string(10000, 'z') + "\n")
            << Bytes(std::string(254, 'z'));
        // Malformed bytes count one character each, so they cannot stretch the cut.
        QTest::newRow("10,000 stray continuation bytes")
            << Bytes("[General]\nPath=" + std::string(10000, '\x80') + "\n")
            << Bytes(std::string(254, '\x80'));
        QTest::newRow("key line without equals") << Bytes("[General]\nPath\n") << Bytes("");
        QTest::newRow("trailing spaces before CR LF")
            << Bytes("[General]\r\nPath=x   \r\n") << Bytes("x");
        QTest::newRow("missing key") << Bytes("[General]\nRom=/r\n") << Bytes("");
        QTest::newRow("empty file") << Bytes("") << Bytes("");
    }
    // Compares bytes rather than QString, since decoding would turn different malformed bytes into
    // the same replacement character.
    void readFromAGarbledFile() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expected);
        QVERIFY(WriteBytes(file_, content));
        QCOMPARE(Bytes(cartolux::ReadSetting(cartolux::test::NativePath(file_), "General", "Path")),
                 expected);
    }

    // A missing file and a folder in the file's place both read as an empty value, so a caller
    // cannot tell them from an empty setting by the value alone.
    void readWithoutAFile() {
        QCOMPARE(Read(file_, "General", "Path"), QString());
        QCOMPARE(Read(folder_->path(), "General", "Path"), QString());
    }

    // Written as they are, these characters would change the structure of the file: "x\nRom=/etc"
    // as the value of Path would add a second line that sets Rom.
    void lineBreakOrNulRefused_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("LF in value") << Bytes("General") << Bytes("Path") << Bytes("x\nRom=/etc");
        QTest::newRow("CR in value") << Bytes("General") << Bytes("Path") << Bytes("x\rRom=/etc");
        QTest::newRow("NUL in value") << Bytes("General") << Bytes("Path") << Bytes("x\0y"s);
        QTest::newRow("LF in key") << Bytes("General") << Bytes("Path\nRom") << Bytes("x");
        QTest::newRow("NUL in key") << Bytes("General") << Bytes("Pa\0th"s) << Bytes("x");
        QTest::newRow("CR in section") << Bytes("General]\r[X") << Bytes("Path") << Bytes("x");
        QTest::newRow("LF in section") << Bytes("Gen\neral") << Bytes("Path") << Bytes("x");
    }
    // A refusal must come before the file is touched. The old content uses CR LF, so even a
    // rewrite that only changed line ends would show.
    void lineBreakOrNulRefused() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        const QByteArray before("[General]\r\nPath=old\r\n");
        QVERIFY(WriteBytes(file_, before));
        QCOMPARE(cartolux::WriteSetting(cartolux::test::NativePath(file_), section.toStdString(),
                                        key.toStdString(), value.toStdString()),
                 EINVAL);
        QCOMPARE(ReadBytes(file_), before);
        QCOMPARE(Read(file_, "General", "Path"), QStringLiteral("old"));
        QCOMPARE(Read(file_, "General", "Rom"), QString());
    }

    // The names and value have to be checked before folders are made. A valid write to such a path
    // creates the missing folder, as missingFoldersCreated shows.
    void refusalCreatesNothing() {
        const QString file = folder_->filePath("new/Cartlx.ini");
        QCOMPARE(Write("General", "Path", "x\ny", file), EINVAL);
        QVERIFY(!QFileInfo::exists(folder_->filePath("new")));
    }

    // The file mixes LF and CR LF, holds a malformed byte and lacks a final line end. Replacing
    // Path keeps the CR LF of that line, and adding Command first ends the Rom line, so the two do
    // not run together.
    void otherLinesKeptByteForByte() {
        const QByteArray before("; Cartolux settings\r\n"
                                "[Other]\r\n"
                                "  Key = \"quoted\"  \r\n"
                                "\r\n"
                                "[General]\n"
                                "Path=old\r\n"
                                "junk line\xff\r\n"
                                "Rom=/roms");
        QVERIFY(WriteBytes(file_, before));
        QCOMPARE(Write("General", "Path", "new", file_), 0);
        QCOMPARE(Write("General", "Command", "-a", file_), 0);
        QCOMPARE(ReadBytes(file_), QByteArray("; Cartolux settings\r\n"
                                              "[Other]\r\n"
                                              "  Key = \"quoted\"  \r\n"
                                              "\r\n"
                                              "[General]\n"
                                              "Path=new\r\n"
                                              "junk line\xff\r\n"
                                              "Rom=/roms\r\n"
                                              "Command=-a\r\n"));
    }

    // Two levels are missing here, and both must come out as 0700, not just the innermost one.
    void missingFoldersCreated() {
        const QString folder = folder_->filePath("config/cartolux");
        const QString file = folder + "/Cartlx.ini";
        QCOMPARE(Write(cartolux::setting::kRomFolder.section, cartolux::setting::kRomFolder.name,
                       "/r", file),
                 0);
        QCOMPARE(ReadBytes(file), QByteArray("[General]\nRom=/r\n"));
        QCOMPARE(ModeOf(folder), 0700u);
        QCOMPARE(ModeOf(folder_->filePath("config")), 0700u);
    }

    void noTemporaryLeftBehind() {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Write("General", "Path", std::to_string(i), file_), 0);
        // QDir leaves out names that begin with a dot unless Hidden is given, so a hidden
        // temporary would otherwise go unnoticed.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Cartlx.ini"});
    }

    // Entries that must not be read whole: reading would wait for a writer, never end, or
    // fill memory. Each reads as unreadable and is never replaced.
    void unreadableEntryLeftAsItIs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("FIFO") << "fifo" << EINVAL;
        // The link itself is harmless to inspect; it is the device behind it that decides the
        // error.
        QTest::newRow("link to /dev/zero") << "zero" << EINVAL;
        QTest::newRow("1 MiB and one byte") << "large" << EFBIG;
        QTest::newRow("folder") << "folder" << EISDIR;
    }
    void unreadableEntryLeftAsItIs() {
        QFETCH(QString, kind);
        QFETCH(int, error);
        // 17 bytes of valid settings and 1,048,576 semicolons make 1,048,593 bytes. Path stands at
        // the very start, so an empty result shows that an oversized file is not read in part.
        const QByteArray large = "[General]\nPath=x\n" + QByteArray(1024 * 1024, ';');
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file_).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", file_));
        else if (kind == "large")
            QVERIFY(WriteBytes(file_, large));
        else
            QVERIFY(QDir(folder_->path()).mkdir("Cartlx.ini"));
        const QFileInfo before(file_);

        int found = 0;
        QCOMPARE(cartolux::SettingsFileStateOf(cartolux::test::NativePath(file_), found),
                 cartolux::SettingsFileState::Unreadable);
        QCOMPARE(found, error);
        QCOMPARE(Read(file_, "General", "Path"), QString());
        // The write returns the same errno as the state check, so a file that cannot be read is
        // not replaced by one holding only the new key.
        QCOMPARE(Write("General", "Rom", "/roms", file_), error);
        const QFileInfo after(file_);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isFile(), before.isFile());
        QCOMPARE(after.size(), before.size());
        // Only this kind can be compared by content: opening the FIFO would wait for a writer, and
        // /dev/zero has no end.
        if (kind == "large")
            QCOMPARE(ReadBytes(file_), large);
        // System is needed to list a FIFO or a link to a device, which QDir otherwise leaves out.
        QCOMPARE(
            QDir(folder_->path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Cartlx.ini"});
    }

    // The 17 bytes of the head are taken off the padding, so the size is the limit itself, which
    // must still be accepted.
    void fileOfExactlyTheLimitIsRead() {
        const QByteArray head = "[General]\nPath=x\n";
        QVERIFY(WriteBytes(
            file_, head + QByteArray(int(cartolux::kSettingsFileLimit) - int(head.size()), ';')));
        QCOMPARE(Read(file_, "General", "Path"), QStringLiteral("x"));
        int error = 0;
        QCOMPARE(cartolux::SettingsFileStateOf(cartolux::test::NativePath(file_), error),
                 cartolux::SettingsFileState::Readable);
        QCOMPARE(cartolux::SettingsFileStateOf(
                     cartolux::test::NativePath(folder_->filePath("none")), error),
                 cartolux::SettingsFileState::Missing);
        // A missing file has its own state but still sets the error, here to ENOENT.
        QCOMPARE(error, ENOENT);
    }

    // A byte-order mark, as some editors write one, hides neither the section nor its keys.
    void byteOrderMarkSkippedAndKept() {
        // The mark stands before the bracket, so a reader that took it as text would not see a
        // section header on this line. The write changes the Rom line alone.
        QVERIFY(WriteBytes(file_, "\xEF\xBB\xBF[General]\r\nPath=p\r\nCommand=c\r\nRom=/r\r\n"));
        QCOMPARE(Read(file_, "General", "Path"), QStringLiteral("p"));
        QCOMPARE(Write("General", "Rom", "/other", file_), 0);
        QCOMPARE(ReadBytes(file_),
                 QByteArray("\xEF\xBB\xBF[General]\r\nPath=p\r\nCommand=c\r\nRom=/other\r\n"));
    }

    // The folder is empty and so could be removed, yet the write must refuse it and leave no
    // temporary beside it.
    void folderInTheFilesPlaceRefused() {
        QVERIFY(QDir(folder_->path()).mkdir("Cartlx.ini"));
        QCOMPARE(Write("General", "Path", "x", file_), EISDIR);
        QVERIFY(QFileInfo(file_).isDir());
        QCOMPARE(
            QDir(folder_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"Cartlx.ini"});
    }

    void failedWriteKeepsTheOldFileAndLeavesNoTemporary() {
        const QByteArray before("[General]\nPath=old\n");
        QVERIFY(WriteBytes(file_, before));
        {
            // Root may write anywhere, so a file-size limit is what makes the write fail.
            const cartolux::test::FileSizeLimit limit(1024);
            // The value alone is larger than the 1024 bytes allowed, so the write fails partway.
            // This also shows that WriteSetting stores long values in full: cut to 254 characters,
            // the text would have fitted.
            QCOMPARE(Write("General", "Path", std::string(4000, 'x'), file_), EFBIG);
        }
        QCOMPARE(ReadBytes(file_), before);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Cartlx.ini"});
    }

    // The parent exists but is a regular file, so no folder can be made there, and the file must
    // not be replaced to make room for one.
    void fileThroughAFileFails() {
        QVERIFY(WriteBytes(folder_->filePath("plain"), "x"));
        QCOMPARE(Write("General", "Path", "x", folder_->filePath("plain/Cartlx.ini")), ENOTDIR);
        QCOMPARE(ReadBytes(folder_->filePath("plain")), QByteArray("x"));
    }

    // A write that puts a new file in the old one's place has to carry the mode over, or the file
    // would end up with that of the new one.
    void modeOfAnExistingFileKept() {
        QVERIFY(WriteBytes(file_, "[General]\n"));
        QVERIFY(QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(Write("General", "Path", "x", file_), 0);
        QCOMPARE(ModeOf(file_), 0644u);
    }

    // Replacing the entry at file_ itself would turn the link into a regular file and leave the
    // target with the old value.
    void symlinkedFileStaysALink() {
        const QString target = folder_->filePath("kept-elsewhere.ini");
        QVERIFY(WriteBytes(target, "[General]\nPath=old\n"));
        QVERIFY(QFile::link(target, file_));
        QCOMPARE(Write("General", "Path", "new", file_), 0);
        QVERIFY(QFileInfo(file_).isSymLink());
        QCOMPARE(ReadBytes(target), QByteArray("[General]\nPath=new\n"));
    }

    // Settings kept elsewhere through a link made before the first start.
    void danglingLinkCreatesItsTarget() {
        const QString target = folder_->filePath("kept-elsewhere.ini");
        // The link text is relative, so it must be resolved from the folder of the link, not from
        // the working directory.
        QVERIFY(QFile::link("kept-elsewhere.ini", file_));
        QCOMPARE(Write("General", "Path", "new", file_), 0);
        QVERIFY(QFileInfo(file_).isSymLink());
        QCOMPARE(ReadBytes(target), QByteArray("[General]\nPath=new\n"));
    }

    // The folder is still writable, so the entry could be replaced by a rename. The refusal has to
    // come from the file's own mode, 0440.
    void fileWithoutWritePermissionRefused() {
        const QByteArray before("[General]\nPath=old\n");
        QVERIFY(WriteBytes(file_, before));
        QVERIFY(QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup));
        QCOMPARE(Write("General", "Path", "new", file_), EACCES);
        QCOMPARE(ReadBytes(file_), before);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Cartlx.ini"});
    }

private:
    // Optional so that init() can destroy one folder and construct the next in place; the last one
    // goes with the test object.
    std::optional<QTemporaryDir> folder_;
    QString file_;
};

// Runs on a QCoreApplication, so no display is needed. The .moc file is included below because a
// Q_OBJECT class defined in a source file needs its meta-object code there.
QTEST_GUILESS_MAIN(SettingsFileTest)
#include "SettingsFileTest.moc"
