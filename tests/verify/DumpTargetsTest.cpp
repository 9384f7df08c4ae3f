// The walk from the paths a user names to the dumps to read: a tree in name order with or
// without its subfolders, links to folders never entered (a loop cannot hold it up), every file
// or the ROM patterns' only, and a file reached twice taken once.
#include "verify/DumpTargets.h"

#include "support/ArchiveFixtures.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

Q_DECLARE_METATYPE(cartolux::FileChoice)

namespace {

// Three levels, with what a walk must pass by: a hidden file and folder, a folder of files no
// pattern names, links to folders (one of them back to the top) and an empty folder.
//   top/A.smc b.sfc notes.txt .hidden.bin
//   top/sub1/c.sfc       top/sub1/deeper/d.sfc
//   top/Sub2/e.bin       top/.git/f.sfc        top/empty/
//   top/loop -> .        top/sub1/up -> ..     top/link -> sub1
class Tree {
public:
    Tree() {
        for (const char* file : {"A.smc", "b.sfc", "notes.txt", ".hidden.bin", "sub1/c.sfc",
                                 "sub1/deeper/d.sfc", "Sub2/e.bin", ".git/f.sfc"})
            test::WriteFile(path(file), QByteArray("bytes of ") + file);
        QDir().mkpath(path("empty"));
        QFile::link(QStringLiteral("."), path("loop"));
        QFile::link(QStringLiteral(".."), path("sub1/up"));
        QFile::link(QStringLiteral("sub1"), path("link"));
    }
    QString path(const char* below = nullptr) const {
        const QString top = root_.filePath(QStringLiteral("top"));
        return below ? top + QLatin1Char('/') + QLatin1String(below) : top;
    }
    std::string native(const char* below = nullptr) const { return test::NativePath(path(below)); }

private:
    QTemporaryDir root_;
};

// The paths below the tree's top, "" for the top itself.
std::vector<std::string> Given(const Tree& tree, const QStringList& paths) {
    std::vector<std::string> given;
    for (const QString& path : paths)
        given.push_back(path.isEmpty() ? tree.native() : tree.native(qPrintable(path)));
    return given;
}

// The targets' paths below `top`, an archive's entries after its name.
QStringList Below(const Tree& tree, const std::vector<VerifyTarget>& targets) {
    QStringList paths;
    for (const VerifyTarget& target : targets) {
        const QString path = QString::fromStdString(TargetPath(target));
        paths << (path.startsWith(tree.path()) ? path.mid(tree.path().size() + 1) : path);
    }
    return paths;
}

} // namespace

class DumpTargetsTest final : public QObject {
    Q_OBJECT

private slots:
    void aTreeIsWalkedInNameOrder_data();
    void aTreeIsWalkedInNameOrder();
    void aFileReachedTwiceIsTakenOnce_data();
    void aFileReachedTwiceIsTakenOnce();
    void everyEntryOfAnArchive();
    void leftOutFoldersAreNeverEntered_data();
    void leftOutFoldersAreNeverEntered();
    void linksToFilesMayBePassedBy_data();
    void linksToFilesMayBePassedBy();
};

void DumpTargetsTest::aTreeIsWalkedInNameOrder_data() {
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<FileChoice>("files");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("unreadSubfolders");
    QTest::newRow("ROM files, folder alone")
        << false << FileChoice::RomPatterns << QStringList{"A.smc", "b.sfc"} << 1;
    QTest::newRow("every file, folder alone")
        << false << FileChoice::EveryFile << QStringList{"A.smc", "b.sfc", "notes.txt"} << 2;
    QTest::newRow("ROM files, recursive")
        << true << FileChoice::RomPatterns
        << QStringList{"A.smc", "b.sfc", "sub1/c.sfc", "sub1/deeper/d.sfc"} << 0;
    QTest::newRow("every file, recursive")
        << true << FileChoice::EveryFile
        << QStringList{"A.smc",     "b.sfc", "notes.txt", "sub1/c.sfc", "sub1/deeper/d.sfc",
                       "Sub2/e.bin"}
        << 0;
}

