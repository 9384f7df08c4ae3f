// The change journal's word and the files agree whatever comes between: another program
// writing the same file, a journal whose commit fails, a kill between keeping a change and
// making it, two first uses at once, a full disk, a damaged journal.
#include "edit/ChangeJournal.h"
#include "edit/ChangeRun.h"
#include "edit/ChangeUndo.h"
#include "edit/ChecksumFixer.h"
#include "edit/CopierHeaderCleaner.h"
#include "edit/HeaderWriter.h"
#include "edit/JournalNotice.h"
#include "edit/RenameRun.h"
#include "support/DumpImages.h"
#include "support/EditChecks.h"
#include "support/FirstUses.h"
#include "support/Fixtures.h"
#include "support/SqliteFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace cartolux;
using test::IdentityOf;
using test::MessageOf;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The change made before the one a test is about, which an undo then takes back.
const HeaderFields kFirstChange = [] {
    HeaderFields fields;
    fields.title = "FIRST";
    fields.version = "1";
    return fields;
}();
using Change = std::function<ChangeOutcome(const std::string& path, const PositionalWrite&)>;

// What another program does to the ROM: one byte far from the header rewritten in place.
Bytes Rewritten(const std::string& path) {
    Bytes bytes = test::BytesOf(path);
    bytes[0x1000] ^= 0xFF;
    const int fd = ::open(path.c_str(), O_WRONLY);
    (void)::pwrite(fd, bytes.data(), bytes.size(), 0);
    ::close(fd);
    return bytes;
}

// A writer that another program races: it rewrites the file just before our bytes go in.
PositionalWrite RacedWriter(const std::string& path, Bytes& theirs) {
    return [&path, &theirs, raced = false](int fd, std::span<const std::uint8_t> bytes,
                                           std::uint64_t offset) mutable {
        if (!raced) {
            theirs = Rewritten(path);
            raced = true;
        }
        return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    };
}

RenameStep StepOf(const std::string& path, const std::string& newPath) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    RenameStep step;
    step.action = RenameStep::Action::Rename;
    step.path = path;
    step.newPath = newPath;
    step.inode = status.st_ino;
    return step;
}

// Runs `work` in a child process and waits for it: a kill at the moment `work` ends it.
void InChild(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

} // namespace

Q_DECLARE_METATYPE(Change)

class JournalFaultsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aWriteRacedByAnotherProgramIsRefused_data();
    void aWriteRacedByAnotherProgramIsRefused();
    void anUndoRacedByAnotherProgramIsRefused();
    void anUndoWhoseJournalFailsSaysWhatTheFileIs_data();
    void anUndoWhoseJournalFailsSaysWhatTheFileIs();
    void aChangeKilledBeforeItWasMadeIsPassedOver_data();
    void aChangeKilledBeforeItWasMadeIsPassedOver();
    void aRenameLeftUnderBothNamesIsFinished();
    void twoFirstUsesAtOnceBothWork();
    void aFullDiskAtTheFirstUseSaysSo();
    void aDamagedJournalIsKeptAndANewOneBegun();

private:
    std::string rom(const Bytes& bytes, const char* name = "game.smc") {
        const std::string path = folder_->filePath(QString::fromLatin1(name)).toStdString();
        if (!WriteFileBytes(path, bytes))
            return {};
        return path;
    }
    std::string journalFile() const {
        return folder_->filePath(QStringLiteral("data/cartolux/changes.sqlite")).toStdString();
    }

    std::unique_ptr<QTemporaryDir> folder_;
    test::SqliteFaults faults_;
};

void JournalFaultsTest::init() {
    faults_.disarm();
    folder_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder_->filePath(QStringLiteral("data"))));
}

void JournalFaultsTest::aWriteRacedByAnotherProgramIsRefused_data() {
    QTest::addColumn<Bytes>("image");
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("atTheWrite"); // else while the journal keeps the change
    HeaderFields edits;
    edits.title = "NEW TITLE";
    edits.version = "7";
    const Change write = [edits](const std::string& path, const PositionalWrite& writer) {
        return WriteHeaderFields(path, edits, std::nullopt, {}, writer);
    };
    const Change clean = [](const std::string& path, const PositionalWrite& writer) {
        return CleanCopierHeader(path, std::nullopt, {}, writer);
    };
    const Change fix = [](const std::string& path, const PositionalWrite& writer) {
        return FixChecksum(path, std::nullopt, {}, writer);
    };
    for (const bool atTheWrite : {false, true}) {
        const char* when = atTheWrite ? "at the write" : "while kept";
        QTest::addRow("Write, %s", when)
            << test::NoisyRomImage({.title = "OLD TITLE"}) << write << atTheWrite;
        QTest::addRow("Clean Header, %s", when)
            << test::NoisyRomImage({.copierHeader = true}) << clean << atTheWrite;
        QTest::addRow("Fix checksum, %s", when)
            << test::DumpImage({.goodChecksum = false}) << fix << atTheWrite;
    }
}

