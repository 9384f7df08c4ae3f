// The cache of checks: an unchanged file is not read again, a changed one is, and a broken,
// locked or unusable cache costs only time.
#include "verify/VerifyCache.h"

#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "verify/VerifyFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace cartolux;

namespace {

// Runs VerifyFiles over three small dumps with a cache kept in an SQLite file, and tells a cached
// result from a fresh one by overwriting the stored SHA-1. init() gives every test a new folder,
// new dumps and no cache file, so no rows carry over. Most tests fill the cache in an inner scope,
// which closes it, then mark the rows or change a file, and open the cache anew. A run with a null
// cache gives the true values to compare with. PathIn only joins a name to the temporary folder.
std::string PathIn(const QTemporaryDir& folder, const char* name) {
    return folder.filePath(QLatin1String(name)).toStdString();
}

// New bytes of the same length with the old modification time: only a read would see them.
void ChangeBehindTheCache(const std::string& path) {
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat before {};
    QCOMPARE(::stat(path.c_str(), &before), 0);
    QFile file(QString::fromStdString(path));
    // ReadWrite does not truncate: the seven bytes replace those at 0x100, and length and inode
    // stay as they were.
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek(0x100);
    file.write("changed");
    // Has to come before the times are put back, since a buffered write flushed later would set a
    // new modification time.
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // Sets access and modification time only. The change time cannot be set this way; the system
    // moves it to now, and that is the trace the cache has to notice.
    QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Marks every row the cache holds, so a result taken from it tells itself from a read.
void MarkCachedChecks(const std::string& cacheFile) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(cacheFile.c_str(), &db), SQLITE_OK);
    // Table and column names are those of the cache's own schema and must follow it. The text can
    // never equal a real SHA-1, which consists of hex digits.
    QCOMPARE(
        sqlite3_exec(db, "UPDATE checks SET sha1 = 'from the cache'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
}

// Gives an empty string for a file that was not read. at() throws when the index is out of range,
// so the plain index after it is always valid.
std::string Sha1Of(const std::vector<VerifyOutcome>& outcomes, std::size_t i) {
    return outcomes.at(i).check ? outcomes[i].check->digest.sha1 : std::string();
}

// A check told apart from every other by its path's number.
DumpCheck MadeUpCheck(int number) {
    DumpCheck check;
    check.key = {static_cast<std::uint64_t>(0x20000 + number), 1000 + number,
                 static_cast<std::uint64_t>(5000 + number), 2000 + number};
    check.copierHeader = number % 3 == 0;
    check.mapping = number % 2 ? ScoredMapping::HiROM : ScoredMapping::LoROM;
    check.headerOffset = number % 5 == 0 ? std::nullopt : std::optional<std::uint64_t>(0x7FC0);
    check.checksum = static_cast<std::uint16_t>(number);
    check.complement = static_cast<std::uint16_t>(~number);
    check.digest.crc32 = static_cast<std::uint32_t>(number) * 2654435761u;
    check.digest.md5 = "md5 of " + std::to_string(number);
    check.digest.sha1 = "sha1 of " + std::to_string(number);
    check.digest.computed = static_cast<std::uint16_t>(number * 3);
    check.digest.whole = {check.digest.crc32 + 1, "whole " + check.digest.md5,
                          "whole " + check.digest.sha1};
    if (!check.copierHeader)
        check.digest.whole = {check.digest.crc32, check.digest.md5, check.digest.sha1};
    return check;
}

bool SameCheck(const std::optional<DumpCheck>& a, const std::optional<DumpCheck>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->key == b->key && a->copierHeader == b->copierHeader && a->mapping == b->mapping &&
           a->headerOffset == b->headerOffset && a->checksum == b->checksum &&
           a->complement == b->complement && a->digest.crc32 == b->digest.crc32 &&
           a->digest.md5 == b->digest.md5 && a->digest.sha1 == b->digest.sha1 &&
           a->digest.computed == b->digest.computed && a->digest.whole == b->digest.whole;
}

} // namespace

class VerifyCacheTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aSecondRunReadsNoFile();
    void theReadingsDecisionIsKept();
    void aChangedFileIsReadAgain_data();
    void aChangedFileIsReadAgain();
    void relativePathsFindWhatAbsoluteOnesKept_data();
    void relativePathsFindWhatAbsoluteOnesKept();
    void resultsKeepTheOrderOfThePaths();
    void progressNamesTheFileJustDone();
    void manyFilesAtOnceFindWhatEachFinds_data();
    void manyFilesAtOnceFindWhatEachFinds();
    void aLongListIsAnsweredAsEachFileWouldBe();
    void aBrokenCacheIsMadeAfresh();
    void aLockedCacheIsPassedBy();
    void anUnusableCacheIsOff();

private:
    // A null cache makes the run read every file. The default of four threads is more than the
    // three dumps need, so they can be checked side by side.
    std::vector<VerifyOutcome> verify(VerifyCache* cache, unsigned threads = 4) {
        return VerifyFiles(files_, {.threads = threads, .cache = cache, .progress = {}});
    }

