// cartolux-rom rename and undo as a user runs them on a small folder of their own: companions
// go along and come back, files in no DAT are counted, names reach the terminal escaped, a DAT
// name no file may have and a symbolic link are refused alike in the dry run and the real one,
// and undo --last-run takes a whole rename back.
#include "RomToolRun.h"
#include "support/CollectionSet.h"
#include "support/Files.h"
#include "support/Hashes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

using Run = test::RomToolRun;
using test::Lines;

// Takes its list by value, so the caller's copy keeps its order. The sort is case-sensitive: "Game
// (USA).sfc" comes before "x.sfc", and expected lists must be written that way.
QStringList Sorted(QStringList names) {
    names.sort();
    return names;
}

} // namespace

// Every test works in a temporary folder with the ROMs in roms/, the DAT in set.xml, and the
// tool's cache and journal beside them. rom() writes a file and remembers its DAT entry, rename()
// writes the DAT from all remembered entries and starts the tool, and files() shows what the
// folder holds afterwards. So rom() has to come before the rename() that should know the file.
class RenameToolTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void companionsGoAlongAndComeBack();
    void filesInNoDatAreCounted_data();
    void filesInNoDatAreCounted();
    void namesReachTheTerminalEscaped();
    void aDryRunAndARunRefuseAlike_data();
    void aDryRunAndARunRefuseAlike();
    void undoLastRunTakesTheRenameBack();
    void undoUsage_data();
    void undoUsage();
    void aDamagedJournalIsSaidInOneLine();

private:
    // Each call is a process of its own. All calls of one test share the data folder below root_,
    // which is how an undo finds what an earlier rename wrote down.
    Run run(const QStringList& arguments) {
        return test::RunRomTool(arguments, test::CallKeepingIn(root_->path()));
    }
    // Writes the DAT anew on each call, so a ROM added between two renames is known to the second.
    // A test that wants another DAT form must set form_ before this.
    Run rename(const QStringList& options = {}) {
        writeDat();
        return run(QStringList{QStringLiteral("rename"), QStringLiteral("--dat"), dat()} + options +
                   QStringList{folder()});
    }
    QString folder() const { return root_->filePath(QStringLiteral("roms")); }
    QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QString dat() const { return root_->filePath(QStringLiteral("set.xml")); }
    // A ROM the DAT names `romName`, of its own bytes.
    void rom(const QString& file, const QString& romName) {
        QByteArray bytes(0x8000, '\0');
        // The first byte is the entry's number, 1 for the first ROM and 2 for the second, over 32
        // KiB of zeros. Without it all ROMs would have one SHA-1 and the DAT could not tell them
        // apart.
        bytes[0] = static_cast<char>(entries_.size() + 1);
        test::WriteFile(path(file), bytes);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        // The game takes the ROM's name without its last extension: "Game (USA).sfc" gives "Game
        // (USA)". The SHA-1 is of the very bytes just written.
        entries_.push_back(
            {QFileInfo(romName).completeBaseName(),
             romName,
             static_cast<quint64>(bytes.size()),
             {},
             {},
             QString::fromStdString(test::Hash({data, static_cast<std::size_t>(bytes.size())},
                                               QCryptographicHash::Sha1)),
             {}});
    }
    void writeDat() {
        test::WriteFile(dat(), test::DatText(form_, QStringLiteral("Set"), entries_));
    }
    QStringList files() const {
        // Hidden and system entries count too, so a temporary file left behind under a dot name
        // would fail the comparison.
        return Sorted(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System));
    }

    std::unique_ptr<QTemporaryDir> root_;
    std::vector<test::DatRomSpec> entries_;
    test::DatForm form_ = test::DatForm::Logiqx;
};

// Qt Test calls this before every test function and every data row, on one and the same object.
// Replacing root_ deletes the previous folder with its journal; entries_ and form_ must be reset
// by hand, or one test's ROMs and DAT form would reach the next.
void RenameToolTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkdir(QStringLiteral("roms"));
    entries_.clear();
    form_ = test::DatForm::Logiqx;
}

