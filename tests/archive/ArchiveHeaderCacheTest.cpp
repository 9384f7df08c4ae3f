// The archive header cache: an unchanged entry is served without opening its archive, a changed
// archive is read afresh, and a broken or locked cache costs only time, never a wrong byte.
#include "archive/ArchiveHeaderCache.h"

#include "archive/ArchiveListing.h"
#include "archive/CachedBlobs.h"
#include "archive/CachedEntrySource.h"
#include "header/CartHeader.h"
#include "header/SecondOpinion.h"
#include "library/RomFileList.h"
#include "library/RomItemReading.h"
#include "library/RomListRow.h"
#include "romimage/RomImageBuilder.h"
#include "support/ArchiveFixtures.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace cartolux;
using test::ArchiveFormat;

// Lets a test table hold the format as a column value, which addColumn and QFETCH carry as a meta
// type.
Q_DECLARE_METATYPE(ArchiveFormat)

namespace {

// 256 KiB, the image size of the tests that do not need small or default images.
constexpr std::size_t kImageSize = 0x40000;

// What one pass through the cache gave. A failed listing leaves everything but the error at these
// defaults, so its title is empty and its length 0.
struct Reading {
    std::string title;
    std::uint64_t length = 0;
    bool decompressed = false;
    int error = 0;
};

// Reads the entry's header as the list does, once with the cache, handing it what was read.
Reading ReadThrough(ArchiveHeaderCache& cache, const std::string& archive) {
    int error = 0;
    const std::optional<std::vector<ArchiveEntry>> entries = ListRomEntries(archive, error);
    // A listing that worked but holds no ROM has no error of its own, so it is reported as ENOENT;
    // otherwise a test could take it for a good reading.
    if (!entries || entries->empty()) {
        Reading failed;
        failed.error = error == 0 ? ENOENT : error;
        return failed;
    }
    // Only the first entry is read, so this serves archives whose first ROM is the one under test.
    // The listing above does without the cache, so the archive is opened for it each time;
    // decompressed() is what shows whether the entry's bytes came from the cache.
    CachedEntrySource source(archive, entries->front(), &cache);
    const CartHeader header = ReadCartHeader(source, HeaderView::Listing);
    // The flags are taken after the header was read, since it is that reading which may decompress
    // or fail.
    const Reading reading{ViewTitle(header, HeaderView::Listing), source.length(),
                          source.decompressed(), source.error()};
    // keep() hands the bytes over and flush() follows it, so a later pass, even with another cache
    // object on the same file, can find them.
    source.keep();
    cache.flush();
    return reading;
}

// Counts the cached entries through a connection of its own. It gives -1 when the file cannot be
// opened or the query fails, which sets a missing cache apart from an empty one with 0 rows.
int CacheRows(const std::string& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    // Opened read-only, so a missing file is an error here and is not created by the check itself.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, "SELECT COUNT(*) FROM entries",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                // Any other value would make SQLite stop the query and report it as aborted.
                return 0;
            },
            &rows, nullptr);
    // A failed open can still hand out a connection, so it is closed on both paths; closing null
    // does nothing.
    sqlite3_close(db);
    return rows;
}

} // namespace

