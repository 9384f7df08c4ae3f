// Replacing a whole file: what a link, a FIFO, a device or a file without write permission
// becomes, names as long as the file system takes, and nothing left beside the target after
// a failure, even a process killed half-way.
#include "common/WholeFile.h"

#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cartolux;

namespace {

// Hidden and System matter here: the first shows leftovers whose names start with a dot, the
// second FIFOs, devices and dangling links, which QDir leaves out otherwise.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// Returns 0 or an errno value. Targets that are not regular files are refused unless a test asks
// for something else.
int Replace(const QString& path, std::string_view text, OtherTarget other = OtherTarget::Refuse) {
    return ReplaceWholeFile(test::NativePath(path), text, NewFileAccess::UserDefault, other);
}

} // namespace

class WholeFileTest final : public QObject {
    Q_OBJECT

private slots:
    void linksAreKept_data();
    void linksAreKept();
    void fifo_data();
    void fifo();
    void deviceRefusedOrWrittenThrough();
    void unwritableFileRefused_data();
    void unwritableFileRefused();
    void longestNameWorks();
    void killedHalfWayLeavesNothing();
};

void WholeFileTest::linksAreKept_data() {
    QTest::addColumn<QStringList>("links"); // name, then what it points to, pair after pair
    QTest::addColumn<bool>("targetExists");
    // The temporary folder does not exist yet when the rows are built, so {dir} stands for its
    // path until linksAreKept() fills it in.
    QTest::newRow("absolute link") << QStringList{"list.txt", "{dir}/real/list.txt"} << true;
    QTest::newRow("relative link") << QStringList{"list.txt", "real/list.txt"} << true;
    QTest::newRow("link to a link")
        << QStringList{"list.txt", "middle.txt", "middle.txt", "real/list.txt"} << true;
    // With no target to replace, the new text must create real/list.txt where the link points, not
    // a plain file in place of the link.
    QTest::newRow("dangling link") << QStringList{"list.txt", "real/list.txt"} << false;
    QTest::newRow("dangling link to a link")
        << QStringList{"list.txt", "middle.txt", "middle.txt", "real/list.txt"} << false;
}

void WholeFileTest::linksAreKept() {
    QFETCH(QStringList, links);
    QFETCH(bool, targetExists);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("real"));
    const QString target = folder.filePath("real/list.txt");
    if (targetExists)
        test::WriteFile(target, "old");
    // Steps over name and target pairs: four strings make two links, list.txt to middle.txt and
    // middle.txt to real/list.txt. A symbolic link may be made before its target exists, so the
    // order of the pairs does not matter.
    for (qsizetype i = 0; i < links.size(); i += 2)
        QVERIFY(QFile::link(QString(links[i + 1]).replace("{dir}", folder.path()),
                            folder.filePath(links[i])));

    QCOMPARE(Replace(folder.filePath("list.txt"), "new"), 0);
    QCOMPARE(test::Contents(target), QByteArray("new"));
    // Renaming a new file over list.txt would deliver the text too, but would turn the link into a
    // regular file.
    for (qsizetype i = 0; i < links.size(); i += 2)
        QVERIFY(QFileInfo(folder.filePath(links[i])).isSymLink());
    QCOMPARE(Entries(folder.filePath("real")), QStringList{"list.txt"});
}

void WholeFileTest::fifo_data() {
    QTest::addColumn<int>("other");
    QTest::addColumn<int>("error");
    QTest::newRow("refused") << int(OtherTarget::Refuse) << ENOTSUP;
    QTest::newRow("written through") << int(OtherTarget::WriteThrough) << 0;
}