void DumpTargetsTest::aTreeIsWalkedInNameOrder() {
    QFETCH(bool, recursive);
    QFETCH(FileChoice, files);
    QFETCH(QStringList, expected);
    QFETCH(int, unreadSubfolders);
    const Tree tree;
    const DumpTargets found =
        CollectDumpTargets({tree.native()}, {.recursive = recursive, .files = files});
    QCOMPARE(Below(tree, found.targets), expected);
    QVERIFY(found.problems.empty());
    if (unreadSubfolders == 0) {
        QVERIFY(found.unread.empty());
    } else {
        QCOMPARE(found.unread.size(), std::size_t(1));
        QCOMPARE(found.unread[0].folder, tree.native());
        QCOMPARE(found.unread[0].count, std::size_t(unreadSubfolders));
    }
}

void DumpTargetsTest::aFileReachedTwiceIsTakenOnce_data() {
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("paths"); // below the tree's top, "" for the top itself
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("the folder twice")
        << false << QStringList{"", ""} << QStringList{"A.smc", "b.sfc"};
    QTest::newRow("the folder, then a file of it")
        << false << QStringList{"", "b.sfc"} << QStringList{"A.smc", "b.sfc"};
    QTest::newRow("a file, then its folder")
        << false << QStringList{"b.sfc", ""} << QStringList{"b.sfc", "A.smc"};
    QTest::newRow("one file by three paths")
        << false << QStringList{"b.sfc", "./b.sfc", "sub1/../b.sfc"} << QStringList{"b.sfc"};
    QTest::newRow("a subfolder of the tree")
        << true << QStringList{"", "sub1"}
        << QStringList{"A.smc", "b.sfc", "sub1/c.sfc", "sub1/deeper/d.sfc"};
    QTest::newRow("a subfolder, then the tree")
        << true << QStringList{"sub1/deeper", ""}
        << QStringList{"sub1/deeper/d.sfc", "A.smc", "b.sfc", "sub1/c.sfc"};
    QTest::newRow("a link to a folder given, then the folder")
        << false << QStringList{"link", "sub1/"} << QStringList{"link/c.sfc"};
}

void DumpTargetsTest::aFileReachedTwiceIsTakenOnce() {
    QFETCH(bool, recursive);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    const Tree tree;
    const DumpTargets found = CollectDumpTargets(Given(tree, paths), {.recursive = recursive});
    QCOMPARE(Below(tree, found.targets), expected);
}

// DAT matching reads every entry of an archive, as it reads every file of a folder; the ROM
// list's choice only those the patterns name.
void DumpTargetsTest::everyEntryOfAnArchive() {
    QTemporaryDir root;
    const QString zip = root.filePath(QStringLiteral("set.zip"));
    test::WriteArchive(zip, test::ArchiveFormat::ZipDeflated,
                       {{"Game (Disk 1).bin", {1, 2, 3}, false},
                        {"docs/readme.txt", {4, 5}, false},
                        {"docs/.DS_Store", {6}, false},
                        {"game.sfc", {7, 8}, false}});
    const auto names = [](const DumpTargets& found) {
        QStringList entries;
        for (const VerifyTarget& target : found.targets)
            entries << QString::fromStdString(target.entry ? target.entry->name : "(file)");
        // A folder lists them in its order, the archive named alone in its own.
        entries.sort(Qt::CaseInsensitive);
        return entries;
    };
    for (const std::string& path : {test::NativePath(zip), test::NativePath(root.path())}) {
        QCOMPARE(names(CollectDumpTargets({path}, {.files = FileChoice::EveryFile})),
                 (QStringList{"docs/readme.txt", "Game (Disk 1).bin", "game.sfc"}));
        QCOMPARE(names(CollectDumpTargets({path}, {})), QStringList{"game.sfc"});
    }
    // Not looked into, the archive is a file like any other.
    QCOMPARE(names(CollectDumpTargets({test::NativePath(root.path())},
                                      {.archives = false, .files = FileChoice::EveryFile})),
             QStringList{"(file)"});
}

