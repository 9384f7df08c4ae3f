/*
 * Checks what RomFile and ReadCartHeader give when bytes cannot be had: paths that will not open,
 * a read that fails midway and files that end too early. Missing bytes come back as zeros, and
 * error() tells the cases apart: a failure leaves its errno value there, while a file that is
 * merely short leaves 0. Apart from the failed read, the tests work on files in a temporary folder
 * made afresh by init().
 */
#include "header/RomFile.h"

#include "header/CartHeader.h"
#include "support/Fixtures.h"
#include "support/ReadFrom.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

using namespace cartolux;

namespace {} // namespace

class RomFileTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void refusedPaths_data();
    void refusedPaths();
    void failedReadGivesZeros();
    void length_data();
    void length();
    void shortFiles_data();
    void shortFiles();

private:
    QString pathOf(const QString& name) const { return QDir(folder_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> folder_;
};

// Qt Test calls this before each data row too, so mkdir in refusedPaths meets an empty folder each
// time. Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder.
void RomFileTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
}

void RomFileTest::refusedPaths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    QTest::newRow("missing file") << "gone.sfc" << ENOENT;
    QTest::newRow("folder") << "folder.sfc" << EISDIR;
    QTest::newRow("file taken for a folder") << "plain.sfc/game.sfc" << ENOTDIR;
}

void RomFileTest::refusedPaths() {
    QFETCH(QString, name);
    QFETCH(int, error);

    QVERIFY(QDir(folder_->path()).mkdir("folder.sfc"));
    test::WriteBytes(folder_->path(), "plain.sfc", std::vector<std::uint8_t>(16, 0x41));

    RomFile rom(pathOf(name).toStdString());
    QCOMPARE(rom.error(), error);
    // Reading and asking for the length after a refused open must still give an answer and must
    // not change the first error, hence the second look at error().
    QCOMPARE(test::ReadFrom(rom, 0, 4), QByteArray(4, '\0'));
    QCOMPARE(rom.length(), std::uint64_t{0});
    QCOMPARE(rom.error(), error);
}

// A process's own memory, read as a file, fails with EIO where nothing is mapped: a read
// failure that no ordinary file gives on demand.
void RomFileTest::failedReadGivesZeros() {
    RomFile memory("/proc/self/mem");
    if (memory.error() != 0)
        QSKIP("this system does not let a process open its own memory");

    // Two pages, the second given back, so that a read across their border fails halfway.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* area =
        ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(area != MAP_FAILED);
    auto* first = static_cast<char*>(area);
    // A fresh anonymous page holds zeros, so without this fill the zeros expected below would
    // prove nothing.
    std::memset(first, 'M', page);
    QCOMPARE(::munmap(first + page, page), 0);
    // In /proc/self/mem the file offset is the address. Of the 8 bytes read from border - 4, four
    // are 'M' and four are unmapped; the result must be 8 zeros, not "MMMM" and 4 zeros.
    const auto border = reinterpret_cast<std::uintptr_t>(first + page);

    QCOMPARE(test::ReadFrom(memory, border - 4, 8), QByteArray(8, '\0'));
    QCOMPARE(memory.error(), EIO);
    // The bytes before the border are there, but after a failure every read gives zeros.
    QCOMPARE(test::ReadFrom(memory, border - 4, 4), QByteArray(4, '\0'));
    QCOMPARE(memory.error(), EIO);
    ::munmap(first, page);
}

void RomFileTest::length_data() {
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << 0;
    QTest::newRow("300 bytes") << 300;
    // 0x10200 is 65536 + 512: length() counts the copier header as part of the file.
    QTest::newRow("HiROM image behind a copier header") << 0x10200;
}

void RomFileTest::length() {
    QFETCH(int, size);

    test::WriteBytes(folder_->path(), "rom.smc", std::vector<std::uint8_t>(size, 0x55));
    RomFile rom(pathOf("rom.smc").toStdString());
    QCOMPARE(rom.length(), static_cast<std::uint64_t>(size));
    QCOMPARE(rom.error(), 0);
}

void RomFileTest::shortFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint64>("headerOffset");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("typeCode");

    // Byte 299 is missing and reads as zero, so a copier header is assumed and the offset becomes
    // 0x7FC0 + 0x200 = 0x81C0, past the end.
    QTest::newRow("empty") << QByteArray() << quint64{0x81C0} << QByteArray(21, '\0') << 0;
    QTest::newRow("ends before byte 299")
        << QByteArray(200, 'A') << quint64{0x81C0} << QByteArray(21, '\0') << 0;

    const RomRecipe wanted{.title = "CUT SHORT", .typeCode = 0x02};
    const auto image = BuildRomImage(wanted);
    const QByteArray whole(reinterpret_cast<const char*>(image.data()), image.size());
    // Five title bytes remain and the other 16 of the 21 become zeros. Unlike after a failed read,
    // the bytes that exist are kept.
    QTest::newRow("ends inside the title") << whole.left(0x7FC0 + 5) << quint64{0x7FC0}
                                           << QByteArray("CUT S") + QByteArray(16, '\0') << 0;
    // 0x7FD7 - 0x7FC0 leaves 23 header bytes: the 21 of the title and two more, the last being the
    // type code at 0x7FD6.
    QTest::newRow("ends after the type code")
        << whole.left(0x7FD7) << quint64{0x7FC0} << QByteArray("CUT SHORT") + QByteArray(12, ' ')
        << 0x02;
}

void RomFileTest::shortFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(quint64, headerOffset);
    QFETCH(QByteArray, title);
    QFETCH(int, typeCode);

    test::WriteBytes(folder_->path(), "short.sfc",
                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    RomFile rom(pathOf("short.sfc").toStdString());
    const CartHeader header = ReadCartHeader(rom, HeaderView::RomList);

    QCOMPARE(rom.error(), 0);
    QCOMPARE(quint64{header.layout.headerOffset}, headerOffset);
    QCOMPARE(QByteArray::fromStdString(header.title), title);
    QCOMPARE(header.typeCode, typeCode);
    // These fields lie past the end of the file in all four rows, so they come out as zero.
    QCOMPARE(header.romSizeCode, 0);
    QCOMPARE(header.versionCode, 0);
    QCOMPARE(header.licenseeCode, 0);
    QVERIFY(header.licenseeConverted);
}

QTEST_GUILESS_MAIN(RomFileTest)
#include "RomFileTest.moc"
