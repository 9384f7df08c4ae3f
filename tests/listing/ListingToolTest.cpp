// cartolux-listing run as a script runs it: the listing the dialog writes, for every choice,
// the folder line, and its exit status and messages when arguments or files are wrong.
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/ListingWriter.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/WithoutRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

Q_DECLARE_METATYPE(cartolux::ListingFormat)

namespace {

// A code of -1 means there was no normal exit to report; a test expecting 0, 1 or 2 then fails on
// the code.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `launcher` is a command that runs the tool in its own way, as setpriv does as another user.
Run RunTool(const QStringList& arguments, const QString& workingFolder = QString(),
            const QStringList& launcher = {}) {
    QProcess tool;
    // The first word becomes the program and the rest its arguments. With a launcher, the tool's
    // path is merely one of the launcher's arguments.
    const QStringList command =
        launcher + QStringList{QStringLiteral(CARTOLUX_LISTING_TOOL)} + arguments;
    tool.setProgram(command.first());
    tool.setArguments(command.mid(1));
    if (!workingFolder.isEmpty())
        tool.setWorkingDirectory(workingFolder);
    tool.start();
    // A tool that does not start, crashes or runs longer than 30 seconds gives the default Run,
    // with -1 and empty streams.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return {};
    return {tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

// A folder of two ROMs, a comment file beside it, and a folder holding a ROM that cannot be
// read: reading the process's own memory at the header's offsets fails even for root.
struct Folders {
    // Has to stay the first member: the paths below are initialised from it in the order of
    // declaration.
    QTemporaryDir root;
    QString roms = root.filePath(QStringLiteral("roms"));
    QString broken = root.filePath(QStringLiteral("broken"));
    QString comment = root.filePath(QStringLiteral("comment.txt"));
    QString out = root.filePath(QStringLiteral("listing.txt"));

    Folders() {
        QDir(root.path()).mkdir(QStringLiteral("roms"));
        test::WriteRom(roms, QStringLiteral("b second.smc"),
                       {.title = "SECOND", .sramSizeCode = 3});
        test::WriteRom(roms, QStringLiteral("A first.sfc"),
                       {.title = "FIRST", .licenseeByte = 0x1C});
        test::WriteFile(comment, "From a script\nsecond line\n");
        QDir(root.path()).mkdir(QStringLiteral("broken"));
        // Sorts before mem.smc, so a good ROM comes ahead of the one that fails.
        test::WriteRom(broken, QStringLiteral("a fine.smc"), {});
        // The link passes for a ROM by its suffix, and self is whichever process opens it, here
        // the tool, so the failure does not hang on permissions.
        QFile::link(QStringLiteral("/proc/self/mem"), broken + QStringLiteral("/mem.smc"));
    }

    // Tables are filled before a Folders exists, so their rows carry marks in braces. A mark is
    // replaced wherever it stands in a word, which makes --comment={roms}/none.txt work, and
    // serves for expected messages too.
    QStringList resolved(QStringList arguments) const {
        arguments.replaceInStrings(QStringLiteral("{roms}"), roms);
        arguments.replaceInStrings(QStringLiteral("{broken}"), broken);
        arguments.replaceInStrings(QStringLiteral("{comment}"), comment);
        arguments.replaceInStrings(QStringLiteral("{out}"), out);
        return arguments;
    }
};

// What the dialog would write for the folder with these choices.
QByteArray DialogListing(const QString& folder, const ListingChoices& choices) {
    // Runs the library in the test's own process, so the tool is checked against the same writer
    // and not against stored text. A failure becomes an empty array here, without its reason.
    const std::string path = test::NativePath(folder);
    RomFileList file1;
    file1.setPath(path);
    ListingFailure failure;
    return QByteArray::fromStdString(
        ListingText(choices, {RomFolderOf(path), file1.items(), path}, failure).value_or(""));
}

} // namespace

class ListingToolTest final : public QObject {
    Q_OBJECT

private slots:
    void writesWhatTheDialogWrites_data();
    void writesWhatTheDialogWrites();
    void folderLineAsTheTreeShowsIt();
    void theTerminalGetsControlCharactersEscaped();
    void exitStatusAndMessages_data();
    void exitStatusAndMessages();
    void failureLeavesTheOutputFile();
    void writesThroughWhatIsNoFile_data();
    void writesThroughWhatIsNoFile();
    void helpShowsTheUsage();
    void unsearchableFolderFails();
};

void ListingToolTest::writesWhatTheDialogWrites_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("onlyName");
    QTest::addColumn<bool>("withComment");
    QTest::addColumn<bool>("toFile");
    QTest::addColumn<ListingFormat>("format");

    QTest::newRow("all information")
        << QStringList{"{roms}"} << false << false << false << ListingFormat::Text;
    QTest::newRow("text named") << QStringList{"--format", "text", "{roms}"} << false << false
                                << false << ListingFormat::Text;
    QTest::newRow("CSV") << QStringList{"--format", "csv", "{roms}"} << false << false << false
                         << ListingFormat::Csv;
    QTest::newRow("JSON, names only, to a file")
        << QStringList{"--format", "json", "--names-only", "-o", "{out}", "{roms}"} << true << false
        << true << ListingFormat::Json;
    QTest::newRow("only name") << QStringList{"--names-only", "{roms}"} << true << false << false
                               << ListingFormat::Text;
    QTest::newRow("comment") << QStringList{"--comment", "{comment}", "{roms}"} << false << true
                             << false << ListingFormat::Text;
    QTest::newRow("everything, to a file, options after the folder")
        << QStringList{"{roms}", "-o", "{out}", "--comment", "{comment}", "--names-only"} << true
        << true << true << ListingFormat::Text;
}

void ListingToolTest::writesWhatTheDialogWrites() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, onlyName);
    QFETCH(bool, withComment);
    QFETCH(bool, toFile);
    QFETCH(ListingFormat, format);
    Folders f;
    ListingChoices choices;
    choices.format = format;
    // The choices start at their defaults, so a row changes just what its arguments ask for; the
    // comment is taken from the file whole, with its last line break.
    if (onlyName)
        choices.form = ListingForm::OnlyName;
    if (withComment)
        choices.comment = test::Contents(f.comment).toStdString();

    const Run run = RunTool(f.resolved(arguments));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QByteArray expected = DialogListing(f.roms, choices);
    // Guards the comparison below: DialogListing gives an empty array on failure, and an equally
    // empty output would pass.
    QVERIFY(expected.contains("A first.sfc"));
    QCOMPARE(toFile ? test::Contents(f.out) : run.out, expected);
    if (toFile)
        QCOMPARE(run.out, QByteArray());
}

