// cartolux-rom organize run as a user runs it, over a generated set of inputs and its DAT: each
// action puts the same set in place, zips hold the DAT's bytes and are the same twice, headers
// go only when asked, one game one ROM keeps the preferred game of each family, cleaning moves
// and never deletes, no file is ever replaced, names a DAT should not give are refused, and a
// move killed at any point leaves every file in its old or its new place.
#include "common/OwnTemporaries.h"
#include "support/Files.h"
#include "support/OrganizeSet.h"
#include "support/TemporaryFolder.h"
#include "verify/RomToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

// Chooses which state eachActionPutsTheSet expects afterwards. The tool itself sees just the
// option string carried in the same data row, so the two columns have to agree.
enum class Action { Copy, Move, HardLink, SymbolicLink };

// The size is passed along because ROM bytes may hold zeros, at which a plain C string would end.
// The bytes are copied, so the result may outlive the vector.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())};
}

// Every file below the folder, relative to it, links included.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    // Hidden brings in names with a leading dot, and System brings in links whose target is gone.
    // Folders are not listed, so an empty one goes unseen, and linked folders are not entered.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    // The walk comes in no promised order; sorting lets callers compare with lists written out in
    // the tests. A folder that does not exist gives an empty list, which some tests use to show
    // that no file was put there.
    files.sort();
    return files;
}

// stat follows links, so a symbolic link answers with the inode of the file it leads to, and a
// caller that must tell the two apart also asks isSymLink. A path that cannot be read gives 0.
// Inodes compare only within one file system, which holds for paths below root_.
ino_t InodeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A folder on another file system than the temporary folder, where the machine has one.
QString OtherFileSystem(const QString& than) {
    struct stat here {};
    struct stat there {};
    // Two paths lie on one file system when their st_dev is equal. An empty answer stands for
    // every way this can fail: a path that cannot be read, the same device, or no right to write
    // there. The caller then skips its test.
    if (::stat(QFile::encodeName(than).constData(), &here) != 0 ||
        ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        return {};
    return QStringLiteral("/dev/shm");
}

} // namespace

// Lets Action be stored in a QVariant, which is how Qt Test carries a data column to QFETCH. The
// macro has to stand outside any namespace and ahead of the first use as a column.
Q_DECLARE_METATYPE(Action)

class OrganizeToolTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each of its data rows, so no
    // run finds what an earlier row left in the set.
    void init();
    // Qt Test pairs a slot ending in _data with the test of the name before it and runs that test
    // once for each row. Renaming one without the other breaks the pair.
    void eachActionPutsTheSet_data();
    void eachActionPutsTheSet();
    void moveAcrossFileSystems();
    void zipsHoldTheDatsBytesAndAreTheSameTwice();
    void headersGoOnlyWhenAsked();
    void oneGameOneRom_data();
    void oneGameOneRom();
    void reportAndFixdatKeepTheSameGames();
    void cleanMovesAndNeverDeletes();
    void neverReplaces();
    void namesThatCannotBeFilesAreRefused_data();
    void namesThatCannotBeFilesAreRefused();
    void theSetInsideItsInputIsNoInput();
    void subfoldersNotReadAreSaid();
    void linksAmongTheInputsArePassedBy();
    void dryRunWritesNothingAndSpeaksJson();
    void usage_data();
    void usage();
    void aKilledMoveLosesNothing();

private:
    // Runs the tool's organize command with its cache and data folders below root_. Runs within
    // one test thus share what the tool keeps between runs, while tests share nothing with each
    // other or with the user's own folders.
    test::RomToolRun run(QStringList arguments) {
        test::RomToolCall call;
        call.environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                                root_->filePath(QStringLiteral("cache")));
        call.environment.insert(QStringLiteral("XDG_DATA_HOME"),
                                root_->filePath(QStringLiteral("data")));
        return test::RunRomTool(QStringList{QStringLiteral("organize")} + arguments, call);
    }
    // The options most tests share, as a fresh list that a caller may append to. The input path is
    // left out and has to be added by the caller.
    QStringList basics() const {
        return {QStringLiteral("--dat"), set_.dat, QStringLiteral("--output"), out_,
                QStringLiteral("-r")};
    }
    // The folder below the output carries the DAT's own name, here "Organize Test", so "x.sfc"
    // becomes out_/Organize Test/x.sfc.
    QString inSet(const QString& name) const {
        return out_ + QStringLiteral("/Organize Test/") + name;
    }
    // The key is the ROM's name in the DAT, while set_.inputs is keyed by the file's path in the
    // input folder. A name that is not in the set throws instead of comparing with empty bytes.
    // For a ROM whose input has a header, these are the bytes without it.
    QByteArray data(const char* rom) { return Bytes(set_.data.at(QString::fromLatin1(rom))); }

    std::unique_ptr<test::TemporaryFolder> root_;
    test::OrganizeSet set_;
    // Just a path: init does not create the folder, which lets dryRunWritesNothingAndSpeaksJson
    // check that the tool did not either.
    QString out_;
};

