// Renames to DAT names as one run of the change journal: a ROM's companions go with it and come
// back with one undo, a companion whose name is taken stays, the verification cache follows the
// files, and a kill at any moment leaves every file under one of its names.
#include "edit/RenameRun.h"

#include "archive/ArchiveListing.h"
#include "edit/ChangeRun.h"
#include "edit/ChangeUndo.h"
#include "support/ArchiveFixtures.h"
#include "support/CollectionSet.h"
#include "support/DumpImages.h"
#include "support/EditChecks.h"
#include "support/Files.h"
#include "support/Hashes.h"
#include "verify/ArchivedDumpCheck.h"
#include "verify/VerifyCache.h"
#include "verify/VerifyFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

using namespace cartolux;

namespace {

using Names = QStringList;

VerifyRun Through(VerifyCache& cache) {
    VerifyRun run;
    run.cache = &cache;
    return run;
}

Names Sorted(Names names) {
    names.sort();
    return names;
}

} // namespace

class RenameRunTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void companionsAreFound_data();
    void companionsAreFound();
    void companionsGoAndComeBackWithTheirRom();
    void aCompanionWhoseNameIsTakenStays();
    void theCacheKnowsTheFilesUnderTheirNewNames();
    void aKillAtAnyMomentLeavesEachFileUnderOneName_data();
    void aKillAtAnyMomentLeavesEachFileUnderOneName();
    void aCompanionAKillLeftBehindFollowsItsRom();
    void aCancelledRunKeepsWhatItRenamed();

private:
    QString path(const QString& name) const { return folder_->filePath(name); }
    std::string native(const QString& name) const { return test::NativePath(path(name)); }
    std::string native(const char* name) const { return native(QString::fromLatin1(name)); }
    // A ROM of its own bytes, "Game N (USA).sfc" in the DAT; `n` tells them apart.
    void writeRom(const QString& name, int n) {
        std::vector<std::uint8_t> bytes = test::DumpImage({.imageSize = 0x20000});
        bytes[0x100] = static_cast<std::uint8_t>(n);
        test::WriteFile(path(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<qsizetype>(bytes.size())));
        entries_.push_back({QStringLiteral("Game %1 (USA)").arg(n),
                            QStringLiteral("Game %1 (USA).sfc").arg(n),
                            bytes.size(),
                            {},
                            {},
                            QString::fromStdString(test::Hash(bytes, QCryptographicHash::Sha1)),
                            {}});
    }
    // The plan for the folder's ROM files (and one-ROM zips) against the entries written.
    std::vector<RenameStep> plan() {
        test::WriteFile(path(QStringLiteral("../set.xml")),
                        test::DatText(test::DatForm::Logiqx, QStringLiteral("Set"), entries_));
        DatIndex dats;
        if (!dats.load(native(QStringLiteral("../set.xml"))))
            return {};
        std::vector<VerifyTarget> targets;
        for (const QString& name :
             QDir(folder_->path())
                 .entryList({QStringLiteral("*.sfc"), QStringLiteral("*.zip")}, QDir::Files,
                            QDir::Name)) {
            int error = 0;
            if (name.endsWith(QStringLiteral(".zip"))) {
                const std::vector<ArchiveEntry> entries =
                    ListRomEntries(native(name), error).value_or(std::vector<ArchiveEntry>{});
                for (const ArchiveEntry& entry : entries)
                    targets.push_back({native(name), entry});
            } else {
                targets.push_back({native(name), std::nullopt});
            }
        }
        const std::vector<VerifyOutcome> outcomes = VerifyFiles(targets, Through(cache()));
        std::vector<VerifyOutcome> unread;
        return PlanDatRenames(dats, RenameCandidatesOf(targets, outcomes, unread));
    }
    VerifyCache& cache() {
        if (!cache_)
            cache_ = std::make_unique<VerifyCache>(native(QStringLiteral("../verify.sqlite")));
        return *cache_;
    }
    Names files() const {
        return Sorted(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden));
    }

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::vector<test::DatRomSpec> entries_;
    std::unique_ptr<VerifyCache> cache_;
};

void RenameRunTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkpath(QStringLiteral("roms"));
    folder_ = std::make_unique<QTemporaryDir>(root_->filePath(QStringLiteral("roms/XXXXXX")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root_->filePath(QStringLiteral("data"))));
    entries_.clear();
    cache_.reset();
}

void RenameRunTest::companionsAreFound_data() {
    QTest::addColumn<Names>("files");      // in the folder beside x.sfc
    QTest::addColumn<Names>("companions"); // that go with it to "Game.sfc", as they are named then
    QTest::newRow("saves, cheats, patches and states")
        << Names{"x.srm", "x.sav", "x.rtc",   "x.sa1", "x.cht", "x.bps",
                 "x.ips", "x.ups", "x.state", "x.st0", "x.st9"}
        << Names{"Game.bps", "Game.cht", "Game.ips", "Game.rtc",   "Game.sa1", "Game.sav",
                 "Game.srm", "Game.st0", "Game.st9", "Game.state", "Game.ups"};
    QTest::newRow("their own case of extension")
        << Names{"x.SRM", "x.St3"} << Names{"Game.SRM", "Game.St3"};
    QTest::newRow("another ROM of the name owns them as much")
        << Names{"x.smc", "x.srm"} << Names{};
    QTest::newRow("so does an archive of the name") << Names{"x.zip", "x.srm"} << Names{};
    QTest::newRow("other names and other extensions")
        << Names{"xy.srm", "x.txt", "x.st10", "x.sfc.srm", ".srm", "X.srm"} << Names{};
}

void RenameRunTest::companionsAreFound() {
    QFETCH(Names, files);
    QFETCH(Names, companions);
    test::WriteFile(path(QStringLiteral("x.sfc")), QByteArray(0x8000, '\0'));
    for (const QString& name : files)
        test::WriteFile(path(name), "save");
    QDir(folder_->path()).mkdir(QStringLiteral("x.sav")); // a folder is nobody's save
    Names found;
    for (const Companion& companion :
         CompanionFinder().of(native(QStringLiteral("x.sfc")), native(QStringLiteral("Game.sfc"))))
        found << QFileInfo(QString::fromStdString(companion.newPath)).fileName();
    QCOMPARE(Sorted(found), companions);
}

// One undo of the ROM takes every companion back with it; files of other names stay as they
// are.
void RenameRunTest::companionsGoAndComeBackWithTheirRom() {
    writeRom(QStringLiteral("x.sfc"), 1);
    for (const char* name : {"x.srm", "x.st0", "x.cht", "x.bps", "x.txt", "y.srm"})
        test::WriteFile(path(QString::fromLatin1(name)), name);
    const Names before = files();
    std::vector<RenameStep> steps = plan();
    QCOMPARE(steps.size(), std::size_t{1});
    QCOMPARE(steps[0].companions.size(), std::size_t{4});
    QVERIFY(!RenameJournaled(steps));
    QCOMPARE(files(), (Names{"Game 1 (USA).bps", "Game 1 (USA).cht", "Game 1 (USA).sfc",
                             "Game 1 (USA).srm", "Game 1 (USA).st0", "x.txt", "y.srm"}));
    QCOMPARE(test::Contents(path(QStringLiteral("Game 1 (USA).srm"))), "x.srm");

    const UndoResult undone = TakeBackLastChange(native(QStringLiteral("Game 1 (USA).sfc")));
    QVERIFY(undone.problems.empty());
    QCOMPARE(undone.undone.size(), std::size_t{5});
    QCOMPARE(files(), before);
    QCOMPARE(test::Contents(path(QStringLiteral("x.srm"))), "x.srm");
}