void ListingToolTest::folderLineAsTheTreeShowsIt() {
    Folders f;
    // The tree takes a relative path from the current folder as the system names it.
    const QString root = QFileInfo(f.root.path()).canonicalFilePath();
    // Started inside the temporary folder, the tool gets ./roms// and must print the absolute path
    // without the dot and the double slash. The expected root is canonical because the temporary
    // folder may itself be reached through a link.
    const Run run = RunTool({QStringLiteral("./roms//")}, f.root.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.endsWith("\r\nROMs: 2\r\nDir : " + QFile::encodeName(root) +
                              "/roms\r\n\r\nCartolux 0.90\r\n"),
             run.out.right(80).constData());
}

// A name holding an escape sequence and a line break neither drives the terminal nor forges a
// row of the listing on standard output; the listing file keeps the name's bytes, as the
// dialog's does.
void ListingToolTest::theTerminalGetsControlCharactersEscaped() {
    Folders f;
    test::WriteRom(f.roms, QStringLiteral("evil\n\x1b[2J.sfc"), {.title = "EVIL"});
    const Run shown = RunTool({f.roms});
    QCOMPARE(shown.exitCode, 0);
    // Expects the two control characters spelled out as text, a backslash with n and one with x1b,
    // while the printable [2J stays as it is.
    QVERIFY2(shown.out.contains("evil\\n\\x1b[2J.sfc"), shown.out.constData());
    QVERIFY(!shown.out.contains('\x1b'));
    // Line feeds and CR LF pairs are equally many only if no bare line feed from a name got
    // through.
    QCOMPARE(shown.out.count('\n'), shown.out.count("\r\n"));
    QCOMPARE(RunTool(f.resolved({QStringLiteral("-o"), QStringLiteral("{out}"), f.roms})).exitCode,
             0);
    QCOMPARE(test::Contents(f.out), DialogListing(f.roms, {}));
    // Checks the raw bytes on their own, since the comparison above would also pass if the file
    // and the dialog's text were both escaped.
    QVERIFY(test::Contents(f.out).contains("evil\n\x1b[2J.sfc"));
}