    // Replacing the pointer in init() destroys the previous folder and removes its files from
    // disk.
    std::unique_ptr<QTemporaryDir> folder_;
    std::string cacheFile_;
    std::vector<std::string> files_;
};

// QtTest calls this before each test and before each data row.
void VerifyCacheTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    // The folders cache/cartolux do not exist yet, so the cache has to create them before it can
    // be enabled.
    cacheFile_ = PathIn(*folder_, "cache/cartolux/verify.sqlite");
    files_.clear();
    for (const char* name : {"a.sfc", "b.sfc", "c.smc"}) {
        // Pushed before the dump is built, so size() counts from 1. The images get 0x28000,
        // 0x30000 and 0x38000 bytes, and no two files share their contents.
        files_.push_back(PathIn(*folder_, name));
        // c.smc has a copier header, so whole-file hashes of its own.
        QVERIFY(WriteFileBytes(files_.back(),
                               test::DumpImage({.imageSize = 0x20000 + 0x8000 * files_.size(),
                                                .copierHeader = files_.size() == 3})));
    }
}

void VerifyCacheTest::aSecondRunReadsNoFile() {
    std::vector<VerifyOutcome> first;
    {
        // The inner scope closes the cache before the marking opens the same database.
        VerifyCache cache(cacheFile_);
        QVERIFY(cache.enabled());
        first = verify(&cache);
    }
    MarkCachedChecks(cacheFile_);

    VerifyCache cache(cacheFile_);
    const std::vector<VerifyOutcome> second = verify(&cache);
    QCOMPARE(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        QVERIFY(second[i].check);
        QCOMPARE(Sha1Of(second, i), std::string("from the cache"));
        // Only the SHA-1 was marked, so the other values must come back from the cache exactly as
        // the first run found them.
        QCOMPARE(second[i].check->headerOffset, first[i].check->headerOffset);
        QCOMPARE(second[i].check->digest.computed, first[i].check->digest.computed);
        QCOMPARE(second[i].check->checksum, first[i].check->checksum);
        QCOMPARE(second[i].check->complement, first[i].check->complement);
        QCOMPARE(second[i].check->digest.crc32, first[i].check->digest.crc32);
        QCOMPARE(second[i].check->digest.md5, first[i].check->digest.md5);
        // The marked SHA-1 stands for the whole file's too where there is no copier header.
        QCOMPARE(second[i].check->digest.whole.crc32, first[i].check->digest.whole.crc32);
        QCOMPARE(second[i].check->digest.whole.md5, first[i].check->digest.whole.md5);
    }
    // c.smc has a copier header, so the hash of the whole file differs from that of the image.
    // b.sfc in the next line has none, and the two are equal.
    QVERIFY(first[2].check->digest.whole.sha1 != Sha1Of(first, 2));
    QCOMPARE(first[1].check->digest.whole.sha1, Sha1Of(first, 1));
    // Once forgotten, a file is read again.
    cache.forget(CachePath(files_[0]));
    const std::vector<VerifyOutcome> third = verify(&cache);
    // The true SHA-1 is back in place of the mark, which only a new read can bring. The file next
    // to it still comes from the cache.
    QCOMPARE(Sha1Of(third, 0), Sha1Of(first, 0));
    QCOMPARE(Sha1Of(third, 1), std::string("from the cache"));
}

