// A run of many file operations in the change journal, as an organize keeps it: moved and
// cleaned files go back, new files still as written are removed, folders it made go when
// empty, a file changed since is refused on its own, and a run killed half-way is finished by
// taking it back.
#include "edit/ChangeRun.h"

#include "common/WholeFile.h"
#include "edit/ChangeUndo.h"
#include "romimage/RomImageBuilder.h"
#include "support/EditChecks.h"
#include "support/Files.h"
#include "support/Hashes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;
using test::IdentityOf;

namespace {

std::string Sha1Of(const QByteArray& bytes) {
    return test::Hash({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<std::size_t>(bytes.size())},
                      QCryptographicHash::Sha1);
}

// Every file below the folder, by its path there, with its bytes.
std::map<QString, QByteArray> Tree(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDir root(folder);
    for (const QString& path :
         root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString full = root.filePath(path);
        if (QFileInfo(full).isDir()) {
            tree[path + QLatin1Char('/')] = {};
            for (const auto& [below, bytes] : Tree(full))
                tree[path + QLatin1Char('/') + below] = bytes;
        } else {
            tree[path] = test::Contents(full);
        }
    }
    return tree;
}

} // namespace

class ChangeRunTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aRunComesBackWhole();
    void aFileChangedSinceStaysAndTheRestComesBack();
    void aRunKilledHalfWayIsFinishedByTakingItBack();
    void anUndoOfOneOfItsFiles_data();
    void anUndoOfOneOfItsFiles();
    void aMoveAcrossFileSystemsComesBackByACopy();
    void aRunCountsOnceAgainstTheCapacity();

private:
    std::string at(const QString& relative) const {
        return test::NativePath(root_->filePath(relative));
    }

    // What an organize run does: a folder made, a file moved into it, a new file written there
    // and a leftover cleaned into a backup folder, each step made by hand as organize makes it.
    std::vector<std::int64_t> organize(ChangeRun& run, bool settle = true) {
        QDir(root_->path()).mkpath(QStringLiteral("out/Set"));
        QDir(root_->path()).mkpath(QStringLiteral("backup"));
        test::WriteFile(root_->filePath(QStringLiteral("out/Set/New (USA).sfc")), written_);
        const std::vector<RunStep> steps{{ChangeKind::FolderMade, {}, at("out/Set"), {}, {}, false},
                                         {ChangeKind::Moved,
                                          at("in/a.sfc"),
                                          at("out/Set/A (USA).sfc"),
                                          IdentityOf(at("in/a.sfc")),
                                          {},
                                          false},
                                         {ChangeKind::Written,
                                          {},
                                          at("out/Set/New (USA).sfc"),
                                          IdentityOf(at("out/Set/New (USA).sfc")),
                                          Sha1Of(written_),
                                          false},
                                         {ChangeKind::FolderMade, {}, at("backup"), {}, {}, false},
                                         {ChangeKind::Cleaned,
                                          at("out/old.sfc"),
                                          at("backup/old.sfc"),
                                          IdentityOf(at("out/old.sfc")),
                                          {},
                                          false}};
        const std::optional<std::vector<std::int64_t>> ids = run.plan(steps);
        if (!ids)
            return {};
        ::rename(at("in/a.sfc").c_str(), at("out/Set/A (USA).sfc").c_str());
        ::rename(at("out/old.sfc").c_str(), at("backup/old.sfc").c_str());
        if (settle)
            run.settle(*ids, {});
        return *ids;
    }

    std::unique_ptr<QTemporaryDir> root_;
    std::unique_ptr<QTemporaryDir> data_;
    const QByteArray written_ = QByteArray(0x8000, '\x42');
};

void ChangeRunTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    data_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_->path()));
    test::WriteFile(root_->filePath(QStringLiteral("in/a.sfc")), "rom a");
    test::WriteFile(root_->filePath(QStringLiteral("out/old.sfc")), "leftover");
}

void ChangeRunTest::aRunComesBackWhole() {
    const auto before = Tree(root_->path());
    {
        ChangeRun run(RunUndo::AsOneChange);
        QVERIFY(!run.problem());
        QCOMPARE(organize(run).size(), std::size_t{5});
    }
    QVERIFY(Tree(root_->path()) != before);
    const UndoResult undone = TakeBackLastRun();
    QVERIFY(undone.problems.empty());
    QVERIFY(undone.wholeRun);
    QCOMPARE(undone.undone.size(), std::size_t{5});
    QCOMPARE(Tree(root_->path()), before);
    QCOMPARE(TakeBackLastRun().problems.front().reason, std::string("no run to undo"));
}

// The file it wrote holds other bytes now: it is not removed, and says so; everything else of
// the run is back, and the refused part stays for a later undo.
void ChangeRunTest::aFileChangedSinceStaysAndTheRestComesBack() {
    {
        ChangeRun run(RunUndo::AsOneChange);
        organize(run);
    }
    const QString changed = root_->filePath(QStringLiteral("out/Set/New (USA).sfc"));
    test::WriteFile(changed, "edited by hand");
    const UndoResult undone = TakeBackLastRun();
    QCOMPARE(undone.problems.size(), std::size_t{1});
    QCOMPARE(undone.problems.front().message,
             test::NativePath(changed) + ": changed since; not undone");
    QCOMPARE(test::Contents(changed), "edited by hand");
    QCOMPARE(test::Contents(root_->filePath(QStringLiteral("in/a.sfc"))), "rom a");
    QCOMPARE(test::Contents(root_->filePath(QStringLiteral("out/old.sfc"))), "leftover");
    QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("backup"))));
    QCOMPARE(TakeBackLastRun().problems.size(), std::size_t{1});
}