// Each companion has a line of its own after its ROM's; one whose name is taken is named on
// standard error and stays; one undo of the ROM brings the others back with it.
void RenameToolTest::companionsGoAlongAndComeBack() {
    rom(QStringLiteral("x.sfc"), QStringLiteral("Game (USA).sfc"));
    test::WriteFile(path(QStringLiteral("x.srm")), "save");
    test::WriteFile(path(QStringLiteral("x.st0")), "state");
    // Takes the name that x.st0 would get, so of the two companions only the save can move.
    test::WriteFile(path(QStringLiteral("Game (USA).st0")), "someone's");
    const Run renamed = rename();
    // The ROM itself is renamed, but a companion left behind is enough for exit status 1.
    QCOMPARE(renamed.exitCode, 1);
    // Three of the four files have no DAT entry, yet the count is 1: companions of a renamed ROM
    // are not all counted as unknown.
    QCOMPARE(
        Lines(renamed.out),
        (QList<QByteArray>{("renamed " + path("x.sfc") + " -> " + path("Game (USA).sfc")).toUtf8(),
                           ("renamed " + path("x.srm") + " -> " + path("Game (USA).srm")).toUtf8(),
                           "1 file in no DAT keeps its name; --verbose lists them"}));
    QVERIFY2(
        renamed.err.startsWith(("cartolux-rom: " + path("x.st0") + ": " + path("Game (USA).st0") +
                                " is taken; not renamed with " + path("x.sfc") + "\n")
                                   .toUtf8()),
        renamed.err.constData());
    // Still four files: the state kept its old name and nothing was written over the one in its
    // way.
    QCOMPARE(files(), (QStringList{"Game (USA).sfc", "Game (USA).srm", "Game (USA).st0", "x.st0"}));

    // Only the ROM is named, by its new name; the save has to be found through the journal.
    const Run undone = run({QStringLiteral("undo"), path(QStringLiteral("Game (USA).sfc"))});
    QCOMPARE(undone.exitCode, 0);
    // Undone in reverse order, the save before the ROM. x.st0 never moved, so it has no line.
    QCOMPARE(Lines(undone.out),
             (QList<QByteArray>{
                 ("undone " + path("Game (USA).srm") + " -> " + path("x.srm")).toUtf8(),
                 ("undone " + path("Game (USA).sfc") + " -> " + path("x.sfc")).toUtf8()}));
    QCOMPARE(files(), (QStringList{"Game (USA).st0", "x.sfc", "x.srm", "x.st0"}));
}

void RenameToolTest::filesInNoDatAreCounted_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("listed");
    QTest::newRow("counted") << QStringList{} << false;
    // --quiet does not take the count away, as it is part of the report on standard output.
    QTest::newRow("counted, quiet") << QStringList{QStringLiteral("--quiet")} << false;
    QTest::newRow("listed, verbose") << QStringList{QStringLiteral("--verbose")} << true;
}

// Thousands of files in no DAT are one line, unless they are asked for.
void RenameToolTest::filesInNoDatAreCounted() {
    QFETCH(QStringList, options);
    QFETCH(bool, listed);
    rom(QStringLiteral("x.sfc"), QStringLiteral("Game (USA).sfc"));
    // These are as large as the ROM, 0x8000 bytes, but filled with 'a', 'b' and 'c', so only their
    // contents keep them from matching the DAT.
    for (int i = 0; i < 3; ++i)
        test::WriteFile(path(QStringLiteral("stranger%1.sfc").arg(i)), QByteArray(0x8000, 'a' + i));
    const Run result = rename(options << QStringLiteral("--dry-run"));
    QCOMPARE(result.exitCode, 0);
    // In the folder's order.
    QList<QByteArray> expected;
    // With `listed` false the loop ends before its first round and no unknown file is expected by
    // name. "stranger0.sfc" to "stranger2.sfc" come before "x.sfc", so their lines precede the
    // rename, while the count follows it.
    for (int i = 0; i < 3 && listed; ++i)
        expected << ("unknown " + path(QStringLiteral("stranger%1.sfc").arg(i))).toUtf8();
    expected << ("would rename " + path("x.sfc") + " -> " + path("Game (USA).sfc")).toUtf8();
    if (!listed)
        expected << "3 files in no DAT keep their names; --verbose lists them";
    QCOMPARE(Lines(result.out), expected);
}