void OrganizeToolTest::init() {
    root_ = std::make_unique<test::TemporaryFolder>();
    set_ = test::MakeOrganizeSet(root_->filePath(QStringLiteral("in")),
                                 root_->filePath(QStringLiteral("set.xml")));
    out_ = root_->filePath(QStringLiteral("out"));
}

void OrganizeToolTest::eachActionPutsTheSet_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("option");
    QTest::newRow("copy") << Action::Copy << "--copy";
    QTest::newRow("move") << Action::Move << "--move";
    QTest::newRow("hard link") << Action::HardLink << "--hardlink";
    QTest::newRow("symbolic link") << Action::SymbolicLink << "--symlink";
}

// Runs one action twice over the same inputs. The first run has to give the same names and bytes
// whatever the action; the switch then tells the actions apart by inode and link state, and the
// second run has to find nothing left to do.
void OrganizeToolTest::eachActionPutsTheSet() {
    QFETCH(Action, action);
    QFETCH(QString, option);
    const QString input = set_.folder + QStringLiteral("/a.sfc");
    const ino_t inode = InodeOf(input);
    const test::RomToolRun first = run(basics() << option << set_.folder);
    QCOMPARE(first.exitCode, 0);
    // Ten ROMs of nine games. A game of one ROM lies directly in the set, while Zeta has two and
    // gets a folder. Beta ends in .smc although the DAT says .sfc, because its header is kept and
    // the name follows the file as it is.
    QCOMPARE(
        FilesBelow(out_ + QStringLiteral("/Organize Test")),
        (QStringList{"Alpha (USA).sfc", "Beta (Europe).smc", "Delta (USA).sfc",
                     "Epsilon (World).sfc", "Gamma (Japan).sfc", "Omega (Europe) (Rev 1).sfc",
                     "Omega (Japan) (Beta).sfc", "Omega (USA).sfc",
                     "Zeta (USA)/Zeta (USA) (Disc 1).sfc", "Zeta (USA)/Zeta (USA) (Disc 2).sfc"}));
    QCOMPARE(test::Contents(inSet(QStringLiteral("Alpha (USA).sfc"))), data("Alpha (USA).sfc"));
    QCOMPARE(test::Contents(inSet(QStringLiteral("Epsilon (World).sfc"))),
             data("Epsilon (World).sfc"));
    QCOMPARE(test::Contents(inSet(QStringLiteral("Zeta (USA)/Zeta (USA) (Disc 2).sfc"))),
             data("Zeta (USA) (Disc 2).sfc"));
    const QFileInfo placed(inSet(QStringLiteral("Alpha (USA).sfc")));
    switch (action) {
    case Action::Copy:
        QVERIFY(QFileInfo::exists(input));
        // isFile is also true for a link to a file, and equal inodes would mean a hard link, so
        // both have to be ruled out before this counts as a copy of its own.
        QVERIFY(placed.isFile() && !placed.isSymLink() && InodeOf(placed.filePath()) != inode);
        break;
    case Action::Move:
        // Moved within one file system: renamed, the same file. Archives keep their entries.
        QVERIFY(!QFileInfo::exists(input));
        QCOMPARE(InodeOf(placed.filePath()), inode);
        QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/pack.7z")));
        // The archives stay because a ROM inside one cannot be renamed out of it, and stray.bin
        // stays because it is in no DAT.
        QCOMPARE(FilesBelow(set_.folder), (QStringList{"pack.7z", "pack.zip", "stray.bin"}));
        break;
    case Action::HardLink:
        QCOMPARE(InodeOf(placed.filePath()), inode);
        QVERIFY(QFileInfo::exists(input));
        break;
    case Action::SymbolicLink:
        QVERIFY(placed.isSymLink());
        // The link holds the full canonical path, so it does not depend on the folder it lies in.
        QCOMPARE(placed.symLinkTarget(), QFileInfo(input).canonicalFilePath());
        break;
    }
    // Once there, the set is kept as it is; moved files are in it alone.
    const test::RomToolRun again = run(basics() << option << set_.folder);
    QCOMPARE(again.exitCode, 0);
    // After a move just the two archives still offer ROMs, so the second run counts 2. The other
    // actions leave the inputs in place, and all 10 ROMs are found again.
    const QByteArray kept = action == Action::Move
                                ? "organized: 0 into the set, 2 already in the set"
                                : "organized: 0 into the set, 10 already in the set";
    QVERIFY2(again.err.contains(kept), again.err.constData());
}

