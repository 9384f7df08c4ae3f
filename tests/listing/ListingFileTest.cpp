// Writing the listing file: whole or not at all, an existing file kept on failure, no
// temporary file left behind, and the mode an ordinary file of the user's has.
#include "listing/ListingFile.h"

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

using namespace cartolux;

namespace {

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t ModeOf(const QString& path) {
    struct stat status {};
    ::stat(Bytes(path).c_str(), &status);
    return status.st_mode & 07777;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Files may grow to a few bytes only while it lives: a write past that fails, even for root.
class SmallFileLimit {
public:
    explicit SmallFileLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

private:
    rlimit previous_{};
    void (*previousSignal_)(int);
};

} // namespace

class ListingFileTest final : public QObject {
    Q_OBJECT

private slots:
    void newFileHasTheUsersMode();
    void replacesAFileKeepingItsMode();
    void writesThroughASymlink();
    void failureLeavesWhatWasThere_data();
    void failureLeavesWhatWasThere();
};

void ListingFileTest::newFileHasTheUsersMode() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Diveriv.txt"));
    const mode_t previous = ::umask(022);
    const int error = WriteListingFile(Bytes(path), "line\r\n", OtherTarget::Refuse);
    ::umask(previous);
    QCOMPARE(error, 0);
    QCOMPARE(Contents(path), QByteArray("line\r\n"));
    QCOMPARE(ModeOf(path), mode_t{0644});
    QCOMPARE(Entries(folder.path()), QStringList{"Diveriv.txt"});
}

void ListingFileTest::replacesAFileKeepingItsMode() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    Write(path, QByteArray(1000, 'o'));
    QVERIFY(::chmod(Bytes(path).c_str(), 0640) == 0);
    QCOMPARE(WriteListingFile(Bytes(path), "new\r\n", OtherTarget::Refuse), 0);
    QCOMPARE(Contents(path), QByteArray("new\r\n"));
    QCOMPARE(ModeOf(path), mode_t{0640});
}

void ListingFileTest::writesThroughASymlink() {
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    Write(real, "old");
    QVERIFY(QFile::link(real, link));
    QCOMPARE(WriteListingFile(Bytes(link), "new", OtherTarget::Refuse), 0);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(Contents(real), QByteArray("new"));
}

void ListingFileTest::failureLeavesWhatWasThere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameIsAFolder");
    QTest::addColumn<bool>("diskFull"); // files cannot grow past a few bytes
    QTest::addColumn<int>("error");

    QTest::newRow("folder missing") << "missing/list.txt" << false << false << ENOENT;
    QTest::newRow("name of a folder") << "taken" << true << false << EISDIR;
    QTest::newRow("write fails part-way") << "list.txt" << false << true << EFBIG;
}

void ListingFileTest::failureLeavesWhatWasThere() {
    QFETCH(QString, name);
    QFETCH(bool, nameIsAFolder);
    QFETCH(bool, diskFull);
    QFETCH(int, error);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (nameIsAFolder)
        QVERIFY(QDir(folder.path()).mkdir(name));
    else if (!name.contains(QLatin1Char('/')))
        Write(path, "old listing");
    const QStringList before = Entries(folder.path());

    int got = 0;
    {
        std::optional<SmallFileLimit> limit;
        if (diskFull)
            limit.emplace(16);
        got = WriteListingFile(Bytes(path), std::string(4096, 'x'), OtherTarget::Refuse);
    }
    QCOMPARE(got, error);
    QCOMPARE(Entries(folder.path()), before);
    if (!nameIsAFolder && before.contains(name))
        QCOMPARE(Contents(path), QByteArray("old listing"));
}

QTEST_GUILESS_MAIN(ListingFileTest)
#include "ListingFileTest.moc"