// A place the reading chose, and one it could not: read from the cache, each is as it was.
void VerifyCacheTest::theReadingsDecisionIsKept() {
    files_ = {PathIn(*folder_, "hirom.sfc"), PathIn(*folder_, "blank.sfc")};
    QVERIFY(WriteFileBytes(files_[0], test::DumpImage({ScoredMapping::HiROM, 0x40000})));
    QVERIFY(WriteFileBytes(files_[1], std::vector<std::uint8_t>(0x40000, 0)));
    {
        VerifyCache cache(cacheFile_);
        const std::vector<VerifyOutcome> first = verify(&cache);
        QVERIFY(first[0].check->decided && !first[1].check->decided);
    }
    MarkCachedChecks(cacheFile_);
    VerifyCache cache(cacheFile_);
    const std::vector<VerifyOutcome> cached = verify(&cache);
    QCOMPARE(Sha1Of(cached, 0), std::string("from the cache"));
    QCOMPARE(Sha1Of(cached, 1), std::string("from the cache"));
    QVERIFY(cached[0].check->decided);
    QCOMPARE(cached[0].check->mapping, ScoredMapping::HiROM);
    QVERIFY(!cached[1].check->decided);
    QCOMPARE(cached[1].check->mapping, ScoredMapping::LoROM);
}

void VerifyCacheTest::aChangedFileIsReadAgain_data() {
    QTest::addColumn<bool>("timePutBack");
    QTest::newRow("new modification time") << false;
    // Size, inode and modification time as they were: only the change time tells.
    QTest::newRow("same size, modification time put back") << true;
}

void VerifyCacheTest::relativePathsFindWhatAbsoluteOnesKept_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bare name") << QStringLiteral("c.smc");
    QTest::newRow("from the current folder") << QStringLiteral("./c.smc");
    QTest::newRow("doubled slash") << QStringLiteral(".//c.smc");
    QTest::newRow("absolute with a dot") << QStringLiteral("%1/./c.smc");
}

// The cache knows a file by its absolute path, however a run names it.
void VerifyCacheTest::relativePathsFindWhatAbsoluteOnesKept() {
    QFETCH(QString, name);
    {
        VerifyCache cache(cacheFile_);
        static_cast<void>(verify(&cache));
    }
    MarkCachedChecks(cacheFile_);
    VerifyCache cache(cacheFile_);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder_->path()));
    const std::string path = name.arg(folder_->path()).toStdString();
    const std::vector<VerifyOutcome> second = VerifyFiles(
        std::vector<std::string>{"a.sfc", path}, {.threads = 1, .cache = &cache, .progress = {}});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(Sha1Of(second, 0), std::string("from the cache"));
    QCOMPARE(Sha1Of(second, 1), std::string("from the cache"));
    QCOMPARE(second[1].path, path);
}

void VerifyCacheTest::aChangedFileIsReadAgain() {
    QFETCH(bool, timePutBack);
    std::string firstSha1;
    {
        VerifyCache cache(cacheFile_);
        firstSha1 = Sha1Of(verify(&cache), 1);
    }
    if (timePutBack) {
        ChangeBehindTheCache(files_[1]);
    } else {
        QFile file(QString::fromStdString(files_[1]));
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(0x100);
        file.write("changed");
        file.close();
        // Leaves the access time alone and sets the modification time to one second after the
        // epoch. That differs from the stored time for certain, however coarse the clock of the
        // file system.
        struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, files_[1].c_str(), times, 0), 0);
    }

    VerifyCache cache(cacheFile_);
    const std::vector<VerifyOutcome> again = verify(&cache);
    QVERIFY(Sha1Of(again, 1) != firstSha1);
    // Being different from the old hash is not enough: it has to be the one a run without a cache
    // finds.
    QCOMPARE(Sha1Of(again, 1), Sha1Of(verify(nullptr), 1));
    QCOMPARE(Sha1Of(again, 0), Sha1Of(verify(nullptr), 0));
}

void VerifyCacheTest::resultsKeepTheOrderOfThePaths() {
    QDir(folder_->path()).mkdir(QStringLiteral("folder.smc"));
    files_.insert(files_.begin() + 1, PathIn(*folder_, "folder.smc"));
    std::size_t calls = 0;
    std::size_t last = 0;
    const std::vector<VerifyOutcome> outcomes =
        VerifyFiles(files_, {.threads = 3,
                             .cache = nullptr,
                             .progress = [&](std::size_t done, std::size_t total, std::size_t) {
                                 ++calls;
                                 last = done;
                                 QCOMPARE(total, std::size_t(4));
                             }});
    QCOMPARE(outcomes.size(), files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i)
        QCOMPARE(outcomes[i].path, files_[i]);
    QVERIFY(!outcomes[1].check);
    QCOMPARE(outcomes[1].error, EISDIR);
    QCOMPARE(Sha1Of(outcomes, 3), CheckDumpFile(files_[3])->digest.sha1);
    QCOMPARE(calls, std::size_t(4));
    QCOMPARE(last, std::size_t(4));

    const std::atomic<bool> cancel = true;
    const std::vector<VerifyOutcome> cancelled =
        VerifyFiles(files_, {.threads = 2, .cache = nullptr, .progress = {}, .cancel = &cancel});
    QCOMPARE(cancelled.size(), files_.size());
    QCOMPARE(cancelled[0].error, ECANCELED);
}