void DumpTargetsTest::leftOutFoldersAreNeverEntered_data() {
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("paths"); // below the tree's top, "" for the top itself
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("unreadSubfolders");
    QTest::newRow("recursive") << true << QStringList{""}
                               << QStringList{"A.smc", "b.sfc", "notes.txt", "Sub2/e.bin"} << 0;
    // Reading the tree with -r would not read it either: only Sub2 is said.
    QTest::newRow("folder alone") << false << QStringList{""}
                                  << QStringList{"A.smc", "b.sfc", "notes.txt"} << 1;
    QTest::newRow("given itself") << false << QStringList{"sub1"} << QStringList{} << 0;
    QTest::newRow("given by another name")
        << false << QStringList{"Sub2/../sub1/"} << QStringList{} << 0;
}

// A set made inside its own inputs is no input, however the walk comes to it.
void DumpTargetsTest::leftOutFoldersAreNeverEntered() {
    QFETCH(bool, recursive);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    QFETCH(int, unreadSubfolders);
    const Tree tree;
    std::vector<std::string> entered;
    const DumpTargets found = CollectDumpTargets(
        Given(tree, paths), {.recursive = recursive,
                             .files = FileChoice::EveryFile,
                             .leftOut = {tree.native("sub1"), tree.native("missing")},
                             .entering = [&](const std::string& folder) {
                                 entered.push_back(folder);
                             }});
    QCOMPARE(Below(tree, found.targets), expected);
    QVERIFY(found.problems.empty());
    QCOMPARE(found.unread.size(), std::size_t(unreadSubfolders > 0 ? 1 : 0));
    if (unreadSubfolders > 0)
        QCOMPARE(found.unread[0].count, std::size_t(unreadSubfolders));
    for (const std::string& folder : entered)
        QVERIFY2(folder.find("sub1") == std::string::npos, folder.c_str());
}

void DumpTargetsTest::linksToFilesMayBePassedBy_data() {
    QTest::addColumn<bool>("links");
    QTest::addColumn<QStringList>("alone");
    QTest::addColumn<int>("unreadSubfolders");
    QTest::addColumn<QStringList>("recursive");
    QTest::newRow("taken") << true << QStringList{"A.smc", "alias.sfc", "b.sfc"} << 1
                           << QStringList{"A.smc", "alias.sfc", "b.sfc", "sub1/c.sfc"};
    QTest::newRow("passed by") << false << QStringList{"A.smc", "b.sfc"} << 0
                               << QStringList{"A.smc", "b.sfc"};
}

// A link among a folder's files stands for its file, unless a walk asks for files alone; a
// subfolder of nothing but links then holds nothing to read.
void DumpTargetsTest::linksToFilesMayBePassedBy() {
    QFETCH(bool, links);
    QFETCH(QStringList, alone);
    QFETCH(int, unreadSubfolders);
    QFETCH(QStringList, recursive);
    QTemporaryDir elsewhere;
    const Tree tree;
    QVERIFY(QFile::link(QStringLiteral("b.sfc"), tree.path("alias.sfc")));
    const QString moved = elsewhere.filePath(QStringLiteral("c.sfc"));
    QVERIFY(QFile::rename(tree.path("sub1/c.sfc"), moved));
    QVERIFY(QFile::link(moved, tree.path("sub1/c.sfc")));
    QVERIFY(QDir(tree.path("sub1/deeper")).removeRecursively());
    const DumpTargets shallow = CollectDumpTargets({tree.native()}, {.links = links});
    QCOMPARE(Below(tree, shallow.targets), alone);
    QCOMPARE(shallow.unread.size(), std::size_t(unreadSubfolders));
    const DumpTargets deep =
        CollectDumpTargets({tree.native()}, {.recursive = true, .links = links});
    QCOMPARE(Below(tree, deep.targets), recursive);
}

QTEST_GUILESS_MAIN(DumpTargetsTest)
#include "DumpTargetsTest.moc"