// A name of the folder with a line break and an escape sequence shows escaped, in the dry run
// and in the run; a DAT name holding one is no file name and is refused.
void RenameToolTest::namesReachTheTerminalEscaped() {
    // XML holds no control characters; clrmamepro text does.
    form_ = test::DatForm::ClrMamePro;
    // A hexadecimal escape in C++ runs on over every hex digit after it. Here '[', ']' and 'N' end
    // the escapes; a letter from A to F in their place would change the character.
    rom(QStringLiteral("odd\nname\x1b[2J.sfc"), QStringLiteral("Game (USA).sfc"));
    rom(QStringLiteral("y.sfc"), QStringLiteral("Bad\x1b]0;x\x07Name (USA).sfc"));
    // The doubled backslashes stand for visible ones: the tool must print the characters \n and
    // \x1b, not the bytes.
    const QByteArray shown = (folder() + QStringLiteral("/odd\\nname\\x1b[2J.sfc")).toUtf8();
    // The dry run has to come first, as the real run takes away the name that both look for.
    for (const bool dryRun : {true, false}) {
        const Run result =
            rename(dryRun ? QStringList{QStringLiteral("--dry-run")} : QStringList{});
        // Status 1 in both rounds, because y.sfc is refused in each.
        QCOMPARE(result.exitCode, 1);
        QVERIFY(!result.out.contains('\x1b') && !result.err.contains('\x1b'));
        QVERIFY2(Lines(result.out)
                     .contains((dryRun ? "would rename " : "renamed ") + shown + " -> " +
                               path(QStringLiteral("Game (USA).sfc")).toUtf8()),
                 result.out.constData());
        QVERIFY(Lines(result.out).contains("kept " + path(QStringLiteral("y.sfc")).toUtf8()));
        QVERIFY2(result.err.contains(path(QStringLiteral("y.sfc")).toUtf8() +
                                     ": the DAT's name cannot be a file name"),
                 result.err.constData());
    }
    QCOMPARE(files(), (QStringList{"Game (USA).sfc", "y.sfc"}));
}

void RenameToolTest::aDryRunAndARunRefuseAlike_data() {
    QTest::addColumn<bool>("dryRun");
    QTest::newRow("dry run") << true;
    QTest::newRow("run") << false;
}

// A symbolic link's name is the link's and its bytes are another file's: both runs say so, and
// neither renames the link or the file.
void RenameToolTest::aDryRunAndARunRefuseAlike() {
    QFETCH(bool, dryRun);
    rom(QStringLiteral("x.sfc"), QStringLiteral("Game (USA).sfc"));
    QDir(root_->path()).mkdir(QStringLiteral("elsewhere"));
    // Moves the ROM out of the folder but leaves its entry in the DAT. The link then leads to
    // bytes the DAT knows, so being a link is the one reason left to keep its name.
    QVERIFY(QFile::rename(path(QStringLiteral("x.sfc")),
                          root_->filePath(QStringLiteral("elsewhere/x.sfc"))));
    QVERIFY(QFile::link(root_->filePath(QStringLiteral("elsewhere/x.sfc")),
                        path(QStringLiteral("link.sfc"))));
    const Run result = rename(dryRun ? QStringList{QStringLiteral("--dry-run")} : QStringList{});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(Lines(result.out),
             (QList<QByteArray>{"kept " + path(QStringLiteral("link.sfc")).toUtf8()}));
    QVERIFY2(result.err.startsWith("cartolux-rom: " + path(QStringLiteral("link.sfc")).toUtf8() +
                                   ": it is a symbolic link; rename the file it leads to"),
             result.err.constData());
    QCOMPARE(files(), QStringList{"link.sfc"});
    QVERIFY(QFileInfo::exists(root_->filePath(QStringLiteral("elsewhere/x.sfc"))));
}