// A rename fails between file systems, so a move has to copy the bytes and then remove the source.
// The test checks both halves, and that a hard link, which has no such way round, is refused with
// its source left in place.
void OrganizeToolTest::moveAcrossFileSystems() {
    const QString other = OtherFileSystem(root_->path());
    if (other.isEmpty())
        QSKIP("no second file system to move across");
    // Used for its unique name alone, which is borrowed for the folder on the other file system so
    // that runs at the same time do not meet.
    test::TemporaryFolder elsewhere;
    QVERIFY(QDir().mkpath(other + QStringLiteral("/cartolux-organize-test")));
    const QString input =
        other + QStringLiteral("/cartolux-organize-test/") + QFileInfo(elsewhere.path()).fileName();
    QVERIFY(QDir().mkpath(input));
    // A failed QCOMPARE returns from the function at once, so the cleanup hangs on the scope. It
    // removes this run's folder and leaves the parent, which may hold those of other runs.
    const auto removeInput = qScopeGuard([&] { QDir(input).removeRecursively(); });
    test::WriteFile(input + QStringLiteral("/a.sfc"),
                    Bytes(set_.inputs.at(QStringLiteral("a.sfc"))));
    test::WriteFile(input + QStringLiteral("/two1.sfc"),
                    Bytes(set_.inputs.at(QStringLiteral("two1.sfc"))));
    const test::RomToolRun moved = run(basics() << QStringLiteral("--move") << input);
    QCOMPARE(moved.exitCode, 0);
    // Counts entries of every kind, so a leftover temporary file would fail here as well as a
    // source not removed.
    QCOMPARE(test::AllEntries(input), QStringList());
    QCOMPARE(test::Contents(inSet(QStringLiteral("Alpha (USA).sfc"))), data("Alpha (USA).sfc"));
    // A hard link cannot cross either, and says so.
    test::WriteFile(input + QStringLiteral("/c.sfc"),
                    Bytes(set_.inputs.at(QStringLiteral("sub/c.sfc"))));
    const test::RomToolRun linked = run(basics() << QStringLiteral("--hardlink") << input);
    QCOMPARE(linked.exitCode, 1);
    QVERIFY(linked.err.contains("cannot hard link across file systems"));
    QVERIFY(QFileInfo::exists(input + QStringLiteral("/c.sfc")));
}

void OrganizeToolTest::zipsHoldTheDatsBytesAndAreTheSameTwice() {
    const test::RomToolRun zipped = run(basics() << QStringLiteral("--zip") << set_.folder);
    QCOMPARE(zipped.exitCode, 0);
    // Nine zips for ten ROMs: the two discs of Zeta share one.
    QCOMPARE(FilesBelow(out_ + QStringLiteral("/Organize Test")).size(), 9);
    // A zip that holds its game alone under the DAT's name is copied as it is.
    QCOMPARE(test::Contents(inSet(QStringLiteral("Delta (USA).zip"))),
             test::Contents(set_.folder + QStringLiteral("/pack.zip")));
    QVERIFY(zipped.out.contains("copied " + QFile::encodeName(set_.folder) + "/pack.zip ->"));
    const QString zeta = inSet(QStringLiteral("Zeta (USA).zip"));
    test::TemporaryFolder unpacked;
    QProcess bsdtar;
    // An unpacker that is not the tool's own reads the zip, so a mistake made alike in the tool's
    // writing and reading would still show. waitForFinished is also false when bsdtar is not
    // installed, which fails the test.
    bsdtar.start(QStringLiteral("bsdtar"),
                 {QStringLiteral("-xf"), zeta, QStringLiteral("-C"), unpacked.path()});
    QVERIFY(bsdtar.waitForFinished() && bsdtar.exitCode() == 0);
    QCOMPARE(test::AllEntries(unpacked.path()),
             (QStringList{"Zeta (USA) (Disc 1).sfc", "Zeta (USA) (Disc 2).sfc"}));
    QCOMPARE(test::Contents(unpacked.filePath(QStringLiteral("Zeta (USA) (Disc 1).sfc"))),
             data("Zeta (USA) (Disc 1).sfc"));
    // Once there, each zip is kept: its members are the game's, under their names.
    const test::RomToolRun again = run(basics() << QStringLiteral("--zip") << set_.folder);
    QCOMPARE(again.exitCode, 0);
    // The summary counts ROMs and not files: the nine zips are reported as 10.
    QVERIFY2(again.err.contains("organized: 0 into the set, 10 already in the set"),
             again.err.constData());
    // The same inputs, another run into another folder: the same bytes.
    const QString second = root_->filePath(QStringLiteral("again"));
    // basics() names out_ as the output, so the options are spelled out here for the second
    // folder.
    QCOMPARE(run({QStringLiteral("--dat"), set_.dat, QStringLiteral("--output"), second,
                  QStringLiteral("-r"), QStringLiteral("--zip"), set_.folder})
                 .exitCode,
             0);
    // Comparing whole files covers the zip's own records too: a time of writing stored in an entry
    // could make the two runs differ.
    for (const QString& zip : FilesBelow(out_))
        QCOMPARE(test::Contents(second + QLatin1Char('/') + zip),
                 test::Contents(out_ + QLatin1Char('/') + zip));
}