void ListingToolTest::exitStatusAndMessages_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the whole of standard error

    // Ends the messages of the rows with status 2, for arguments the tool cannot use. Status 1 is
    // for files and folders that fail, and there the one line is the whole message.
    const QString tryHelp = QStringLiteral("Try 'cartolux-listing --help' for more information.\n");
    QTest::newRow("no folder") << QStringList{} << 2
                               << "cartolux-listing: no FOLDER given\n" + tryHelp;
    QTest::newRow("unknown option") << QStringList{"--names", "{roms}"} << 2
                                    << "cartolux-listing: unknown option '--names'\n" + tryHelp;
    QTest::newRow("two folders") << QStringList{"{roms}", "{broken}"} << 2
                                 << "cartolux-listing: only one FOLDER, not also {broken}\n" +
                                        tryHelp;
    QTest::newRow("format unknown")
        << QStringList{"--format", "xml", "{roms}"} << 2
        << "cartolux-listing: --format takes text, csv or json, not xml\n" + tryHelp;
    QTest::newRow("format unknown after =")
        << QStringList{"--format=xml", "{roms}"} << 2
        << "cartolux-listing: --format takes text, csv or json, not xml\n" + tryHelp;
    QTest::newRow("format without its name")
        << QStringList{"{roms}", "--format"} << 2
        << "cartolux-listing: option '--format' needs a value\n" + tryHelp;
    QTest::newRow("flag with a value")
        << QStringList{"--names-only=1", "{roms}"} << 2
        << "cartolux-listing: option '--names-only' takes no value\n" + tryHelp;
    // The comment file exists, so the refusal comes from the format alone.
    QTest::newRow("comment in CSV")
        << QStringList{"--format=csv", "--comment", "{comment}", "{roms}"} << 2
        << "cartolux-listing: --comment goes with the text format only\n" + tryHelp;
    QTest::newRow("output without its name")
        << QStringList{"{roms}", "-o"} << 2
        << "cartolux-listing: option '-o' needs a value\n" + tryHelp;
    QTest::newRow("folder missing") << QStringList{"{roms}/gone"} << 1
                                    << "cartolux-listing: {roms}/gone: No such file or directory\n";
    QTest::newRow("comment file missing")
        << QStringList{"--comment={roms}/none.txt", "{roms}"} << 1
        << "cartolux-listing: {roms}/none.txt: No such file or directory\n";
    QTest::newRow("ROM file that cannot be read")
        << QStringList{"{broken}"} << 1
        << "cartolux-listing: {broken}/mem.smc: Input/output error\n";
    QTest::newRow("output folder missing")
        << QStringList{"-o", "{roms}/gone/list.txt", "{roms}"} << 1
        << "cartolux-listing: {roms}/gone/list.txt: No such file or directory\n";
}

void ListingToolTest::exitStatusAndMessages() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    Folders f;

    // The expected message goes through resolved as well, as a list of one, so its marks become
    // the same temporary paths the arguments got.
    const Run run = RunTool(f.resolved(arguments));
    QCOMPARE(run.exitCode, exitCode);
    // One line says why, and bad arguments one more where the usage is; nothing of a listing
    // is ever written.
    QCOMPARE(QString::fromUtf8(run.err), f.resolved({message}).first());
    QCOMPARE(run.out, QByteArray());
}