void RenameToolTest::undoLastRunTakesTheRenameBack() {
    rom(QStringLiteral("a.sfc"), QStringLiteral("Game A (USA).sfc"));
    rom(QStringLiteral("b.sfc"), QStringLiteral("Game B (USA).sfc"));
    // A companion for one of the two ROMs makes three renames in the run, which is why three undo
    // lines are expected below.
    test::WriteFile(path(QStringLiteral("b.srm")), "save");
    const QStringList before = files();
    QCOMPARE(rename().exitCode, 0);
    QCOMPARE(files(), (QStringList{"Game A (USA).sfc", "Game B (USA).sfc", "Game B (USA).srm"}));

    const Run undone = run({QStringLiteral("undo"), QStringLiteral("--last-run")});
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(Lines(undone.out).size(), 3);
    QCOMPARE(files(), before);
    // The first undo used the run up, so the second finds none and fails with 1.
    const Run again = run({QStringLiteral("undo"), QStringLiteral("--last-run")});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, "cartolux-rom: no run to undo\n");
}

void RenameToolTest::undoUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    const QByteArray tryHelp = "\nTry 'cartolux-rom --help' for more information.\n";
    // The + binds before the <<, so message and hint are joined into the one value of the `err`
    // column.
    QTest::newRow("nothing") << QStringList{"undo"} << "cartolux-rom: no FILE given" + tryHelp;
    QTest::newRow("a run and a file") << QStringList{"undo", "--last-run", "x.sfc"}
                                      << "cartolux-rom: --last-run takes no FILE" + tryHelp;
}

void RenameToolTest::undoUsage() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    const Run result = run(arguments);
    // Status 2 is for a wrong command line; status 1, as in the tests above, is for files that
    // could not be handled.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, err);
}

void RenameToolTest::aDamagedJournalIsSaidInOneLine() {
    rom(QStringLiteral("a.sfc"), QStringLiteral("Game A (USA).sfc"));
    QCOMPARE(rename({QStringLiteral("--quiet")}).exitCode, 0);
    const QString journal = root_->filePath(QStringLiteral("data/cartolux/changes.sqlite"));
    // Keeps the first 100 bytes, the length of SQLite's file header, and puts 8092 bytes of filler
    // after them, 8192 in all. The file still begins like a database but its contents are lost.
    test::WriteFile(journal, test::Contents(journal).left(100) + QByteArray(8092, '\xA5'));
    rom(QStringLiteral("b.sfc"), QStringLiteral("Game B (USA).sfc"));
    const Run again = rename({QStringLiteral("--quiet")});
    // A damaged journal does not stop the rename: b.sfc still gets its name and the status stays
    // 0.
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(Lines(again.err).size(), 1);
    // Only the start is compared, as the kept file's name goes on after ".damaged-".
    QVERIFY2(again.err.startsWith("cartolux-rom: the change journal " + journal.toUtf8() +
                                  " was damaged; it is kept as " + journal.toUtf8() + ".damaged-"),
             again.err.constData());
    QCOMPARE(files(), (QStringList{"Game A (USA).sfc", "Game B (USA).sfc"}));
    // The undo reads the journal begun after the damage, which knows only the second run. b.sfc
    // comes back, while the rename of a.sfc was recorded in the damaged one and stays.
    QCOMPARE(run({QStringLiteral("undo"), QStringLiteral("--last-run")}).exitCode, 0);
    QCOMPARE(files(), (QStringList{"Game A (USA).sfc", "b.sfc"}));
}

QTEST_GUILESS_MAIN(RenameToolTest)
#include "RenameToolTest.moc"