void OrganizeToolTest::headersGoOnlyWhenAsked() {
    QCOMPARE(run(basics() << set_.folder).exitCode, 0);
    // The first run keeps the header, so the placed file equals the input and not the DAT's bytes.
    QCOMPARE(test::Contents(inSet(QStringLiteral("Beta (Europe).smc"))),
             Bytes(set_.inputs.at(QStringLiteral("b.smc"))));
    const QString stripped = root_->filePath(QStringLiteral("stripped"));
    // Goes to a folder of its own because out_ already holds Beta with its header. The input is
    // one named file, so -r is not needed.
    const test::RomToolRun run2 =
        run({QStringLiteral("--dat"), set_.dat, QStringLiteral("--output"), stripped,
             QStringLiteral("--remove-headers"), set_.folder + QStringLiteral("/b.smc")});
    QCOMPARE(run2.exitCode, 0);
    QVERIFY(run2.out.startsWith("stripped "));
    // Without its header the file matches the DAT's ROM byte for byte, and it takes the DAT's .sfc
    // ending in place of .smc.
    QCOMPARE(test::Contents(stripped + QStringLiteral("/Organize Test/Beta (Europe).sfc")),
             data("Beta (Europe).sfc"));
}

void OrganizeToolTest::oneGameOneRom_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("kept");
    // The Omega family has three games: USA, Europe (Rev 1) and Japan (Beta). With no region asked
    // for, the revision decides.
    QTest::newRow("no preference: the latest revision")
        << QStringList{} << "Omega (Europe) (Rev 1).sfc";
    QTest::newRow("USA first") << QStringList{"--prefer-region", "USA,Europe"} << "Omega (USA).sfc";
    QTest::newRow("Japan, a beta")
        << QStringList{"--prefer-region=Japan"} << "Omega (Japan) (Beta).sfc";
    // Japan has just a beta, which the second option rules out. No game of the wanted region is
    // left, so the choice falls back to the revision, as in the first row.
    QTest::newRow("Japan, no prereleases")
        << QStringList{"--prefer-region=Japan", "--no-prerelease"} << "Omega (Europe) (Rev 1).sfc";
}

void OrganizeToolTest::oneGameOneRom() {
    QFETCH(QStringList, options);
    QFETCH(QString, kept);
    const test::RomToolRun organized =
        run(basics() << QStringLiteral("--1g1r") << options << set_.folder);
    QCOMPARE(organized.exitCode, 0);
    QStringList omegas = FilesBelow(out_).filter(QStringLiteral("Omega"));
    QCOMPARE(omegas, QStringList{QStringLiteral("Organize Test/") + kept});
    // Three Omegas less the one kept makes 2; the other games have no rival in the set and are not
    // counted.
    QVERIFY(organized.err.contains("2 left out by one game one ROM"));
}