// Planned whole, made half, never settled: the part made comes back, the part never made is
// passed over.
void ChangeRunTest::aRunKilledHalfWayIsFinishedByTakingItBack() {
    test::WriteFile(root_->filePath(QStringLiteral("in/b.sfc")), "rom b");
    const auto before = Tree(root_->path());
    {
        ChangeRun run(RunUndo::AsOneChange);
        const std::vector<RunStep> steps{{ChangeKind::Moved,
                                          at("in/a.sfc"),
                                          at("out/a.sfc"),
                                          IdentityOf(at("in/a.sfc")),
                                          {},
                                          false},
                                         {ChangeKind::Moved,
                                          at("in/b.sfc"),
                                          at("out/b.sfc"),
                                          IdentityOf(at("in/b.sfc")),
                                          {},
                                          false}};
        QVERIFY(run.plan(steps));
        QCOMPARE(::rename(at("in/a.sfc").c_str(), at("out/a.sfc").c_str()), 0);
    }
    const UndoResult undone = TakeBackLastRun();
    QVERIFY(undone.problems.empty());
    QCOMPARE(undone.undone.size(), std::size_t{1});
    QCOMPARE(Tree(root_->path()), before);
}

void ChangeRunTest::anUndoOfOneOfItsFiles_data() {
    QTest::addColumn<RunUndo>("undo");
    QTest::addColumn<std::size_t>("undone");
    QTest::newRow("a run that is one change") << RunUndo::AsOneChange << std::size_t{5};
    QTest::newRow("a run change by change") << RunUndo::ChangeByChange << std::size_t{1};
}

// Tools > Undo last change on a file of an organized set takes the whole run back; on a file of
// a rename of many, only its own rename.
void ChangeRunTest::anUndoOfOneOfItsFiles() {
    QFETCH(RunUndo, undo);
    QFETCH(std::size_t, undone);
    {
        ChangeRun run(undo);
        organize(run);
    }
    const UndoResult result = TakeBackLastChange(at("out/Set/A (USA).sfc"));
    QVERIFY(result.problems.empty());
    QCOMPARE(result.undone.size(), undone);
    QCOMPARE(result.wholeRun, undo == RunUndo::AsOneChange);
    QCOMPARE(test::Contents(root_->filePath(QStringLiteral("in/a.sfc"))), "rom a");
    QCOMPARE(QFileInfo::exists(root_->filePath(QStringLiteral("backup/old.sfc"))),
             undo == RunUndo::ChangeByChange);
}

// Moved by a copy to another file system and the source removed: taking it back copies it home
// and removes the copy.
void ChangeRunTest::aMoveAcrossFileSystemsComesBackByACopy() {
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/cartolux-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!elsewhere.isValid() || ::stat(at("in").c_str(), &here) != 0 ||
        ::stat(elsewhere.path().toUtf8().constData(), &there) != 0 || here.st_dev == there.st_dev)
        QSKIP("no second file system to move to");
    const std::string target = test::NativePath(elsewhere.filePath(QStringLiteral("a.sfc")));
    const QByteArray bytes = test::Contents(root_->filePath(QStringLiteral("in/a.sfc")));
    {
        ChangeRun run(RunUndo::AsOneChange);
        QVERIFY(WriteFileBytes(target, {bytes.begin(), bytes.end()}));
        const RunStep step{ChangeKind::Moved,  at("in/a.sfc"), target,
                           IdentityOf(target), Sha1Of(bytes),  false};
        const std::optional<std::vector<std::int64_t>> ids = run.plan({&step, 1});
        QVERIFY(ids);
        QCOMPARE(::unlink(at("in/a.sfc").c_str()), 0);
        run.settle(*ids, {});
    }
    const UndoResult undone = TakeBackLastRun();
    QVERIFY(undone.problems.empty());
    QCOMPARE(test::Contents(root_->filePath(QStringLiteral("in/a.sfc"))), bytes);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(target)));
}

// A run of more parts than the journal keeps changes stays whole, as one change; it goes, all
// of it, only once a thousand changes are newer.
void ChangeRunTest::aRunCountsOnceAgainstTheCapacity() {
    const std::string file = test::NativePath(data_->filePath(QStringLiteral("journal.sqlite")));
    {
        ChangeRun run(RunUndo::AsOneChange, file);
        std::vector<RunStep> steps(kJournalCapacity + 200);
        for (std::size_t i = 0; i < steps.size(); ++i)
            steps[i] = {ChangeKind::Written, {}, "file" + std::to_string(i), {1, i, 1}, "s", false};
        const std::optional<std::vector<std::int64_t>> ids = run.plan(steps);
        QVERIFY(ids && run.settle(*ids, {}));
    }
    ChangeJournal journal(file);
    for (std::uint64_t change = 1; change < kJournalCapacity; ++change)
        QVERIFY(journal.record({0, {2, change, 1}, "f", 0, {1}, {2}, "s", {}}));
    QCOMPARE(journal.size(), kJournalCapacity);
    QCOMPARE(journal.partsOfRun(*journal.lastRun()).size(), kJournalCapacity + 200);
    QVERIFY(journal.record({0, {2, 0, 1}, "f", 0, {1}, {2}, "s", {}}));
    QCOMPARE(journal.size(), kJournalCapacity);
    QVERIFY(!journal.lastRun());
}

QTEST_GUILESS_MAIN(ChangeRunTest)
#include "ChangeRunTest.moc"
