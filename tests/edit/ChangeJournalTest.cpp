// The change journal: every in-place change is kept first, undo takes back a file's last one
// only while the file holds what it wrote, and the journal holds the latest thousand.
#include "edit/ChangeJournal.h"

#include "edit/ChangeUndo.h"
#include "edit/ChecksumFixer.h"
#include "edit/CopierHeaderCleaner.h"
#include "edit/HeaderWriter.h"
#include "support/DumpImages.h"
#include "support/EditChecks.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

using namespace cartolux;
using test::IdentityOf;
using test::MessageOf;

class ChangeJournalTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void undoWalksBackThroughTheChanges();
    void undoRefusesAFileChangedSince();
    void keepsOnlyTheBytesThatChange();
    void keepsTheLatestThousand();
    void aFirstJournalKeepsItsChangesAndLearnsRenames();
    void aJournalNotOursStopsTheChange_data();
    void aJournalNotOursStopsTheChange();

private:
    // The name is fixed, so a second call in one test would overwrite the first ROM. An empty path
    // means the write failed.
    std::string rom(const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder_->filePath(QStringLiteral("game.smc")).toStdString();
        if (!WriteFileBytes(path, bytes))
            return {};
        return path;
    }
    // Must agree with the place the editors derive from XDG_DATA_HOME. It only builds the path; a
    // test that puts something there makes the folder first.
    std::string journalFile() const {
        return folder_->filePath(QStringLiteral("data/cartolux/changes.sqlite")).toStdString();
    }

    // Held by pointer so that init can replace it; destroying the old QTemporaryDir removes its
    // folder and the journal in it.
    std::unique_ptr<QTemporaryDir> folder_;
};

// Qt Test calls this before each test function and each data row, so no journal carries over from
// one to the next.
void ChangeJournalTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder_->filePath(QStringLiteral("data"))));
}

// Three changes of three writers, taken back newest first, each undo giving back exactly the
// bytes before it; then there is nothing left.
void ChangeJournalTest::undoWalksBackThroughTheChanges() {
    // The copier header and the bad checksum give the later two writers something to change.
    const std::vector<std::uint8_t> original =
        test::DumpImage({.imageSize = 0x100000, .copierHeader = true, .goodChecksum = false});
    const std::string path = rom(original);
    HeaderFields fields;
    fields.title = "NEW TITLE";
    fields.version = "3";
    QVERIFY2(!WriteHeaderFields(path, fields),
             qPrintable(MessageOf(WriteHeaderFields(path, fields))));
    const std::vector<std::uint8_t> written = test::BytesOf(path);
    QVERIFY(!FixChecksum(path));
    const std::vector<std::uint8_t> fixed = test::BytesOf(path);
    QVERIFY(!CleanCopierHeader(path));
    // If a step left the bytes as they were, the comparisons below could pass without its undo
    // doing anything.
    QVERIFY(test::BytesOf(path) != fixed && fixed != written && written != original);

    // Newest first: undoing the header cleaning gives fixed, undoing the checksum gives written,
    // undoing the fields gives original.
    for (const std::vector<std::uint8_t>* expected : {&fixed, &written, &original}) {
        const ChangeOutcome undone = UndoLastChange(path);
        QVERIFY2(!undone, qPrintable(MessageOf(undone)));
        QCOMPARE(test::BytesOf(path), *expected);
    }
    const ChangeOutcome nothing = UndoLastChange(path);
    QCOMPARE(nothing->kind, ChangeProblem::Kind::Refusal);
    QCOMPARE(MessageOf(nothing), QString::fromStdString(path + ": no change to undo"));
    QCOMPARE(test::BytesOf(path), original);
}

void ChangeJournalTest::undoRefusesAFileChangedSince() {
    const std::string path = rom(test::DumpImage({.goodChecksum = false}));
    QVERIFY(!FixChecksum(path));
    std::vector<std::uint8_t> changed = test::BytesOf(path);
    // One byte of the pair itself, as another program's fix would.
    const std::size_t pair = 0x7FDC;
    // Flipping a bit always gives a different byte and keeps the length, which is part of the
    // identity a record is looked up by.
    changed[pair] ^= 0x01;
    QVERIFY(WriteFileBytes(path, changed));

    const ChangeOutcome refused = UndoLastChange(path);
    QCOMPARE(MessageOf(refused), QString::fromStdString(path + ": changed since; not undone"));
    QCOMPARE(test::BytesOf(path), changed);
    // The record stays: it is still the file's last change, still not undone.
    QCOMPARE(MessageOf(UndoLastChange(path)), MessageOf(refused));
}

void ChangeJournalTest::keepsOnlyTheBytesThatChange() {
    const std::string path = rom(test::DumpImage({}));
    std::vector<std::uint8_t> bytes = test::BytesOf(path);
    HeaderFields fields;
    const std::string title(bytes.begin() + 0x7FC0, bytes.begin() + 0x7FC0 + 21);
    fields.title = title;
    // Index 20 is the last of the title's 21 bytes. A space there becomes Z, and a Z becomes Y, so
    // the byte always differs.
    fields.title[20] = fields.title[20] == 'Z' ? 'Y' : 'Z';
    // Passes the version byte's present value as decimal text, so a 0 goes in as "0" and this
    // field adds nothing to the change.
    fields.version = std::to_string(bytes[0x7FDB]);
    QVERIFY(!WriteHeaderFields(path, fields));

    ChangeJournal journal(journalFile());
    const std::optional<RecordedChange> change = journal.last(IdentityOf(path));
    QVERIFY(change);
    // 0x7FC0 + 20 is 0x7FD4: the record starts at the changed byte, not at the start of the title.
    QCOMPARE(change->offset, std::uint64_t{0x7FC0 + 20});
    QCOMPARE(change->before, std::vector<std::uint8_t>{bytes[0x7FC0 + 20]});
    QCOMPARE(change->after.size(), std::size_t{1});
    QCOMPARE(change->path, path);
}