// report --1g1r makes the same choice: its fixdat lists only the preferred missing games.
void OrganizeToolTest::reportAndFixdatKeepTheSameGames() {
    // Calls the tool directly, because run() would put organize in front of the report command.
    const QString fixdat = root_->filePath(QStringLiteral("fix.xml"));
    test::RomToolCall call;
    call.environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                            root_->filePath(QStringLiteral("cache")));
    const test::RomToolRun report = test::RunRomTool(
        {QStringLiteral("report"), QStringLiteral("--dat"), set_.dat, QStringLiteral("--1g1r"),
         QStringLiteral("--prefer-region=Japan"), QStringLiteral("--no-prerelease"),
         QStringLiteral("--format=json"), QStringLiteral("--fixdat"), fixdat,
         set_.folder + QStringLiteral("/a.sfc")},
        call);
    QCOMPARE(report.exitCode, 0);
    QStringList games;
    // The JSON report is one object to a line, not one array, so each line is parsed alone.
    for (const QByteArray& line : test::Lines(report.out))
        games << QJsonDocument::fromJson(line).object().value(QStringLiteral("game")).toString();
    QCOMPARE(games.filter(QStringLiteral("Omega")), QStringList{"Omega (Europe) (Rev 1)"});
    const QByteArray written = test::Contents(fixdat);
    // The kept game still names its parent in cloneof, though the parent itself is left out of the
    // fixdat.
    QVERIFY(written.contains("<game name=\"Omega (Europe) (Rev 1)\" cloneof=\"Omega (USA)\">"));
    QVERIFY(!written.contains("<game name=\"Omega (USA)\""));
    QVERIFY(written.contains("Missing (USA)"));
    // Alpha is the one ROM given as input, so it is not missing; "Missing (USA)" is in the DAT and
    // in no input.
    QVERIFY(!written.contains("Alpha (USA)"));
}

void OrganizeToolTest::cleanMovesAndNeverDeletes() {
    // The first run puts all three Omegas in place without --1g1r. The later runs add it, so two
    // files the tool placed itself turn into files the set no longer wants.
    QCOMPARE(run(basics() << set_.folder).exitCode, 0);
    test::WriteFile(inSet(QStringLiteral("old/name.sfc")), "an old file");
    // The desktop's own file of the folder is none of the set's.
    test::WriteFile(inSet(QStringLiteral(".directory")), "[Desktop Entry]");
    const QString backup = root_->filePath(QStringLiteral("backup"));
    const QStringList before = FilesBelow(out_);
    // Ends with the backup folder as the value of --clean. The input path is appended by each run
    // below, after --dry-run where that is given.
    const QStringList clean = basics()
                              << QStringLiteral("--1g1r") << QStringLiteral("--clean") << backup;
    const test::RomToolRun planned =
        run(clean + QStringList{QStringLiteral("--dry-run"), set_.folder});
    QCOMPARE(planned.exitCode, 0);
    // Two Omegas that are not preferred and old/name.sfc make three. The newline before the word
    // ties the match to the start of a line, so a path with "clean " in it does not count.
    QCOMPARE(planned.out.count("\nclean "), 3);
    QCOMPARE(FilesBelow(out_), before);
    QVERIFY(!QFileInfo::exists(backup));

    QCOMPARE(run(clean + QStringList{set_.folder}).exitCode, 0);
    // With no preference given, Europe (Rev 1) stays. The backup keeps each file's path relative
    // to the output folder, the DAT's folder included, so files of one name from different folders
    // do not meet.
    const QStringList cleaned{"Organize Test/Omega (Japan) (Beta).sfc",
                              "Organize Test/Omega (USA).sfc", "Organize Test/old/name.sfc"};
    QCOMPARE(FilesBelow(backup), cleaned);
    QCOMPARE(test::Contents(backup + QStringLiteral("/Organize Test/old/name.sfc")),
             QByteArray("an old file"));
    QVERIFY(QFileInfo::exists(inSet(QStringLiteral(".directory"))));
    QStringList together = FilesBelow(out_) + FilesBelow(backup);
    together.sort();
    // The output and the backup together give exactly the list from before: a file deleted would
    // be missing, and one copied but not removed would appear twice.
    QCOMPARE(together, before);
}

void OrganizeToolTest::neverReplaces() {
    test::WriteFile(inSet(QStringLiteral("Alpha (USA).sfc")), "another file");
    // What a run killed while it wrote left, where the file system has no unnamed files, goes;
    // a name only like it, never registered, stays.
    const std::string left = OwnTemporaryName();
    test::WriteFile(inSet(QString::fromStdString(left)), "half a copy");
    // In the register the tool keeps, in its data folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(root_->filePath(QStringLiteral("data"))));
    // This call runs in the test's own process, so the variable set above has to name the same
    // data folder that run() hands to the tool; otherwise the tool would not find the entry.
    // Folder and name are registered apart.
    RegisterOwnTemporary(QFile::encodeName(out_ + QStringLiteral("/Organize Test")).toStdString(),
                         left);
    test::WriteFile(inSet(QStringLiteral(".cartolux-Ab3dE9.sfc")), "a file of the user's");
    // Puts sub/c.sfc in place first, without touching a.sfc, so this run ends with 0. The next one
    // then meets both cases: a file already right, which is kept, and a foreign file in the way,
    // which is refused.
    QCOMPARE(run(basics() << set_.folder + QStringLiteral("/sub")).exitCode, 0);
    const test::RomToolRun organized = run(basics() << set_.folder);
    // One refused file is enough for exit code 1, though the rest of the set is dealt with.
    QCOMPARE(organized.exitCode, 1);
    QVERIFY(organized.err.contains("a.sfc: another file is at the destination"));
    QVERIFY(organized.out.contains("kept " + QFile::encodeName(set_.folder) + "/sub/c.sfc"));
    QCOMPARE(test::Contents(inSet(QStringLiteral("Alpha (USA).sfc"))), QByteArray("another file"));
    // Nothing of ours is left beside the set's files.
    QCOMPARE(test::AllEntries(out_ + QStringLiteral("/Organize Test"))
                 .filter(QStringLiteral(".cartolux-")),
             QStringList{".cartolux-Ab3dE9.sfc"});
}