// The ROM takes its name all the same; the companion keeps its own, and says why.
void RenameRunTest::aCompanionWhoseNameIsTakenStays() {
    writeRom(QStringLiteral("x.sfc"), 1);
    test::WriteFile(path(QStringLiteral("x.srm")), "mine");
    test::WriteFile(path(QStringLiteral("x.st1")), "state");
    test::WriteFile(path(QStringLiteral("Game 1 (USA).srm")), "someone's");
    std::vector<RenameStep> steps = plan();
    QVERIFY(!RenameJournaled(steps));
    QCOMPARE(steps[0].action, RenameStep::Action::Rename);
    QCOMPARE(steps[0].companions.size(), std::size_t{2});
    QCOMPARE(steps[0].companions[0].path, native(QStringLiteral("x.srm")));
    QCOMPARE(steps[0].companions[0].problem,
             native(QStringLiteral("Game 1 (USA).srm")) + " is taken");
    QVERIFY(steps[0].companions[1].problem.empty());
    QCOMPARE(files(), (Names{"Game 1 (USA).sfc", "Game 1 (USA).srm", "Game 1 (USA).st1", "x.srm"}));

    QVERIFY(TakeBackLastChange(native(QStringLiteral("Game 1 (USA).sfc"))).problems.empty());
    QCOMPARE(files(), (Names{"Game 1 (USA).srm", "x.sfc", "x.srm", "x.st1"}));
    QCOMPARE(test::Contents(path(QStringLiteral("x.srm"))), "mine");
    QCOMPARE(test::Contents(path(QStringLiteral("Game 1 (USA).srm"))), "someone's");
}

// Checked once, under the old names: the next verification of the renamed files, a loose one
// and a zip's one ROM, reads none of them.
void RenameRunTest::theCacheKnowsTheFilesUnderTheirNewNames() {
    writeRom(QStringLiteral("x.sfc"), 1);
    writeRom(QStringLiteral("inside.sfc"), 2);
    test::WriteArchive(path(QStringLiteral("z.zip")), test::ArchiveFormat::ZipDeflated,
                       {{"inside.sfc", test::FileBytes(path(QStringLiteral("inside.sfc")))}});
    QVERIFY(QFile::remove(path(QStringLiteral("inside.sfc"))));
    std::vector<RenameStep> steps = plan();
    QVERIFY(!RenameJournaled(steps, {.cache = &cache(), .progress = {}, .cancelled = {}}));
    QCOMPARE(files(), (Names{"Game 1 (USA).sfc", "Game 2 (USA).zip"}));

    int error = 0;
    const std::string zip = native(QStringLiteral("Game 2 (USA).zip"));
    const std::vector<VerifyTarget> targets{
        {native(QStringLiteral("Game 1 (USA).sfc")), std::nullopt},
        {zip, ListRomEntries(zip, error)->front()}};
    std::size_t knownAtOnce = 0;
    VerifyRun run = Through(cache());
    run.progress = [&](std::size_t done, std::size_t, std::size_t) {
        knownAtOnce = knownAtOnce == 0 ? done : knownAtOnce;
    };
    const std::vector<VerifyOutcome> outcomes = VerifyFiles(targets, run);
    QCOMPARE(knownAtOnce, targets.size());
    QVERIFY(outcomes[0].check && outcomes[1].check);
}

void RenameRunTest::aKillAtAnyMomentLeavesEachFileUnderOneName_data() {
    QTest::addColumn<int>("renamedBefore"); // files renamed when the kill comes
    for (int renamed = 0; renamed < 3; ++renamed)
        QTest::addRow("after %d of 3", renamed) << renamed;
}