// A FIFO that a reader has open: written through it takes the text, refused it stays a FIFO.
void WholeFileTest::fifo() {
    QFETCH(int, other);
    QFETCH(int, error);
    QTemporaryDir folder;
    const QString fifo = folder.filePath("pipe.txt");
    QCOMPARE(::mkfifo(test::NativePath(fifo).c_str(), 0600), 0);
    // O_NONBLOCK lets this open return without a writer. Having the reader open first also keeps
    // the writer's open from waiting, and the 16 bytes fit into the pipe's buffer, so one thread
    // can write and then read.
    const int reader = ::open(test::NativePath(fifo).c_str(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);

    QCOMPARE(Replace(fifo, "through the pipe", OtherTarget(other)), error);
    char buffer[64] = {};
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // When refused, nothing was written, and the read gives either 0 or -1; both count as empty.
    QCOMPARE(QByteArray(buffer, got < 0 ? 0 : int(got)),
             error == 0 ? QByteArray("through the pipe") : QByteArray());
    struct stat status {};
    // lstat() does not follow links, so a link put in the FIFO's place would be noticed.
    QCOMPARE(::lstat(test::NativePath(fifo).c_str(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(Entries(folder.path()), QStringList{"pipe.txt"});
}

// A link to a device, as /dev/stdout is: the link and the device stay what they are.
void WholeFileTest::deviceRefusedOrWrittenThrough() {
    QTemporaryDir folder;
    const QString link = folder.filePath("null.txt");
    QVERIFY(QFile::link("/dev/null", link));
    QCOMPARE(Replace(link, "gone", OtherTarget::Refuse), ENOTSUP);
    QCOMPARE(Replace(link, "gone", OtherTarget::WriteThrough), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    struct stat status {};
    // Looks at the device itself: run with enough rights, a replacement by rename could leave a
    // regular file at /dev/null.
    QCOMPARE(::stat("/dev/null", &status), 0);
    QVERIFY(S_ISCHR(status.st_mode));
    QCOMPARE(Entries(folder.path()), QStringList{"null.txt"});
}

void WholeFileTest::unwritableFileRefused_data() {
    QTest::addColumn<int>("mode");
    // None of the three modes has a write bit for anyone; they differ in who may read.
    QTest::newRow("0444") << 0444;
    QTest::newRow("0044") << 0044;
    QTest::newRow("0000") << 0000;
}

// The mode bits decide, so the refusal holds for root as well.
void WholeFileTest::unwritableFileRefused() {
    QFETCH(int, mode);
    QTemporaryDir folder;
    const QString path = folder.filePath("list.txt");
    test::WriteFile(path, "old");
    QCOMPARE(::chmod(test::NativePath(path).c_str(), mode_t(mode)), 0);
    // A rename needs write permission on the folder, not on the file, so it could succeed here;
    // the refusal has to come from a check of the file's own mode.
    QCOMPARE(Replace(path, "new"), EACCES);
    // Access must come back before the comparison, since 0044 and 0000 do not let the owner read
    // the file.
    QCOMPARE(::chmod(test::NativePath(path).c_str(), 0600), 0);
    QCOMPARE(test::Contents(path), QByteArray("old"));
    QCOMPARE(Entries(folder.path()), QStringList{"list.txt"});
}

void WholeFileTest::longestNameWorks() {
    QTemporaryDir folder;
    // 255 bytes is the usual limit for one name on Linux file systems. A temporary name formed by
    // adding a suffix to this one would be too long and fail with ENAMETOOLONG.
    const QString path = folder.filePath(QString(255, QLatin1Char('n')));
    // The first call creates the file and the second replaces it, so both paths meet the long
    // name.
    QCOMPARE(Replace(path, "first"), 0);
    QCOMPARE(Replace(path, "second"), 0);
    QCOMPARE(test::Contents(path), QByteArray("second"));
    QCOMPARE(Entries(folder.path()).size(), 1);
}

// A child process is killed by the file-size limit in the middle of writing the new text.
void WholeFileTest::killedHalfWayLeavesNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath("list.txt");
    test::WriteFile(path, "old");
    const std::string target = test::NativePath(path);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The signal setting and the limit are changed in the child alone, so the test process keeps
    // its own. The child leaves through _exit(), which runs no destructors or exit handlers;
    // otherwise it could clean up what still belongs to the parent.
    if (child == 0) {
        // If SIGXFSZ were ignored, the write would fail with EFBIG and the child could tidy up,
        // which is not the case under test.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit and keeps the hard one as read. The text has 1 << 20 = 1048576
        // bytes, so the write crosses 1024 long before its end.
        limit.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        (void)ReplaceWholeFile(target, std::string(1 << 20, 'x'), NewFileAccess::UserDefault);
        ::_exit(0);
    }
    int status = 0;
    // Waits until the child is gone, so that the checks below see the final state of the folder.
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Fails if the child got as far as _exit(0), which would mean that the limit never struck and
    // the test proved nothing.
    QVERIFY(WIFSIGNALED(status));
    QCOMPARE(WTERMSIG(status), SIGXFSZ);
    QCOMPARE(test::Contents(path), QByteArray("old"));
    // A killed process cannot remove anything, so unfinished text stored under a name of its own
    // would show up here as a second entry.
    QCOMPARE(Entries(folder.path()), QStringList{"list.txt"});
}

QTEST_GUILESS_MAIN(WholeFileTest)
#include "WholeFileTest.moc"