// The other program's file stays its own, with nothing of ours in it, and the journal keeps no
// change that never was.
void JournalFaultsTest::aWriteRacedByAnotherProgramIsRefused() {
    QFETCH(Bytes, image);
    QFETCH(Change, change);
    QFETCH(bool, atTheWrite);
    const std::string path = rom(image);
    Bytes theirs;
    int writes = 0;
    // Caught before the write, nothing of ours ever reaches their file.
    PositionalWrite counted = [&writes](int fd, std::span<const std::uint8_t> bytes,
                                        std::uint64_t offset) {
        ++writes;
        return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    };
    if (!atTheWrite)
        faults_.duringSync("changes.sqlite", [&] {
            if (theirs.empty())
                theirs = Rewritten(path);
        });
    const ChangeOutcome outcome = change(path, atTheWrite ? RacedWriter(path, theirs) : counted);
    faults_.disarm();
    QVERIFY(!theirs.empty());
    QCOMPARE(writes, 0);
    QCOMPARE(MessageOf(outcome), QString::fromStdString("File '" + path +
                                                        "' was not changed: it changed while "
                                                        "being written"));
    QCOMPARE(test::BytesOf(path), theirs);
    QVERIFY(!ChangeJournal(journalFile()).last(IdentityOf(path)));
}

void JournalFaultsTest::anUndoRacedByAnotherProgramIsRefused() {
    const std::string path = rom(test::DumpImage({.goodChecksum = false}));
    QVERIFY(!FixChecksum(path));
    Bytes theirs;
    const ChangeOutcome outcome = UndoLastChange(path, RacedWriter(path, theirs));
    QCOMPARE(MessageOf(outcome), QString::fromStdString(path + ": changed while undoing; "
                                                               "not undone"));
    QCOMPARE(test::BytesOf(path), theirs);
    // Still the file's last change, which a later undo finds changed since.
    QVERIFY(ChangeJournal(journalFile()).last(IdentityOf(path)));
}

void JournalFaultsTest::anUndoWhoseJournalFailsSaysWhatTheFileIs_data() {
    QTest::addColumn<bool>("rename"); // the last change, else a checksum fixed
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("error");
    QTest::newRow("bytes, full disk") << false << SQLITE_FULL << ENOSPC;
    QTest::newRow("bytes, sync failing") << false << SQLITE_IOERR_FSYNC << EIO;
    QTest::newRow("rename, full disk") << true << SQLITE_FULL << ENOSPC;
}

// The bytes (or the name) are back though the journal could not drop the change: that is what
// the undo says, and the next undo knows the change is taken back and goes on to the one
// before.
void JournalFaultsTest::anUndoWhoseJournalFailsSaysWhatTheFileIs() {
    QFETCH(bool, rename);
    QFETCH(int, code);
    QFETCH(int, error);
    const Bytes original = test::DumpImage({.goodChecksum = false});
    const std::string path = rom(original);
    QVERIFY(!WriteHeaderFields(path, kFirstChange));
    const Bytes first = test::BytesOf(path);
    std::string last = path;
    if (rename) {
        last = folder_->filePath(QStringLiteral("Game (USA).smc")).toStdString();
        std::vector<RenameStep> steps{StepOf(path, last)};
        QVERIFY(!RenameJournaled(steps));
        QCOMPARE(steps[0].action, RenameStep::Action::Rename);
    } else {
        QVERIFY(!FixChecksum(path));
    }

    faults_.failWrites("changes.sqlite", code, error);
    const ChangeOutcome undone = UndoLastChange(last);
    faults_.disarm();
    QVERIFY2(!undone, qPrintable(MessageOf(undone)));
    QCOMPARE(test::BytesOf(path), first);

    const ChangeOutcome before = UndoLastChange(path);
    QVERIFY2(!before, qPrintable(MessageOf(before)));
    QCOMPARE(test::BytesOf(path), original);
}

void JournalFaultsTest::aChangeKilledBeforeItWasMadeIsPassedOver_data() {
    QTest::addColumn<bool>("rename"); // killed before renaming, else before fixing
    QTest::newRow("rename") << true;
    QTest::newRow("fix checksum") << false;
}