// Killed between the journal keeping a batch and renaming the next file: each file (and each
// companion) is under its old name or its new one, and undo --last-run gives every one its old
// name back.
void RenameRunTest::aKillAtAnyMomentLeavesEachFileUnderOneName() {
    QFETCH(int, renamedBefore);
    for (int n = 1; n <= 3; ++n) {
        writeRom(QStringLiteral("x%1.sfc").arg(n), n);
        test::WriteFile(path(QStringLiteral("x%1.srm").arg(n)), "save");
    }
    const Names before = files();
    std::vector<RenameStep> steps = plan();
    const pid_t child = ::fork();
    if (child == 0) {
        RenameRunOptions options;
        options.progress = [&](std::size_t done, std::size_t) {
            if (done == static_cast<std::size_t>(renamedBefore))
                ::_exit(0);
        };
        (void)RenameJournaled(steps, options);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const Names after = files();
    QCOMPARE(after.size(), before.size());
    for (int n = 1; n <= 3; ++n) {
        const bool renamed = n <= renamedBefore;
        for (const QString& extension : {QStringLiteral("sfc"), QStringLiteral("srm")}) {
            const QString old = QStringLiteral("x%1.%2").arg(n).arg(extension);
            const QString named = QStringLiteral("Game %1 (USA).%2").arg(n).arg(extension);
            QCOMPARE(after.contains(named), renamed);
            QCOMPARE(after.contains(old), !renamed);
        }
    }

    const UndoResult undone = TakeBackLastRun();
    QCOMPARE(undone.undone.size(), std::size_t(renamedBefore * 2));
    if (renamedBefore == 0)
        QCOMPARE(undone.problems.front().reason, std::string("the last run changed no file"));
    else
        QVERIFY(undone.problems.empty());
    QCOMPARE(files(), before);
}

// Killed between the ROM's rename and its save's: the next use of the journal sends the save
// after it, and one undo takes both back.
void RenameRunTest::aCompanionAKillLeftBehindFollowsItsRom() {
    test::WriteFile(path(QStringLiteral("x.sfc")), "rom");
    test::WriteFile(path(QStringLiteral("x.srm")), "save");
    const auto identity = [this](const char* name) {
        return test::IdentityOf(native(name));
    };
    {
        ChangeRun run(RunUndo::ChangeByChange);
        const std::vector<RunStep> steps{
            {ChangeKind::Moved, native("x.sfc"), native("Game.sfc"), identity("x.sfc"), {}, false},
            {ChangeKind::Moved, native("x.srm"), native("Game.srm"), identity("x.srm"), {}, true}};
        QVERIFY(run.plan(steps));
        QCOMPARE(::rename(native("x.sfc").c_str(), native("Game.sfc").c_str()), 0);
    }
    FinishInterruptedChanges();
    QCOMPARE(files(), (Names{"Game.sfc", "Game.srm"}));
    QCOMPARE(TakeBackLastChange(native("Game.sfc")).undone.size(), std::size_t{2});
    QCOMPARE(files(), (Names{"x.sfc", "x.srm"}));
}

// Cancelled after the first file: that one is renamed with its save and comes back with the
// run; the others keep their names and say why.
void RenameRunTest::aCancelledRunKeepsWhatItRenamed() {
    for (int n = 1; n <= 3; ++n)
        writeRom(QStringLiteral("x%1.sfc").arg(n), n);
    test::WriteFile(path(QStringLiteral("x1.srm")), "save");
    std::vector<RenameStep> steps = plan();
    // Cancel pressed once the first file is done.
    bool stop = false;
    RenameRunOptions options;
    options.progress = [&stop](std::size_t done, std::size_t) {
        stop = done >= 1;
    };
    options.cancelled = [&stop] {
        return stop;
    };
    QVERIFY(!RenameJournaled(steps, options));
    QCOMPARE(steps[0].action, RenameStep::Action::Rename);
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}}) {
        QCOMPARE(steps[i].action, RenameStep::Action::Refused);
        QCOMPARE(steps[i].reason, std::string("cannot rename: Operation canceled"));
    }
    QCOMPARE(files(), (Names{"Game 1 (USA).sfc", "Game 1 (USA).srm", "x2.sfc", "x3.sfc"}));
    QVERIFY(TakeBackLastRun().problems.empty());
    QCOMPARE(files(), (Names{"x1.sfc", "x1.srm", "x2.sfc", "x3.sfc"}));
}

QTEST_GUILESS_MAIN(RenameRunTest)
#include "RenameRunTest.moc"