void OrganizeToolTest::namesThatCannotBeFilesAreRefused_data() {
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("rom");
    QTest::newRow("a folder above") << "Game"
                                    << "../up.sfc";
    QTest::newRow("a folder below") << "Game"
                                    << "down/x.sfc";
    // The hex escape ends at the dot because a dot is no hex digit. A letter from a to f straight
    // after it would become part of the escape.
    QTest::newRow("a control character") << "Game"
                                         << "x\x7f.sfc";
    QTest::newRow("empty") << "Game"
                           << "";
    QTest::newRow("a dot") << "Game"
                           << ".";
    // The game's name is a path component too, as the game has two ROMs and gets a folder: taken
    // as it stands, this one would lead from out_/Bad/ back to out_/x.sfc.
    QTest::newRow("a game's folder above") << ".."
                                           << "x.sfc";
}

void OrganizeToolTest::namesThatCannotBeFilesAreRefused() {
    QFETCH(QString, game);
    QFETCH(QString, rom);
    const std::vector<std::uint8_t>& bytes = set_.inputs.at(QStringLiteral("a.sfc"));
    // A game of two ROMs goes into a folder of its own name.
    const QString dat = root_->filePath(QStringLiteral("bad.xml"));
    // Here other.sfc is in no input. It just makes this a game of two ROMs, so that the game's
    // name is used for a folder.
    test::WriteFile(dat, test::SetDatText(QStringLiteral("Bad"),
                                          {{game,
                                            {},
                                            {{rom, bytes},
                                             {QStringLiteral("other.sfc"),
                                              set_.inputs.at(QStringLiteral("two1.sfc"))}}}}));
    const test::RomToolRun organized =
        run({QStringLiteral("--dat"), dat, QStringLiteral("--output"), out_,
             set_.folder + QStringLiteral("/a.sfc")});
    QCOMPARE(organized.exitCode, 1);
    QVERIFY2(organized.err.contains("the DAT's name cannot be a file name"),
             organized.err.constData());
    // The complaint names a string from the DAT, and a raw control character in it would reach the
    // user's terminal.
    QVERIFY(!organized.err.contains("\x7f"));
    // Searches from root_ and not from out_, so that a file written above the output folder is
    // found as well.
    QCOMPARE(FilesBelow(root_->path()).filter(QStringLiteral("up.sfc")), QStringList());
    QVERIFY(FilesBelow(out_).isEmpty());
}

// The window's way: the set in a folder below the one it is made from, read with -r.
void OrganizeToolTest::theSetInsideItsInputIsNoInput() {
    const QString inside = set_.folder + QStringLiteral("/set");
    const QStringList arguments{QStringLiteral("--dat"),    set_.dat,
                                QStringLiteral("--output"), inside,
                                QStringLiteral("-r"),       set_.folder};
    QCOMPARE(run(arguments).exitCode, 0);
    const test::RomToolRun again = run(arguments);
    QCOMPARE(again.exitCode, 0);
    // Were the set read as input, its own files would raise these counts. The 1 is stray.bin, and
    // the newline pins the end of the summary, so nothing further may be counted after it.
    QVERIFY2(again.err.contains("organized: 0 into the set, 10 already in the set, 1 in no DAT\n"),
             again.err.constData());
    QVERIFY(!again.out.contains(QFile::encodeName(inside) + "/Organize Test/Alpha (USA).sfc ->"));
}

