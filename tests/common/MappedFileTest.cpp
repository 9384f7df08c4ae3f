// A file read through a map, or whole where its file system cannot map it: the same bytes
// however its pages come and go, and a file another program cuts short, grows or rewrites
// meanwhile is told as changed, never a crash.
#include "common/MappedFile.h"

#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cartolux;

Q_DECLARE_METATYPE(cartolux::MapCall)

namespace {

// A file system that refuses maps, as some network and FUSE ones do.
void* RefusedMap(void*, std::size_t, int, int, int, off_t) {
    errno = ENODEV;
    return MAP_FAILED;
}

QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype at = 0; at < size; ++at)
        bytes[at] = char((at * 131 + at / 4093) & 0xFF);
    return bytes;
}

QByteArray Bytes(std::span<const std::uint8_t> bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::optional<MappedFile> Open(const QString& path, MapCall map, std::uint64_t limit = 1 << 30) {
    int error = 0;
    std::optional<MappedFile> file = MappedFile::Open(test::NativePath(path), limit, error, map);
    if (!file)
        qWarning("not opened: %s", std::strerror(error));
    return file;
}

void AddWays() {
    QTest::addColumn<MapCall>("map");
    QTest::addColumn<bool>("mapped");
}

} // namespace

class MappedFileTest final : public QObject {
    Q_OBJECT

private slots:
    void sameBytesAsTheFile_data();
    void sameBytesAsTheFile();
    void changesMeanwhileAreTold_data();
    void changesMeanwhileAreTold();
    void refusals_data();
    void refusals();
    void moreFilesThanTheGuardTakesAreReadWhole();
};

void MappedFileTest::sameBytesAsTheFile_data() {
    AddWays();
    QTest::addColumn<qsizetype>("size");
    for (const qsizetype size : {0, 1, 4095, 4096, 4097, (9 << 20) + 3}) {
        QTest::addRow("mapped, %lld bytes", static_cast<long long>(size))
            << MapCall(::mmap) << (size > 0) << size;
        QTest::addRow("read whole, %lld bytes", static_cast<long long>(size))
            << MapCall(RefusedMap) << false << size;
    }
}

// Pages let go come back from the file as they were.
void MappedFileTest::sameBytesAsTheFile() {
    QFETCH(MapCall, map);
    QFETCH(bool, mapped);
    QFETCH(qsizetype, size);
    QTemporaryDir folder;
    const QByteArray bytes = Noise(size);
    test::WriteFile(folder.filePath("rom.sfc"), bytes);
    const std::optional<MappedFile> file = Open(folder.filePath("rom.sfc"), map);
    QVERIFY(file);
    QCOMPARE(file->mapped(), mapped);
    QCOMPARE(Bytes(file->bytes()), bytes);
    file->letPagesGo();
    QCOMPARE(Bytes(file->bytes()), bytes);
    QVERIFY(!file->changed());
}

void MappedFileTest::changesMeanwhileAreTold_data() {
    AddWays();
    QTest::addColumn<qsizetype>("newSize"); // -1: the same size, a byte rewritten
    const std::pair<const char*, qsizetype> changes[] = {
        {"cut short", 5000}, {"emptied", 0}, {"grown", 40000}, {"rewritten in place", -1}};
    for (const auto& [change, newSize] : changes) {
        QTest::addRow("mapped, %s", change) << MapCall(::mmap) << true << newSize;
        QTest::addRow("read whole, %s", change) << MapCall(RefusedMap) << false << newSize;
    }
}

// A map past a cut file's end reads zeros where the system would have ended the process.
void MappedFileTest::changesMeanwhileAreTold() {
    QFETCH(MapCall, map);
    QFETCH(bool, mapped);
    QFETCH(qsizetype, newSize);
    QTemporaryDir folder;
    const QString path = folder.filePath("rom.sfc");
    const QByteArray bytes = Noise(30000);
    test::WriteFile(path, bytes);
    const std::optional<MappedFile> file = Open(path, map);
    QVERIFY(file);
    QCOMPARE(file->mapped(), mapped);
    file->letPagesGo();
    if (newSize < 0) {
        QByteArray rewritten = bytes;
        rewritten[20000] = char(~rewritten[20000]);
        test::WriteFile(path, rewritten);
        // The times a rewrite leaves may fall in the same tick of the clock; one later is sure.
        const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, test::NativePath(path).c_str(), later, 0), 0);
    } else {
        QCOMPARE(::truncate(test::NativePath(path).c_str(), newSize), 0);
    }
    const QByteArray seen = Bytes(file->bytes());
    QCOMPARE(seen.size(), bytes.size());
    if (mapped && newSize >= 0 && newSize < bytes.size())
        QCOMPARE(seen.mid(newSize + 4096), QByteArray(bytes.size() - newSize - 4096, '\0'));
    else if (!mapped)
        QCOMPARE(seen, bytes);
    QVERIFY(file->changed());
}

void MappedFileTest::refusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("a folder") << "folder" << EISDIR;
    QTest::newRow("a FIFO") << "fifo" << EINVAL;
    QTest::newRow("past the limit") << "large.sfc" << EFBIG;
    QTest::newRow("no such file") << "missing.sfc" << ENOENT;
}

void MappedFileTest::refusals() {
    QFETCH(QString, name);
    QFETCH(int, error);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("folder"));
    QCOMPARE(::mkfifo(test::PathIn(folder.path(), "fifo").c_str(), 0600), 0);
    test::WriteFile(folder.filePath("large.sfc"), QByteArray(101, 'x'));
    int got = 0;
    QVERIFY(!MappedFile::Open(test::PathIn(folder.path(), name), 100, got));
    QCOMPARE(got, error);
}

// The guard holds a fixed number of maps; the files past it lose nothing but the map.
void MappedFileTest::moreFilesThanTheGuardTakesAreReadWhole() {
    QTemporaryDir folder;
    const QByteArray bytes = Noise(10000);
    test::WriteFile(folder.filePath("rom.sfc"), bytes);
    std::vector<MappedFile> files;
    for (int i = 0; i < 100; ++i) {
        std::optional<MappedFile> file = Open(folder.filePath("rom.sfc"), ::mmap);
        QVERIFY(file);
        files.push_back(std::move(*file));
    }
    QVERIFY(files.front().mapped());
    QVERIFY(!files.back().mapped());
    for (const MappedFile& file : files)
        QCOMPARE(Bytes(file.bytes()), bytes);
}

QTEST_GUILESS_MAIN(MappedFileTest)
#include "MappedFileTest.moc"