void ListingToolTest::failureLeavesTheOutputFile() {
    Folders f;
    // The listing fails at its second ROM; text written before the run shows that the old file is
    // neither emptied nor half replaced.
    test::WriteFile(f.out, "earlier listing");
    const Run run = RunTool({QStringLiteral("-o"), f.out, f.broken});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(test::Contents(f.out), QByteArray("earlier listing"));
    // The two subfolders do not count under QDir::Files, so this also catches a temporary file
    // left beside the output.
    QCOMPARE(QDir(f.root.path()).entryList(QDir::Files),
             (QStringList{"comment.txt", "listing.txt"}));
}

void ListingToolTest::writesThroughWhatIsNoFile_data() {
    QTest::addColumn<bool>("fifo"); // else /dev/stdout
    QTest::newRow("/dev/stdout") << false;
    QTest::newRow("FIFO a script reads") << true;
}

// A script's pipe or its own standard output takes the listing; neither is replaced by a file.
void ListingToolTest::writesThroughWhatIsNoFile() {
    QFETCH(bool, fifo);
    Folders f;
    const QString pipe = f.root.filePath(QStringLiteral("pipe"));
    int reader = -1;
    if (fifo) {
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Opened before the tool runs and without blocking, since a plain open would wait for a
        // writer that has not started. With a reader in place the tool's own open does not wait
        // either, and the pipe keeps the data after the tool has ended.
        reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
    }
    const Run run =
        RunTool({QStringLiteral("-o"), fifo ? pipe : QStringLiteral("/dev/stdout"), f.roms});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QByteArray received = run.out;
    if (fifo) {
        QCOMPARE(run.out, QByteArray());
        char buffer[65536];
        // The tool has already finished, so one read fetches the listing from the pipe. That holds
        // while the text fits the pipe's capacity and this buffer; a larger one would block the
        // tool until the time limit.
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        received = QByteArray(buffer, got < 0 ? 0 : int(got));
        // Renaming a finished file over the name would leave a regular file here and the reader
        // with nothing.
        QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }
    QCOMPARE(received, DialogListing(f.roms, {}));
}

void ListingToolTest::helpShowsTheUsage() {
    // Help wins over the missing FOLDER, which by itself ends with status 2, and goes to standard
    // output.
    const Run run = RunTool({QStringLiteral("--names-only"), QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("Usage: cartolux-listing [OPTION]... FOLDER\n"));
    QCOMPARE(run.err, QByteArray());
    const Run version = RunTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("cartolux-listing " CARTOLUX_VERSION "\n"));
}

// Mode 644: the names can be read but not what they are, which must not pass for a folder
// without ROMs.
void ListingToolTest::unsearchableFolderFails() {
    Folders f;
    test::OpenToOthers(f.root.path(), f.roms);
    QVERIFY(QFile::setPermissions(f.roms, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    // Root searches any folder; setpriv runs the tool as nobody instead.
    const QStringList asNobody =
        ::geteuid() == 0
            ? QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"}
            : QStringList{};
    // For root the launcher runs the tool under user and group 65534, and the -- ends setpriv's
    // own options. Another user needs no launcher, as mode 644 denies searching to the owner too.
    const Run run = RunTool({f.roms}, QString(), asNobody);
    // Restored before a skip or a check can leave the function, or the temporary folder could not
    // be cleaned up.
    QVERIFY(QFile::setPermissions(f.roms, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Tells a launcher that failed from a tool that did: setpriv puts its name before its
    // messages, and -1 comes from RunTool when it could not be started. Such a run says nothing
    // about the folder.
    if (run.err.startsWith("setpriv:") || run.exitCode < 0)
        QSKIP(qPrintable("skipped: the tool cannot be run as another user here, and for root "
                         "the folder is searchable: " +
                         QString::fromLocal8Bit(run.err)));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "cartolux-listing: " + QFile::encodeName(f.roms) + ": Permission denied\n");
    QCOMPARE(run.out, QByteArray());
}

QTEST_GUILESS_MAIN(ListingToolTest)
#include "ListingToolTest.moc"