// Without -r a folder's subfolders are said as every command says them; the set inside it is
// none of them, as -r would not read it either.
void OrganizeToolTest::subfoldersNotReadAreSaid() {
    const QString inside = set_.folder + QStringLiteral("/set");
    const QStringList arguments{QStringLiteral("--dat"), set_.dat, QStringLiteral("--output"),
                                inside, set_.folder};
    // The one subfolder is sub. In the second round set lies beside it, and the number still has
    // to be 1.
    const QByteArray said =
        "cartolux-rom: " + QFile::encodeName(set_.folder) + ": 1 subfolder not read (use -r)\n";
    for (const char* round : {"before the set", "with the set in place"}) {
        const test::RomToolRun organized = run(arguments);
        QCOMPARE(organized.exitCode, 0);
        QVERIFY2(organized.err.contains(said), round);
        // Said once for the folder, not again for a later step of the same run.
        QCOMPARE(organized.err.count("not read"), 1);
    }
}

// A move or a hard link of a link would take the link, not the file it leads to: links among a
// folder's files are passed by, and one named itself is read.
void OrganizeToolTest::linksAmongTheInputsArePassedBy() {
    const QString linked = root_->filePath(QStringLiteral("linked"));
    QVERIFY(QDir().mkpath(linked));
    QVERIFY(QFile::link(set_.folder + QStringLiteral("/a.sfc"), linked + QStringLiteral("/x.sfc")));
    const test::RomToolRun moved = run(basics() << QStringLiteral("--move") << linked);
    QCOMPARE(moved.exitCode, 0);
    // Holds whether out_ was left uncreated or is empty; both give an empty list.
    QVERIFY(FilesBelow(out_).isEmpty());
    QVERIFY(QFileInfo(linked + QStringLiteral("/x.sfc")).isSymLink());
    QVERIFY(QFileInfo::exists(set_.folder + QStringLiteral("/a.sfc")));
    // Run without --move, so the file the link leads to is copied and stays in the input.
    QCOMPARE(run(basics() << linked + QStringLiteral("/x.sfc")).exitCode, 0);
    QCOMPARE(test::Contents(inSet(QStringLiteral("Alpha (USA).sfc"))), data("Alpha (USA).sfc"));
}

void OrganizeToolTest::dryRunWritesNothingAndSpeaksJson() {
    const test::RomToolRun planned = run(
        basics() << QStringLiteral("--dry-run") << QStringLiteral("--format=json") << set_.folder);
    QCOMPARE(planned.exitCode, 0);
    QVERIFY(!QFileInfo::exists(out_));
    const QList<QByteArray> lines = test::Lines(planned.out);
    QCOMPARE(lines.size(), 10);
    // QJsonObject gives its keys in sorted order, so this list has to be sorted too. The
    // comparison is exact: a key without a value still has to be present.
    const QStringList keys{"action", "dat", "destination", "game", "reason", "rom", "source"};
    for (const QByteArray& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        QCOMPARE(object.keys(), keys);
        QCOMPARE(object.value(QStringLiteral("dat")).toString(), QStringLiteral("Organize Test"));
    }
    // Beta shows the two names apart: rom is the DAT's .sfc, while destination has the .smc ending
    // of a file that keeps its header.
    const QJsonObject beta = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(beta.value(QStringLiteral("action")).toString(), QStringLiteral("copy"));
    QCOMPARE(beta.value(QStringLiteral("rom")).toString(), QStringLiteral("Beta (Europe).sfc"));
    QCOMPARE(beta.value(QStringLiteral("destination")).toString(),
             inSet(QStringLiteral("Beta (Europe).smc")));
    // True for an explicit null alone; a key left out would be undefined, and isNull would be
    // false.
    QVERIFY(beta.value(QStringLiteral("reason")).isNull());
    QVERIFY(planned.err.contains("plan: 10 to put into the set, 1 in no DAT"));
}

void OrganizeToolTest::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("complaint");
    QTest::newRow("no output") << QStringList{"--dat", "x.xml", "in"}
                               << QByteArray("no --output given");
    QTest::newRow("two actions") << QStringList{"--dat",  "x.xml",     "--output", "o",
                                                "--move", "--symlink", "in"}
                                 << QByteArray("exclude each other");
    QTest::newRow("preferences without --1g1r")
        << QStringList{"--dat", "x.xml", "--output", "o", "--prefer-region", "USA", "in"}
        << QByteArray("need --1g1r");
    QTest::newRow("a format of none")
        << QStringList{"--dat", "x.xml", "--output", "o", "--format", "csv", "in"}
        << QByteArray("--format takes text or json");
    QTest::newRow("no input") << QStringList{"--dat", "x.xml", "--output", "o"}
                              << QByteArray("no PATH given");
    QTest::newRow("no DAT") << QStringList{"--output", "o", "in"} << QByteArray("no --dat given");
}