// Killed after the journal kept the change and before the file was touched: the file is as it
// was, the change is none, and undo takes back the one before.
void JournalFaultsTest::aChangeKilledBeforeItWasMadeIsPassedOver() {
    QFETCH(bool, rename);
    const Bytes original = test::DumpImage({.goodChecksum = false});
    const std::string path = rom(original);
    QVERIFY(!WriteHeaderFields(path, kFirstChange));
    const Bytes first = test::BytesOf(path);
    const std::string newPath = folder_->filePath(QStringLiteral("Game (USA).smc")).toStdString();
    InChild([&] {
        if (rename) {
            std::vector<RenameStep> steps{StepOf(path, newPath)};
            RenameRunOptions options;
            options.progress = [](std::size_t, std::size_t) {
                _exit(0);
            };
            (void)RenameJournaled(steps, options);
        } else {
            (void)FixChecksum(
                path, std::nullopt, {},
                [](int, std::span<const std::uint8_t>, std::uint64_t) -> ssize_t { _exit(0); });
        }
    });
    QCOMPARE(test::BytesOf(path), first);
    QVERIFY(!QFile::exists(QString::fromStdString(newPath)));

    const ChangeOutcome undone = UndoLastChange(path);
    QVERIFY2(!undone, qPrintable(MessageOf(undone)));
    QCOMPARE(test::BytesOf(path), original);
}

// Where renames are a link and an unlink, a kill in between leaves the file under both names:
// the next use of the journal removes the old one, and undo then gives it back.
void JournalFaultsTest::aRenameLeftUnderBothNamesIsFinished() {
    const std::string path = rom(test::DumpImage({}));
    const std::string newPath = folder_->filePath(QStringLiteral("Game (USA).smc")).toStdString();
    const FileIdentity identity = IdentityOf(path);
    {
        ChangeRun run(RunUndo::ChangeByChange, journalFile());
        const RunStep step{ChangeKind::Moved, path, newPath, identity, {}, false};
        QVERIFY(run.plan({&step, 1}));
        QCOMPARE(::link(path.c_str(), newPath.c_str()), 0);
    }
    FinishInterruptedChanges();
    QVERIFY(!QFile::exists(QString::fromStdString(path)));
    QCOMPARE(IdentityOf(newPath), identity);

    const ChangeOutcome undone = UndoLastChange(newPath);
    QVERIFY2(!undone, qPrintable(MessageOf(undone)));
    QCOMPARE(IdentityOf(path), identity);
    QVERIFY(!QFile::exists(QString::fromStdString(newPath)));
}

void JournalFaultsTest::twoFirstUsesAtOnceBothWork() {
    const std::size_t failed = test::FailedFirstUses(40, [](const std::string& folder) {
        const ChangeJournal journal(folder + "/changes.sqlite");
        return !journal.problem();
    });
    QCOMPARE(failed, std::size_t{0});
}

void JournalFaultsTest::aFullDiskAtTheFirstUseSaysSo() {
    const Bytes bytes = test::DumpImage({.goodChecksum = false});
    const std::string path = rom(bytes);
    faults_.failWrites("changes.sqlite", SQLITE_FULL, ENOSPC);
    const ChangeOutcome outcome = FixChecksum(path);
    faults_.disarm();
    QVERIFY(outcome);
    QVERIFY2(MessageOf(outcome).endsWith(QStringLiteral("cannot be used: No space left on device")),
             qPrintable(MessageOf(outcome)));
    QCOMPARE(test::BytesOf(path), bytes);
}

// The damaged file is kept beside for whoever wants to look into it, the change is made and
// kept in a new journal, and this is said once.
void JournalFaultsTest::aDamagedJournalIsKeptAndANewOneBegun() {
    QVERIFY(!FixChecksum(rom(test::DumpImage({.goodChecksum = false}), "one.smc")));
    const QString journal = QString::fromStdString(journalFile());
    QFile file(journal);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The table's page, the file's header left whole: SQLite finds it malformed.
    QVERIFY(file.seek(4096) && file.write(QByteArray(4096, '\xA5')) == 4096);
    file.close();
    const QByteArray damaged = test::ReadAll(journal);
    QStringList notices;
    SetJournalNoticeHandler(
        [&notices](const std::string& message) { notices << QString::fromStdString(message); });

    const std::string path = rom(test::DumpImage({.goodChecksum = false}), "two.smc");
    const ChangeOutcome fixed = FixChecksum(path);
    SetJournalNoticeHandler({});
    QVERIFY2(!fixed, qPrintable(MessageOf(fixed)));
    const QStringList kept =
        QDir(QFileInfo(journal).path()).entryList({QStringLiteral("changes.sqlite.damaged-*")});
    QCOMPARE(kept.size(), 1);
    QCOMPARE(test::ReadAll(QFileInfo(journal).path() + QLatin1Char('/') + kept.front()), damaged);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.front().contains(kept.front()) && notices.front().contains("damaged"),
             qPrintable(notices.front()));
    QCOMPARE(ChangeJournal(journalFile()).size(), std::size_t{1});
    QVERIFY(!UndoLastChange(path));
}

QTEST_GUILESS_MAIN(JournalFaultsTest)
#include "JournalFaultsTest.moc"