void ChangeJournalTest::keepsTheLatestThousand() {
    ChangeJournal journal(journalFile());
    QVERIFY(!journal.problem());
    // The bound is inclusive, so one record more than the capacity goes in. With a thousand,
    // inodes 0 to 1000 make 1001 records: inode 0 drops out and 1 to 1000 stay.
    for (std::uint64_t file = 0; file <= kJournalCapacity; ++file)
        QVERIFY(journal.record({0, {1, file, 100}, "file", 0, {1}, {2}, "3", {}}));
    QCOMPARE(journal.size(), kJournalCapacity);
    QVERIFY(!journal.last({1, 0, 100}));
    QVERIFY(journal.last({1, 1, 100}));
    QVERIFY(journal.last({1, kJournalCapacity, 100}));
    // And the window and the command line, opening it afresh, see the same.
    QCOMPARE(ChangeJournal(journalFile()).size(), kJournalCapacity);
}

// A journal of the first version, which knew no renames, is upgraded in place: its change is
// still there, and a rename is kept and given back beside it.
void ChangeJournalTest::aFirstJournalKeepsItsChangesAndLearnsRenames() {
    const std::string file = journalFile();
    // sqlite3_open creates a missing file but not its folder.
    QVERIFY(QDir().mkpath(QString::fromStdString(file.substr(0, file.rfind('/')))));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The table has no column for a rename, and user_version 1 marks that layout. The row's 1, 2,
    // 3 are the device, inode and length that the lookup below asks for.
    QCOMPARE(sqlite3_exec(db,
                          "CREATE TABLE changes (id INTEGER PRIMARY KEY AUTOINCREMENT, device "
                          "INTEGER NOT NULL, inode INTEGER NOT NULL, length INTEGER NOT NULL, "
                          "path BLOB NOT NULL, offset INTEGER NOT NULL, before BLOB NOT NULL, "
                          "after BLOB NOT NULL, sha1 TEXT NOT NULL);"
                          "INSERT INTO changes VALUES (1, 1, 2, 3, 'a.smc', 4, x'05', x'06', 's');"
                          "PRAGMA application_id = 1129859660; PRAGMA user_version = 1;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);

    ChangeJournal journal(file);
    QVERIFY2(!journal.problem(), journal.problem().value_or("").c_str());
    const std::optional<RecordedChange> old = journal.last({1, 2, 3});
    QVERIFY(old);
    QCOMPARE(old->path, std::string("a.smc"));
    QCOMPARE(old->before, std::vector<std::uint8_t>{5});
    QVERIFY(old->renamedFrom.empty());
    // A rename changes no bytes, so before, after and the hash are empty. It has the identity of
    // the old row, so last must now give this newer one.
    QVERIFY(journal.record({0, {1, 2, 3}, "Game (USA).smc", 0, {}, {}, {}, "a.smc"}));
    // A second journal on the same file shows that the rename reached the database, not just the
    // first object.
    const std::optional<RecordedChange> renamed = ChangeJournal(file).last({1, 2, 3});
    QVERIFY(renamed);
    QCOMPARE(renamed->path, std::string("Game (USA).smc"));
    QCOMPARE(renamed->renamedFrom, std::string("a.smc"));
}

void ChangeJournalTest::aJournalNotOursStopsTheChange_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("link") << "link"
                          << "cannot be used";
    QTest::newRow("another program's database") << "database"
                                                << "another program";
    QTest::newRow("a text file") << "text"
                                 << "cannot be used";
}

// The ROM is not changed, and what lies at the journal's place is left as it was.
void ChangeJournalTest::aJournalNotOursStopsTheChange() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const std::string file = journalFile();
    QVERIFY(QDir().mkpath(folder_->filePath(QStringLiteral("data/cartolux"))));
    const std::string other = folder_->filePath(QStringLiteral("other")).toStdString();
    // Only the link row points here, but its bytes are checked in all rows.
    QVERIFY(WriteFileBytes(other, {'k', 'e', 'e', 'p'}));
    if (kind == QLatin1String("link")) {
        QCOMPARE(::symlink(other.c_str(), file.c_str()), 0);
    } else if (kind == QLatin1String("text")) {
        QVERIFY(WriteFileBytes(file, {'n', 'o', 't', 'e', 's', '\n'}));
    } else {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // SQLite writes nothing until a statement needs it; without a table the file would stay
        // empty and not be a foreign database.
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // For the link this reads through to the target's bytes.
    const std::vector<std::uint8_t> before = test::BytesOf(file);
    // The bad checksum gives FixChecksum a reason to write, so unchanged bytes show that it
    // stopped.
    const std::vector<std::uint8_t> bytes = test::DumpImage({.goodChecksum = false});
    const std::string path = rom(bytes);

    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY(problem);
    QVERIFY2(MessageOf(problem).contains(reason), qPrintable(MessageOf(problem)));
    QVERIFY(MessageOf(problem).contains(QString::fromStdString(file)));
    QCOMPARE(test::BytesOf(path), bytes);
    QCOMPARE(test::BytesOf(file), before);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(test::BytesOf(other), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

QTEST_GUILESS_MAIN(ChangeJournalTest)
#include "ChangeJournalTest.moc"