// The files the cache knows are done at once, before any is read: what the progress names is
// the file just done, not the one at the count's place.
void VerifyCacheTest::progressNamesTheFileJustDone() {
    {
        VerifyCache cache(cacheFile_);
        static_cast<void>(VerifyFiles(std::vector<std::string>{files_[1]},
                                      {.threads = 1, .cache = &cache, .progress = {}}));
    }
    VerifyCache cache(cacheFile_);
    std::vector<std::pair<std::size_t, std::size_t>> told; // done, finished
    static_cast<void>(
        VerifyFiles(files_, {.threads = 2,
                             .cache = &cache,
                             .progress = [&](std::size_t done, std::size_t, std::size_t finished) {
                                 told.emplace_back(done, finished);
                             }}));
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 1}, {2, 0}, {3, 2}};
    QCOMPARE(told, expected);
}

// A folder's files asked together are found in one pass over the folder's rows; whatever else
// the cache holds around them, each is found exactly when a lookup of its own finds it.
void VerifyCacheTest::manyFilesAtOnceFindWhatEachFinds_data() {
    QTest::addColumn<int>("asked");   // files of "dir/" asked for, all of them cached
    QTest::addColumn<int>("others");  // cached files of other paths around them
    QTest::addColumn<int>("changed"); // of those asked, how many have changed since
    QTest::addColumn<int>("unknown"); // how many more are asked that the cache never held
    QTest::newRow("a few, asked one by one") << 5 << 10 << 1 << 1;
    QTest::newRow("a folder, all of it known") << 300 << 0 << 0 << 0;
    QTest::newRow("a folder, some changed, some new") << 300 << 0 << 40 << 30;
    QTest::newRow("a folder among its subfolders and neighbours") << 300 << 600 << 20 << 10;
    QTest::newRow("a few among many: the pass ends early") << 40 << 3000 << 5 << 5;
}

void VerifyCacheTest::manyFilesAtOnceFindWhatEachFinds() {
    QFETCH(int, asked);
    QFETCH(int, others);
    QFETCH(int, changed);
    QFETCH(int, unknown);
    const std::string dir = folder_->path().toStdString() + "/dir";
    // Paths that sort among the folder's own: its subfolders' (one of them amid its files), an
    // archive's entries, a folder whose name goes on past "dir", and a name that begins like
    // the folder's.
    const std::vector<std::string> around = {dir + "/sub/", dir + "/set.zip/", dir + "0/",
                                             dir + "-x/",   dir + "/a/b/c/",   dir + "/rom 2/"};
    std::vector<std::pair<std::string, DumpCheck>> cached;
    for (int i = 0; i < asked + others; ++i) {
        const std::string path = i < asked ? dir + "/rom " + std::to_string(i) + ".sfc"
                                           : around[static_cast<std::size_t>(i) % around.size()] +
                                                 "rom " + std::to_string(i) + ".sfc";
        cached.emplace_back(path, MadeUpCheck(i));
    }
    VerifyCache cache(cacheFile_);
    cache.store(cached);

    // Asked in the list's order, not the paths': reversed, with the same file twice.
    std::vector<std::pair<std::string, FileKey>> files;
    for (int i = asked - 1; i >= 0; --i) {
        FileKey key = cached[static_cast<std::size_t>(i)].second.key;
        if (i < changed)
            key.changedNs += 1;
        files.emplace_back(cached[static_cast<std::size_t>(i)].first, key);
    }
    for (int i = 0; i < unknown; ++i)
        files.emplace_back(dir + "/new " + std::to_string(i) + ".sfc", MadeUpCheck(i).key);
    files.push_back(files.front());

    std::vector<std::optional<DumpCheck>> together(files.size());
    std::size_t calls = 0;
    cache.findAll(files, [&](std::size_t place, DumpCheck check) {
        QVERIFY(!together.at(place));
        together[place] = std::move(check);
        ++calls;
    });
    std::size_t found = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<DumpCheck> alone = cache.find(files[i].first, files[i].second);
        QVERIFY2(SameCheck(together[i], alone), files[i].first.c_str());
        found += alone.has_value();
    }
    QCOMPARE(calls, found);
    QCOMPARE(found, static_cast<std::size_t>(asked - changed + 1));
}