// Each test writes its own archive, reads it through one or more cache objects and checks where
// the bytes came from. Tests that need the cache's file changed or reopened put the first cache
// object in a block of its own, so that it is gone before the file is touched.
class ArchiveHeaderCacheTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each row of a test table. Replacing the pointer deletes the former
    // folder, so no row sees another's cache. The "cache" subfolder is not made here: the cache
    // has to make it, or enabled() would fail in the first test.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        archive_ = folder_->filePath("game.zip").toStdString();
        cacheFile_ = folder_->filePath("cache/archive-headers.sqlite").toStdString();
    }

    void aSecondReadingOpensNoArchive_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<RomRecipe>("recipe");
        const RomRecipe lorom{.title = "CACHED LOROM", .imageSize = kImageSize};
        const RomRecipe hirom{
            .mapping = Mapping::HiROM, .title = "Cached HiROM", .imageSize = kImageSize};
        const RomRecipe copier{
            .copierHeader = true, .title = "CACHED COPIER", .imageSize = kImageSize};
        QTest::newRow("zip stored, LoROM") << ArchiveFormat::ZipStored << lorom;
        QTest::newRow("zip deflated, HiROM") << ArchiveFormat::ZipDeflated << hirom;
        QTest::newRow("zip deflated, copier header") << ArchiveFormat::ZipDeflated << copier;
        QTest::newRow("7z, HiROM") << ArchiveFormat::SevenZip << hirom;
    }
    void aSecondReadingOpensNoArchive() {
        QFETCH(ArchiveFormat, format);
        QFETCH(RomRecipe, recipe);
        const std::vector<std::uint8_t> image = BuildRomImage(recipe);
        test::WriteArchive(QString::fromStdString(archive_), format, {{"game.sfc", image}});

        // Declared outside the block, as the values are compared after the first cache object is
        // gone.
        Reading first;
        {
            ArchiveHeaderCache cache(cacheFile_);
            QVERIFY(cache.enabled());
            first = ReadThrough(cache, archive_);
        }
        QVERIFY(first.decompressed);
        QCOMPARE(first.error, 0);
        // Compared by its start, so padding after the title does not matter.
        QVERIFY(first.title.starts_with(recipe.title));
        // The length is that of the whole image, though only parts of it are needed for the
        // header.
        QCOMPARE(first.length, image.size());

        // Another process, another cache object: what it finds is in the file.
        ArchiveHeaderCache cache(cacheFile_);
        const Reading second = ReadThrough(cache, archive_);
        QVERIFY(!second.decompressed);
        QCOMPARE(second.error, 0);
        QCOMPARE(second.title, first.title);
        QCOMPARE(second.length, first.length);
    }

    // Listed with the rows' reading, an archive's entries are read in the walk that lists them:
    // the rows' own reading, right after, decompresses nothing, whatever the cache's file.
    void theListingWalkReadsTheRowsBytes_data() {
        QTest::addColumn<ArchiveFormat>("format");
        QTest::addColumn<RomRecipe>("recipe");
        QTest::addColumn<int>("roms");
        // At 32 KiB an image, the row of 1,500 ROMs builds 49,152,000 bytes; with kImageSize it
        // would be 393,216,000.
        const RomRecipe lorom{.title = "START LOROM", .imageSize = 0x8000};
        const RomRecipe hirom{
            .mapping = Mapping::HiROM, .title = "Start HiROM", .imageSize = kImageSize};
        const RomRecipe copier{
            .copierHeader = true, .title = "START COPIER", .imageSize = kImageSize};
        QTest::newRow("zip stored, HiROM") << ArchiveFormat::ZipStored << hirom << 2;
        QTest::newRow("zip deflated, copier header") << ArchiveFormat::ZipDeflated << copier << 2;
        QTest::newRow("7z, HiROM") << ArchiveFormat::SevenZip << hirom << 2;
        // Enough that threads of their own read the starts past the first ones.
        QTest::newRow("zip deflated, 1,500 ROMs") << ArchiveFormat::ZipDeflated << lorom << 1500;
    }
    void theListingWalkReadsTheRowsBytes() {
        QFETCH(ArchiveFormat, format);
        QFETCH(RomRecipe, recipe);
        QFETCH(int, roms);
        std::vector<test::ArchiveMember> members;
        std::vector<std::string> titles;
        // Counting down stores the members in falling order, r2 before r1, and the titles are
        // gathered alongside. The checks below compare by index, so they also hold the listing to
        // the archive's order rather than a sorted one.
        for (int i = roms; i > 0; --i) {
            RomRecipe own = recipe;
            // Each ROM gets a title of its own, "START L 1500" down to "START L 1" in the largest
            // row, so bytes served for the wrong entry show up as a wrong title.
            own.title = recipe.title.substr(0, 7) + " " + std::to_string(i);
            titles.push_back(own.title);
            members.push_back({"r" + std::to_string(i) + ".sfc", BuildRomImage(own)});
            // A member that is no ROM sits before the last ROM. It must not be listed, or the
            // count would be one too high, and it must not shift the bytes kept for the ROM after
            // it.
            if (i == 2)
                members.push_back({"readme.txt", std::vector<std::uint8_t>(100, 'r')});
        }
        test::WriteArchive(QString::fromStdString(archive_), format, members);
        // No file at all: the bytes are kept in memory.
        ArchiveHeaderCache cache("");
        QVERIFY(!cache.enabled());
        int error = 0;
        const auto entries = ListRomEntries(archive_, error, cache, ReadAsRowsDo);
        QVERIFY(entries);
        QCOMPARE(entries->size(), std::size_t(roms));
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const ArchiveEntry& entry = (*entries)[i];
            CachedEntrySource source(archive_, entry, &cache);
            const CartHeader header = ReadCartHeader(source, HeaderView::RomList);
            (void)SecondOpinionOf(source, source.length());
            // Asked after both the header and the second opinion were read, so the walk must have
            // kept the bytes that either of them needs.
            QVERIFY2(!source.decompressed(), entry.name.c_str());
            QCOMPARE(source.error(), 0);
            QCOMPARE(ViewTitle(header, HeaderView::RomList).substr(0, titles[i].size()), titles[i]);
        }
    }

    // Reading a small entry's header reaches its end, where its checksum is checked: a damaged
    // one among good ones fails its own reading only, and the ones after it are still read.
    void aDamagedSmallEntryFailsOnlyItself() {
        std::vector<test::ArchiveMember> members;
        for (int i = 0; i < 3; ++i) {
            std::vector<std::uint8_t> image =
                BuildRomImage({.title = "SMALL " + std::to_string(i), .imageSize = 0x8000});
            // Neighbouring bytes step by 3, 4 or 5 depending on the image, which gives each member
            // a pattern the others lack. The range ends at 0x7000, short of the LoROM header near
            // 0x7FC0, so the titles stay readable.
            for (std::size_t at = 0x1000; at < 0x7000; ++at)
                image[at] = static_cast<std::uint8_t>(at * (3 + i) + (at >> 9));
            members.push_back({"s" + std::to_string(i) + ".sfc", image});
        }
        const QString path = QString::fromStdString(archive_);
        // Stored, not deflated, so the image's bytes stand in the archive as they are and can be
        // searched for.
        test::WriteArchive(path, ArchiveFormat::ZipStored, members);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The 64 bytes occur in the second member's pattern alone. The pattern repeats, so the
        // match may lie before offset 0x2000 of that image; any place within it serves to damage
        // it.
        const qsizetype at = bytes.indexOf(
            QByteArray(reinterpret_cast<const char*>(members[1].bytes.data()) + 0x2000, 64));
        QVERIFY(at > 0);
        // Flipping all eight bits changes the byte whatever it was. The archive keeps its size and
        // its recorded checksum, which no longer fits the data.
        bytes[at] = static_cast<char>(bytes[at] ^ 0xFF);
        // Reading the whole file left the position at its end, so it goes back to the start before
        // writing.
        QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        file.close();

        ArchiveHeaderCache cache("");
        int error = 0;
        const auto entries = ListRomEntries(archive_, error, cache, ReadAsRowsDo);
        QVERIFY(entries);
        QCOMPARE(entries->size(), std::size_t(3));
        for (std::size_t i = 0; i < entries->size(); ++i) {
            CachedEntrySource source(archive_, (*entries)[i], &cache);
            const CartHeader header = ReadCartHeader(source, HeaderView::RomList);
            // Only the member at index 1 reports the damage; the one after it shows that reading
            // went on past the error.
            QCOMPARE(source.error(), i == 1 ? EBADMSG : 0);
            if (i != 1)
                QCOMPARE(header.title.substr(0, 7), "SMALL " + std::to_string(i));
        }
    }

    // Same size and inode, new modification time: what a rewrite in place leaves.
    void anArchiveChangedInPlaceIsReadAfresh() {
        const QString path = QString::fromStdString(archive_);
        test::WriteArchive(
            path, ArchiveFormat::ZipStored,
            {{"game.sfc", BuildRomImage({.title = "BEFORE", .imageSize = kImageSize})}});
        ArchiveHeaderCache cache(cacheFile_);
        QVERIFY(ReadThrough(cache, archive_).title.starts_with("BEFORE"));

        struct stat before {};
        QCOMPARE(::stat(archive_.c_str(), &before), 0);
        const QString other = folder_->filePath("other.zip");
        // The same member name, a title of equal length and no compression give an archive of the
        // same size, so the size cannot give the change away.
        test::WriteArchive(
            other, ArchiveFormat::ZipStored,
            {{"game.sfc", BuildRomImage({.title = "AFTER!", .imageSize = kImageSize})}});
        QFile file(path);
        // Opened without truncating or replacing the file, so it keeps its inode.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(test::ReadAll(other)), qint64(before.st_size));
        file.close();
        timespec times[2] = {before.st_atim, before.st_mtim};
        // One nanosecond is enough of a change. The remainder turns 999,999,999 into 0, as
        // utimensat refuses a larger value. This comes after the file is closed, since a later
        // write would set the time anew.
        times[1].tv_nsec = (times[1].tv_nsec + 1) % 1'000'000'000;
        QCOMPARE(::utimensat(AT_FDCWD, archive_.c_str(), times, 0), 0);
        struct stat after {};
        QCOMPARE(::stat(archive_.c_str(), &after), 0);
        // These two checks make sure that the inode and size really match, so that only the file's
        // times can have told the cache of the change.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);

        const Reading reading = ReadThrough(cache, archive_);
        QVERIFY(reading.decompressed);
        QVERIFY(reading.title.starts_with("AFTER!"));
        // And the new bytes are what is served from then on.
        QVERIFY(ReadThrough(cache, archive_).title.starts_with("AFTER!"));
    }

    // A file at the cache's name that is no database is someone else's and stays as it was;
    // a row of ours cut short is read afresh.
    void aBrokenCacheGivesTheArchivesBytes_data() {
        QTest::addColumn<bool>("wholeFile");
        QTest::newRow("no database at all") << true;
        QTest::newRow("a row's bytes cut short") << false;
    }
    void aBrokenCacheGivesTheArchivesBytes() {
        QFETCH(bool, wholeFile);
        test::WriteArchive(
            QString::fromStdString(archive_), ArchiveFormat::ZipDeflated,
            {{"game.sfc", BuildRomImage({.title = "TRUE BYTES", .imageSize = kImageSize})}});
        {
            // Fills the cache and closes it before its file is overwritten or edited below.
            ArchiveHeaderCache filled(cacheFile_);
            ReadThrough(filled, archive_);
        }
        if (wholeFile) {
            QFile garbage(QString::fromStdString(cacheFile_));
            QVERIFY(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            garbage.write(QByteArray(4096, '\x5A'));
        } else {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(cacheFile_.c_str(), &db), SQLITE_OK);
            // Without a WHERE clause this changes each row, here the single one that the filling
            // made. The database itself stays sound.
            QCOMPARE(sqlite3_exec(db, "UPDATE entries SET windows = x'C0FF0000000000004000'",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }

        ArchiveHeaderCache cache(cacheFile_);
        // A file that is no database turns the cache off, while a bad row leaves it on and costs
        // just that entry's reading.
        QCOMPARE(cache.enabled(), !wholeFile);
        const Reading reading = ReadThrough(cache, archive_);
        QVERIFY(reading.decompressed);
        QCOMPARE(reading.error, 0);
        QVERIFY(reading.title.starts_with("TRUE BYTES"));
        if (wholeFile) {
            // The reading above also kept and flushed its bytes, so this shows that a disabled
            // cache writes nothing to the foreign file.
            QCOMPARE(test::ReadAll(QString::fromStdString(cacheFile_)), QByteArray(4096, '\x5A'));
            return;
        }
        // Made good again by that reading.
        QVERIFY(!ReadThrough(cache, archive_).decompressed);
    }

    void aLockedCacheIsPassedBy() {
        test::WriteArchive(
            QString::fromStdString(archive_), ArchiveFormat::ZipDeflated,
            {{"game.sfc", BuildRomImage({.title = "LOCKED", .imageSize = kImageSize})}});
        { ArchiveHeaderCache made(cacheFile_); }
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(cacheFile_.c_str(), &other), SQLITE_OK);
        // An exclusive transaction on a second connection keeps the cache from writing until the
        // rollback. The cache below is constructed under that lock, so its opening has to cope
        // with it as well as its reading and flushing.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            ArchiveHeaderCache cache(cacheFile_);
            const Reading reading = ReadThrough(cache, archive_);
            QCOMPARE(reading.error, 0);
            QVERIFY(reading.title.starts_with("LOCKED"));
        }
        // The lock is released before the last check, which needs the file to open normally.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // Left as it was, not thrown away: it opens again.
        QVERIFY(ArchiveHeaderCache(cacheFile_).enabled());
    }

    // An archive's ROM entries come from the cache while its key is the same; a rewrite of the
    // same size with its modification time put back has a new change time, and is listed
    // afresh.
    void anUnchangedArchiveIsListedFromTheCache() {
        const QString path = QString::fromStdString(archive_);
        // Both archives hold this image under names of equal length, so they have the same size
        // and differ only in the name listed.
        const std::vector<std::uint8_t> image = BuildRomImage({.title = "LISTED"});
        test::WriteArchive(path, ArchiveFormat::ZipStored, {{"a.sfc", image}});
        const QString other = folder_->filePath("other.zip");
        test::WriteArchive(other, ArchiveFormat::ZipStored, {{"b.sfc", image}});
        int error = 0;
        {
            ArchiveHeaderCache cache(cacheFile_);
            const auto first = ListRomEntries(archive_, error, cache);
            QVERIFY(first && first->size() == 1);
            QCOMPARE(first->front().name, std::string("a.sfc"));
        }
        // A listing that only the cache can give.
        const std::vector<ArchiveEntry> marked{{"cached.sfc", image.size(), 0}};
        // Packed by the same function the cache's form relies on, so that the planted row can be
        // read back as a listing.
        const std::vector<std::uint8_t> packed = PackEntries(marked);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(cacheFile_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* update = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "UPDATE listings SET entries = ?1", -1, &update, nullptr),
                 SQLITE_OK);
        sqlite3_bind_blob(update, 1, packed.data(), static_cast<int>(packed.size()),
                          SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(update), SQLITE_DONE);
        sqlite3_finalize(update);
        sqlite3_close(db);
        {
            ArchiveHeaderCache reopened(cacheFile_);
            QCOMPARE(ListRomEntries(archive_, error, reopened), std::optional(marked));
        }

        struct stat before {};
        QCOMPARE(::stat(archive_.c_str(), &before), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(test::ReadAll(other)), qint64(before.st_size));
        file.close();
        // Both times are put back exactly. The change time cannot be set this way: the system
        // moves it on with the write and with this call, which leaves it as the one sign of the
        // rewrite.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, archive_.c_str(), times, 0), 0);
        struct stat after {};
        QCOMPARE(::stat(archive_.c_str(), &after), 0);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(after.st_ino, before.st_ino);
        ArchiveHeaderCache reopened(cacheFile_);
        const auto afresh = ListRomEntries(archive_, error, reopened);
        QVERIFY(afresh && afresh->size() == 1);
        // A stale row would give "cached.sfc" here, so this tells a fresh listing from the planted
        // one.
        QCOMPARE(afresh->front().name, std::string("b.sfc"));
    }

    // The one reading function keeps what it read in the cache under $XDG_CACHE_HOME, one row an
    // entry, and a folder's rows are written when its reading is done.
    void theListReadingFillsTheCache() {
        const QString cacheHome = folder_->filePath("home-cache");
        // Set before the cache is constructed without a path below, so that it lands in the test's
        // folder and not in the user's own cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
        const QString roms = folder_->filePath("roms");
        QVERIFY(QDir().mkpath(roms));
        test::WriteArchive(roms + "/a.zip", ArchiveFormat::ZipDeflated,
                           {{"a.sfc", BuildRomImage({.title = "ROW A"})}});
        test::WriteArchive(roms + "/b.7z", ArchiveFormat::SevenZip,
                           {{"b.sfc", BuildRomImage({.title = "ROW B"})},
                            {"c.sfc", BuildRomImage({.title = "ROW C"})}});
        const auto cache = std::make_shared<ArchiveHeaderCache>();
        RomFileList list;
        list.setArchiveHeaders(cache);
        list.setPath(roms.toStdString());
        // One ROM from the zip and two from the 7z: items are counted by entry, not by archive.
        QCOMPARE(list.items().size(), std::size_t{3});
        const std::string romFolder = RomFolderOf(roms.toStdString());

        std::vector<RomListReading> first;
        for (const RomItem& item : list.items()) {
            int error = 0;
            const std::optional<RomListReading> row =
                ReadRomListRow(romFolder, item, error, cache.get());
            QVERIFY(row);
            first.push_back(*row);
        }
        // Counting the rows needs them in the file, so the flush comes first.
        cache->flush();
        QCOMPARE(CacheRows((cacheHome + "/cartolux/archive-headers.sqlite").toStdString()), 3);
        // A second pass over the same items must give the same cells and second opinion as the
        // first, now that the cache holds their bytes.
        for (std::size_t i = 0; i < list.items().size(); ++i) {
            int error = 0;
            const std::optional<RomListReading> row =
                ReadRomListRow(romFolder, list.items()[i], error, cache.get());
            QVERIFY(row);
            QVERIFY(row->cells == first[i].cells);
            QCOMPARE(row->secondOpinion, first[i].secondOpinion);
        }
        qunsetenv("XDG_CACHE_HOME");
    }

private:
    // Owns the folder on disk, which is removed with it; the two paths below point into it.
    std::unique_ptr<QTemporaryDir> folder_;
    std::string archive_;
    std::string cacheFile_;
};

// Runs the tests with a core application alone, so no display is needed.
QTEST_GUILESS_MAIN(ArchiveHeaderCacheTest)
#include "ArchiveHeaderCacheTest.moc"
