// What the caches do with a file at their name that is not theirs to rebuild: a link, another
// program's database, or no database at all is left exactly as it was and the cache is off.
#include "common/CacheDatabase.h"

#include "archive/ArchiveHeaderCache.h"
#include "support/Files.h"
#include "support/FirstUses.h"
#include "verify/RomToolRun.h"
#include "verify/VerifyCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace cartolux;

namespace {

// Another program's database with tables of the names the caches use, one row in each.
void MakeForeignDatabase(const QString& path) {
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(test::NativePath(path).c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "CREATE TABLE checks (x); CREATE TABLE entries (x);"
                          " CREATE TABLE listings (x); INSERT INTO checks VALUES ('mine');"
                          " INSERT INTO entries VALUES ('mine'); INSERT INTO listings VALUES"
                          " ('mine'); PRAGMA user_version = 7",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
}

using CacheOpened = std::function<bool(const std::string& file)>;

bool VerifyCacheOn(const std::string& file) {
    return VerifyCache(file).enabled();
}

bool ArchiveCacheOn(const std::string& file) {
    return ArchiveHeaderCache(file).enabled();
}

} // namespace

Q_DECLARE_METATYPE(CacheOpened)

class CacheDatabaseTest final : public QObject {
    Q_OBJECT

private slots:
    void anotherFileAtTheNameIsLeftAlone_data() {
        QTest::addColumn<CacheOpened>("opened");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("placed"); // "link", "file" or "text"
        for (const auto& [kind, opened, name] :
             {std::tuple{"verify", CacheOpened(VerifyCacheOn), "verify.sqlite"},
              std::tuple{"archive headers", CacheOpened(ArchiveCacheOn),
                         "archive-headers.sqlite"}}) {
            for (const char* placed : {"link", "file", "text"})
                QTest::addRow("%s, %s", kind, placed) << opened << QString(name) << placed;
        }
    }
    void anotherFileAtTheNameIsLeftAlone() {
        QFETCH(CacheOpened, opened);
        QFETCH(QString, name);
        QFETCH(QString, placed);
        QTemporaryDir folder;
        const QString foreign = folder.filePath("other-program.db");
        const QString cache = folder.filePath(name);
        if (placed == "text") {
            test::WriteFile(cache, QByteArray(4096, 'x'));
        } else {
            MakeForeignDatabase(placed == "link" ? foreign : cache);
            if (placed == "link")
                QVERIFY(QFile::link(foreign, cache));
        }
        const QString held = placed == "link" ? foreign : cache;
        const QByteArray before = test::Contents(held);

        QVERIFY(!opened(test::NativePath(cache)));
        QCOMPARE(test::Contents(held), before);
        QCOMPARE(QFileInfo(cache).isSymLink(), placed == "link");
        QVERIFY(!QFile::exists(cache + "-journal"));
    }

    // A database we made is marked; an empty file, and a cache of ours from before the mark,
    // are ours to make.
    void ourOwnAreMadeAndKept_data() {
        QTest::addColumn<QByteArray>("before"); // SQL run on a new database; "" for an empty file
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("older cache of ours")
            << QByteArray("CREATE TABLE checks (path BLOB PRIMARY KEY); PRAGMA user_version = 1");
    }
    void ourOwnAreMadeAndKept() {
        QFETCH(QByteArray, before);
        QTemporaryDir folder;
        const std::string file = test::NativePath(folder.filePath("verify.sqlite"));
        test::WriteFile(folder.filePath("verify.sqlite"), {});
        if (!before.isEmpty()) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, before.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        QVERIFY(VerifyCacheOn(file));
        QVERIFY(VerifyCacheOn(file));
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        int id = 0;
        sqlite3_exec(
            db, "PRAGMA application_id",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = std::atoi(values[0]);
                return 0;
            },
            &id, nullptr);
        sqlite3_close(db);
        QVERIFY(id != 0);
    }

    // Two programs that find no cache yet make it at the same moment: both use it, neither calls
    // the other's half-made file "no cache of ours".
    void twoFirstUsesAtOnceBothUseIt_data() {
        QTest::addColumn<CacheOpened>("opened");
        QTest::addColumn<QString>("name");
        QTest::newRow("verify") << CacheOpened(VerifyCacheOn) << "verify.sqlite";
        QTest::newRow("archive headers") << CacheOpened(ArchiveCacheOn) << "archive-headers.sqlite";
    }
    void twoFirstUsesAtOnceBothUseIt() {
        QFETCH(CacheOpened, opened);
        QFETCH(QString, name);
        const std::size_t failed = test::FailedFirstUses(40, [&](const std::string& folder) {
            return opened(folder + "/" + name.toStdString());
        });
        QCOMPARE(failed, std::size_t{0});
    }

    // The tool says so in one line, and does its work without the cache.
    void theToolSaysItOnceAndGoesOn() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("cache/cartolux"));
        MakeForeignDatabase(folder.filePath("other-program.db"));
        QVERIFY(QFile::link(folder.filePath("other-program.db"),
                            folder.filePath("cache/cartolux/verify.sqlite")));
        const QByteArray before = test::Contents(folder.filePath("other-program.db"));
        test::WriteFile(folder.filePath("roms/a.sfc"), QByteArray(0x8000, '\0'));
        test::RomToolCall call;
        call.environment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
        // --quiet leaves standard error to the problems: no summary line.
        const test::RomToolRun run =
            test::RunRomTool({"verify", "--quiet", folder.filePath("roms")}, call);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.contains("verify.sqlite") && run.err.contains("left alone"),
                 run.err.constData());
        QCOMPARE(test::Contents(folder.filePath("other-program.db")), before);
    }
};

QTEST_GUILESS_MAIN(CacheDatabaseTest)
#include "CacheDatabaseTest.moc"