// A long list's statuses are asked on several threads, each through the folders it meets: every
// file still gets its own answer, in its place.
void VerifyCacheTest::aLongListIsAnsweredAsEachFileWouldBe() {
    const QDir dir(folder_->path());
    QVERIFY(dir.mkpath(QStringLiteral("many/sub")));
    std::vector<std::string> paths;
    for (int i = 0; i < 12000; ++i) {
        // Runs of files in one folder, then in another, and back.
        const char* folder = i % 1000 < 700 ? "many/" : "many/sub/";
        paths.push_back(
            dir.filePath(QString::fromLatin1(folder) + QString::number(i)).toStdString() + ".sfc");
        QVERIFY(WriteFileBytes(
            paths.back(), std::vector<std::uint8_t>(64 + i % 97, static_cast<std::uint8_t>(i))));
    }
    paths[5000] = dir.filePath(QStringLiteral("many/missing.sfc")).toStdString();
    paths[9000] = dir.filePath(QStringLiteral("many/sub")).toStdString();
    std::vector<VerifyOutcome> first;
    {
        VerifyCache cache(cacheFile_);
        first = VerifyFiles(paths, {.threads = 4, .cache = &cache, .progress = {}});
    }
    MarkCachedChecks(cacheFile_);
    ChangeBehindTheCache(paths[11000]);
    VerifyCache cache(cacheFile_);
    const std::vector<VerifyOutcome> second =
        VerifyFiles(paths, {.threads = 4, .cache = &cache, .progress = {}});
    QCOMPARE(second.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QCOMPARE(second[i].path, paths[i]);
        QCOMPARE(second[i].error, first[i].error);
        QCOMPARE(second[i].check.has_value(), first[i].check.has_value());
        if (i == 11000)
            QCOMPARE(Sha1Of(second, i), CheckDumpFile(paths[i])->digest.sha1);
        else if (first[i].check)
            QCOMPARE(second[i].check->digest.md5, first[i].check->digest.md5);
        if (first[i].check && i != 11000)
            QCOMPARE(Sha1Of(second, i), std::string("from the cache"));
    }
    QCOMPARE(first[5000].error, ENOENT);
    QCOMPARE(first[9000].error, EISDIR);
}

// Its header still says it is ours; the pages behind it are garbage.
void VerifyCacheTest::aBrokenCacheIsMadeAfresh() {
    { VerifyCache made(cacheFile_); }
    QFile garbage(QString::fromStdString(cacheFile_));
    QVERIFY(garbage.open(QIODevice::ReadWrite));
    // The header of an SQLite database takes the first 100 bytes. Leaving it whole means the
    // damage shows only when the pages are read.
    QVERIFY(garbage.seek(100));
    garbage.write(QByteArray(4096, '\x5A'));
    garbage.close();

    std::string sha1;
    {
        VerifyCache cache(cacheFile_);
        QVERIFY(cache.enabled());
        sha1 = Sha1Of(verify(&cache), 0);
        QCOMPARE(sha1, Sha1Of(verify(nullptr), 0));
    }
    // It works as a cache again.
    MarkCachedChecks(cacheFile_);
    VerifyCache cache(cacheFile_);
    QCOMPARE(Sha1Of(verify(&cache), 0), std::string("from the cache"));
}

void VerifyCacheTest::aLockedCacheIsPassedBy() {
    { VerifyCache made(cacheFile_); }
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(cacheFile_.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once instead of at the first write, so it is held before the
    // cache opens.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    VerifyCache cache(cacheFile_);
    const std::vector<VerifyOutcome> outcomes = verify(&cache);
    // Whether the cache is enabled is left open here; what counts is that the results equal those
    // of a run without one.
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        QCOMPARE(Sha1Of(outcomes, i), Sha1Of(verify(nullptr), i));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Left as it was, not thrown away: it opens again.
    QVERIFY(VerifyCache(cacheFile_).enabled());
}

void VerifyCacheTest::anUnusableCacheIsOff() {
    // A cache file below a regular file can never be made.
    VerifyCache cache(files_[0] + "/verify.sqlite");
    // The constructor reports the failure through enabled(), and a cache that is off can still be
    // passed to a run, which then reads the files.
    QVERIFY(!cache.enabled());
    const std::vector<VerifyOutcome> outcomes = verify(&cache);
    QVERIFY(outcomes[0].check);
    QCOMPARE(outcomes[0].error, 0);
}

QTEST_GUILESS_MAIN(VerifyCacheTest)
#include "VerifyCacheTest.moc"
