/*
 * Checks which names pass as ROMs and what a RomFileList holds once it has read a folder. The
 * folder tests fill a temporary folder, hand its native path to setPath and compare the names,
 * items, places or error code that result. The list is a snapshot: setPath and refresh read the
 * folder, and a change on disk in between does not show. Callbacks for archive headers and found
 * names therefore have to be set before the reading they serve.
 */
#include "library/RomFileList.h"

#include "archive/ArchiveHeaderCache.h"
#include "support/ArchiveFixtures.h"
#include "support/Files.h"
#include "support/WithoutRoot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps the list's own order, so a comparison with the result checks the sorting as well as the
// contents.
QStringList Names(const cartolux::RomFileList& list) {
    QStringList names;
    for (const cartolux::RomItem& item : list.items())
        names << QString::fromStdString(item.winName);
    return names;
}

// The three bytes are no ROM image; they do here because the list goes by name and kind of file,
// not by content.
bool Touch(const QDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write("rom") == 3;
}

} // namespace

class RomFileListTest : public QObject {
    Q_OBJECT

private slots:
    void matchesRomPattern_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("smc") << "game.smc" << true;
        QTest::newRow("upper case") << "GAME.SMC" << true;
        QTest::newRow("mixed case") << "Game.SmC" << true;
        QTest::newRow("swc") << "game.swc" << true;
        QTest::newRow("sfc") << "game.SFC" << true;
        QTest::newRow("078") << "game.078" << true;
        QTest::newRow("fig") << "game.Fig" << true;
        QTest::newRow("1") << "game.1" << true;
        QTest::newRow("dots before the suffix") << "my.game.v1.smc" << true;
        QTest::newRow("suffix alone") << ".smc" << true;
        QTest::newRow("other suffix") << "game.txt" << false;
        QTest::newRow("suffix not at the end") << "game.smc.bak" << false;
        QTest::newRow("no dot") << "gamesmc" << false;
        // Ends in 1 but not in .1: the dot is part of the suffix, so comparing the last character
        // alone would wrongly accept this name.
        QTest::newRow("longer suffix") << "game.11" << false;
        QTest::newRow("shorter suffix") << "game.sm" << false;
        QTest::newRow("78 is not 078") << "game.78" << false;
        QTest::newRow("empty") << "" << false;
    }
    void matchesRomPattern() {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(cartolux::MatchesRomPattern(name.toStdString()), matches);
    }

    void listsMatchingRegularFilesSorted() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir dir(folder.path());
        // Twelve of these fifteen have a ROM suffix, and two differ in case alone, so the file
        // system has to tell case apart. The literal with the umlaut is split because a hex escape
        // runs on over hex digits, and b is one.
        const QStringList files{"b.smc",
                                "A.SFC",
                                "c.Swc",
                                "a.smc",
                                "A.smc",
                                "game.078",
                                "x.fig",
                                "y.1",
                                "readme.txt",
                                "game.smc.bak",
                                "nosuffix",
                                "my game (E).smc",
                                "it's \"q\".smc",
                                "\xc3\x9c"
                                "ber.sfc",
                                "zz.SMC"};
        for (const QString& name : files)
            QVERIFY(Touch(dir, name));
        QVERIFY(dir.mkdir("folder.smc"));
        // A link to a regular file counts as a file and is listed under its own name, not its
        // target's, which makes thirteen names.
        QVERIFY(QFile::link(dir.filePath("b.smc"), dir.filePath("link.sfc")));
        QVERIFY(QFile::link(dir.filePath("gone.smc"), dir.filePath("dangling.smc")));
        QVERIFY(QFile::link(dir.filePath("folder.smc"), dir.filePath("folderlink.fig")));
        // A link to itself cannot be resolved; the system reports too many links, not a missing
        // file, and both have to be passed over alike.
        QVERIFY(QFile::link(dir.filePath("loop.smc"), dir.filePath("loop.smc")));

        cartolux::RomFileList list;
        list.setPath(cartolux::test::NativePath(folder.path()));
        // Links that lead nowhere are no files, and no reason to doubt the list.
        QCOMPARE(list.error(), 0);
        // This order agrees with comparing the names byte by byte: A.smc comes before a.smc
        // because capitals have lower codes, and the umlaut comes last because its first byte,
        // 0xC3, lies above z.
        QCOMPARE(Names(list), (QStringList{"A.SFC", "A.smc", "a.smc", "b.smc", "c.Swc", "game.078",
                                           "it's \"q\".smc", "link.sfc", "my game (E).smc", "x.fig",
                                           "y.1", "zz.SMC",
                                           QString::fromUtf8("\xc3\x9c"
                                                             "ber.sfc")}));
        QCOMPARE(QString::fromStdString(list.path()), folder.path());
    }

    void trailingSlashMakesNoDifference() {
        QTemporaryDir folder;
        QVERIFY(Touch(QDir(folder.path()), "game.smc"));
        cartolux::RomFileList list;
        list.setPath(cartolux::test::NativePath(folder.path() + "/"));
        QCOMPARE(Names(list), QStringList{"game.smc"});
    }

    void readsOnlyOnANewPathOrRefresh() {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(Touch(QDir(first.path()), "one.smc"));
        QVERIFY(Touch(QDir(second.path()), "other.sfc"));

        cartolux::RomFileList list;
        list.setPath(cartolux::test::NativePath(first.path()));
        // Written after setPath has read the folder, so the list must go on showing one name until
        // refresh reads the same path again.
        QVERIFY(Touch(QDir(first.path()), "two.smc"));
        QCOMPARE(Names(list), QStringList{"one.smc"});

        list.refresh();
        QCOMPARE(Names(list), (QStringList{"one.smc", "two.smc"}));

        list.setPath(cartolux::test::NativePath(second.path()));
        QCOMPARE(Names(list), QStringList{"other.sfc"});
    }

    // Opening the cache costs a run over loose ROMs more than listing them does.
    void archiveHeadersAreOpenedOnlyForAFolderWithArchives_data() {
        QTest::addColumn<bool>("zip");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("loose ROMs") << false << 0 << QStringList{"game.smc"};
        QTest::newRow("and a zip") << true << 1 << QStringList{"game.smc", "pack.zip"};
    }
    void archiveHeadersAreOpenedOnlyForAFolderWithArchives() {
        QFETCH(bool, zip);
        QFETCH(int, opened);
        QFETCH(QStringList, names);
        QTemporaryDir folder;
        // The cache's database gets a folder of its own, so that it does not turn up in the folder
        // being listed.
        QTemporaryDir cache;
        const QDir dir(folder.path());
        QVERIFY(Touch(dir, "game.smc"));
        if (zip)
            cartolux::test::WriteArchive(dir.filePath("pack.zip"),
                                         cartolux::test::ArchiveFormat::ZipStored,
                                         {{"inside.sfc", std::vector<std::uint8_t>(1024, 0)}});
        // Declared before the list, whose factory holds a reference to it: locals are destroyed in
        // reverse order, so the counter outlives the callback.
        int opens = 0;
        cartolux::RomFileList list;
        // Takes a function instead of a finished cache, so the list decides when to open it: no
        // call for the loose ROM alone, one once a zip lies beside it.
        list.setArchiveHeaders([&] {
            ++opens;
            return std::make_shared<cartolux::ArchiveHeaderCache>(
                cartolux::test::NativePath(cache.filePath("archive-headers.sqlite")));
        });
        list.setPath(cartolux::test::NativePath(folder.path()));
        QCOMPARE(Names(list), names);
        QCOMPARE(opens, opened);
    }

    // The loose ROMs' names are told as the folder's reading finds them, and each item of the
    // sorted list says which of them it is; archived ones are none of them.
    void namesAreToldAsTheyAreFound() {
        QTemporaryDir folder;
        QTemporaryDir cache;
        const QDir dir(folder.path());
        for (const char* name : {"b.smc", "A.sfc", "c.fig", "notes.txt", "Z.SWC"})
            QVERIFY(Touch(dir, name));
        cartolux::test::WriteArchive(dir.filePath("m pack.zip"),
                                     cartolux::test::ArchiveFormat::ZipStored,
                                     {{"one.sfc", std::vector<std::uint8_t>(1024, 0)},
                                      {"two.sfc", std::vector<std::uint8_t>(1024, 1)}});
        // Collects the names in the order of the reading. A place is an index into this vector, so
        // it must not be reordered while places are looked up.
        std::vector<std::string> told;
        cartolux::RomFileList list;
        list.setArchiveHeaders(std::make_shared<cartolux::ArchiveHeaderCache>(
            cartolux::test::NativePath(cache.filePath("archive-headers.sqlite"))));
        list.setFoundRoms([&](const std::string& name) { told.push_back(name); });
        list.setPath(cartolux::test::NativePath(folder.path()));
        // Five loose files less notes.txt make four told names; the two ROMs of the archive bring
        // the items to six.
        QCOMPARE(told.size(), std::size_t{4});
        QCOMPARE(list.items().size(), std::size_t{6});
        std::vector<std::string> placed;
        for (std::size_t i = 0; i < list.items().size(); ++i) {
            const cartolux::RomItem& item = list.items()[i];
            // Maps a position in the sorted list back to the order of finding; an item with an
            // entry is archived and must have no place.
            const std::optional<std::size_t> place = list.foundPlace(i);
            QCOMPARE(place.has_value(), !item.entry.has_value());
            if (place)
                QCOMPARE(told.at(*place), item.fileName);
            if (place)
                placed.push_back(told[*place]);
        }
        // Equal sorted vectors show that no told name is missing or used twice. Sorting told makes
        // the places useless, so it has to wait until the loop is done.
        std::ranges::sort(placed);
        std::ranges::sort(told);
        QCOMPARE(placed, told);
        // Read again without being told, the list has no places.
        list.setFoundRoms({});
        list.refresh();
        QVERIFY(!list.foundPlace(0));
    }

    void unreadableFolderGivesAnEmptyList_data() {
        QTest::addColumn<QString>("name"); // inside a temporary folder
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("a file, not a folder") << "file.smc";
    }
    void unreadableFolderGivesAnEmptyList() {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QVERIFY(Touch(QDir(folder.path()), "file.smc"));
        cartolux::RomFileList list;
        // A good folder is read first: starting from one item, the empty list below proves that
        // the old items were dropped, not merely that nothing was added.
        list.setPath(cartolux::test::NativePath(folder.path()));
        QCOMPARE(list.items().size(), std::size_t{1});
        list.setPath(cartolux::test::NativePath(folder.filePath(name)));
        QVERIFY(list.items().empty());
    }

    // Mode 644 on a folder: its names can be read, but not what they are. The list says so
    // instead of passing for a folder without ROMs; a search bit given back mends it.
    void unsearchableFolderIsAnError() {
        QTemporaryDir root;
        const QString folder = root.filePath("not searchable");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Touch(QDir(folder), "game.smc"));
        QVERIFY(Touch(QDir(folder), "notes.txt"));
        cartolux::test::OpenToOthers(root.path(), folder);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ReadGroup | QFile::ReadOther));
        QString why;
        // The check hands back its verdict as a bool. An empty result means that it could not be
        // run without root, and why then holds the reason.
        const std::optional<bool> reported = cartolux::test::WithoutRoot(
            [&] {
                cartolux::RomFileList list;
                list.setPath(cartolux::test::NativePath(folder));
                return list.error() == EACCES && list.items().empty();
            },
            why);
        // Comes before the skip and the check, since both can leave the function: without the
        // search bit the temporary folder's contents could not be removed.
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!reported)
            QSKIP(qPrintable("skipped: " + why + ", and for root the folder is searchable"));
        QVERIFY(*reported);

        cartolux::RomFileList list;
        list.setPath(cartolux::test::NativePath(folder));
        QCOMPARE(list.error(), 0);
        QCOMPARE(Names(list), QStringList{"game.smc"});
    }

    void folderThatVanishedEmptiesTheListOnRefresh() {
        // Held by pointer so that the folder can be removed in the middle of the test: reset runs
        // the destructor, which deletes it from disk.
        auto folder = std::make_unique<QTemporaryDir>();
        QVERIFY(Touch(QDir(folder->path()), "game.smc"));
        cartolux::RomFileList list;
        list.setPath(cartolux::test::NativePath(folder->path()));
        QCOMPARE(list.items().size(), std::size_t{1});
        folder.reset();
        list.refresh();
        QVERIFY(list.items().empty());
    }
};

QTEST_GUILESS_MAIN(RomFileListTest)
#include "RomFileListTest.moc"