void OrganizeToolTest::usage() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, complaint);
    const test::RomToolRun refused = run(arguments);
    // Code 2 means the command line was refused, unlike code 1, with which a run reports files it
    // could not place. The paths in the rows need not exist, as each complaint is about the
    // arguments.
    QCOMPARE(refused.exitCode, 2);
    QVERIFY2(refused.err.contains(complaint), refused.err.constData());
    QVERIFY(refused.err.contains("Try 'cartolux-rom --help'"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("o")));
}

// However far the move got, each file is in its old place or its new one, whole; a run after
// it finishes the rest.
void OrganizeToolTest::aKilledMoveLosesNothing() {
    const QString many = root_->filePath(QStringLiteral("many"));
    std::vector<test::SetGame> games;
    std::map<QString, QByteArray> contents;
    for (int i = 0; i < 1500; ++i) {
        // Sizes run from 4096 for game 0 to 5595 for game 1499, and the length is what keeps the
        // files distinct: i * 13 repeats in its low byte every 256 games, so game 256 begins with
        // the same 4096 bytes as game 0 but is 4352 bytes long.
        std::vector<std::uint8_t> bytes(4096 + std::size_t(i));
        for (std::size_t b = 0; b < bytes.size(); ++b)
            bytes[b] = static_cast<std::uint8_t>((b * 7 + std::size_t(i) * 13) ^ (b >> 8));
        // The number is padded to four digits in the set and not in the input: 7.sfc becomes "Game
        // 0007 (USA).sfc".
        const QString name = QStringLiteral("Game %1 (USA)").arg(i, 4, 10, QLatin1Char('0'));
        contents[name] = Bytes(bytes);
        test::WriteFile(many + QStringLiteral("/%1.sfc").arg(i), Bytes(bytes));
        games.push_back({name, {}, {{name + QStringLiteral(".sfc"), bytes}}});
    }
    const QString dat = root_->filePath(QStringLiteral("many.xml"));
    test::WriteFile(dat, test::SetDatText(QStringLiteral("Many"), games));
    // Begins with the command's name for the QProcess below. The calls through run() drop it with
    // mid(1), because run() adds it.
    const QStringList arguments{QStringLiteral("organize"),
                                QStringLiteral("--dat"),
                                dat,
                                QStringLiteral("--output"),
                                out_,
                                QStringLiteral("--move"),
                                many};
    // The reading is done once, and kept: the second run's kill falls among the moves.
    QCOMPARE(run(arguments.mid(1) << QStringLiteral("--dry-run")).exitCode, 0);
    // Started by hand because the test needs the process id while the tool is still running. The
    // cache folder has to be the one run() uses, or the reading done by the dry run would be lost
    // and the wait below spent on reading again.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), root_->filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root_->filePath(QStringLiteral("data")));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CARTOLUX_ROM_TOOL), arguments);
    QVERIFY(tool.waitForStarted());
    // Killed once the set's folder has its first files, whatever it is doing then.
    for (int wait = 0; wait < 2000 && test::AllEntries(out_ + QStringLiteral("/Many")).size() < 100;
         ++wait)
        QTest::qWait(1);
    ::kill(static_cast<pid_t>(tool.processId()), SIGKILL);
    // The files may be looked at only once the process is gone, or one could still change place
    // between the checks.
    tool.waitForFinished();
    for (int i = 0; i < 1500; ++i) {
        const QString name = QStringLiteral("Game %1 (USA)").arg(i, 4, 10, QLatin1Char('0'));
        const QString from = many + QStringLiteral("/%1.sfc").arg(i);
        const QString to = out_ + QStringLiteral("/Many/") + name + QStringLiteral(".sfc");
        const bool old = QFileInfo::exists(from);
        // Exactly one of the two places may hold the file: neither means it was lost, both means a
        // move stopped halfway. The contents are then compared in whichever place it is, so a
        // half-written file fails too.
        QVERIFY2(old != QFileInfo::exists(to), qPrintable(name));
        QCOMPARE(test::Contents(old ? from : to), contents[name]);
    }
    // A name with a leading dot would be something the killed run left unfinished among the set's
    // files.
    for (const QString& entry : test::AllEntries(out_ + QStringLiteral("/Many")))
        QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
    // The same arguments as the killed run, with no repair step between: the tool has to accept
    // the files already moved and take the rest.
    QCOMPARE(run(arguments.mid(1)).exitCode, 0);
    QCOMPARE(test::AllEntries(many), QStringList());
    QCOMPARE(test::AllEntries(out_ + QStringLiteral("/Many")).size(), 1500);
}

// Makes a main without a GUI, so the test needs no display, but with the application object that
// QTest::qWait relies on. The moc file is included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(OrganizeToolTest)
#include "OrganizeToolTest.moc"
