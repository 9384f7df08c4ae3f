// Writing the listing file: whole or not at all, an existing file kept on failure, no
// temporary file left behind, and the mode an ordinary file of the user's has.
#include "listing/ListingFile.h"

#include "support/FileSizeLimit.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Follows symlinks and keeps the permission, set-id and sticky bits without the file type. If stat
// fails, the zeroed structure gives mode 0, which matches none of the expected modes.
mode_t ModeOf(const QString& path) {
    struct stat status {};
    ::stat(test::NativePath(path).c_str(), &status);
    return status.st_mode & 07777;
}

// Hidden entries are included, so a leftover temporary file is found even if its name starts with
// a dot.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

class ListingFileTest final : public QObject {
    Q_OBJECT

private slots:
    void newFileHasTheUsersMode();
    void replacesAFileKeepingItsMode();
    void writesThroughASymlink();
    void failureLeavesWhatWasThere_data();
    void failureLeavesWhatWasThere();
};

void ListingFileTest::newFileHasTheUsersMode() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Diveriv.txt"));
    // Fixes the mask so the expected mode does not depend on the user's: 0666 without 022 is 0644.
    // The mask belongs to the whole process, so it is put back before the first check can leave
    // the slot.
    const mode_t previous = ::umask(022);
    const int error = WriteListingFile(test::NativePath(path), "line\r\n", OtherTarget::Refuse);
    ::umask(previous);
    QCOMPARE(error, 0);
    QCOMPARE(test::Contents(path), QByteArray("line\r\n"));
    QCOMPARE(ModeOf(path), mode_t{0644});
    QCOMPARE(Entries(folder.path()), QStringList{"Diveriv.txt"});
}

void ListingFileTest::replacesAFileKeepingItsMode() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.txt"));
    // The old text is much longer than the 5 new bytes, so any part of it left behind would show.
    // Mode 0640 differs from the usual 0644, so a mode taken from the mask would show too.
    test::WriteFile(path, QByteArray(1000, 'o'));
    QVERIFY(::chmod(test::NativePath(path).c_str(), 0640) == 0);
    QCOMPARE(WriteListingFile(test::NativePath(path), "new\r\n", OtherTarget::Refuse), 0);
    QCOMPARE(test::Contents(path), QByteArray("new\r\n"));
    QCOMPARE(ModeOf(path), mode_t{0640});
}

void ListingFileTest::writesThroughASymlink() {
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real.txt"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    test::WriteFile(real, "old");
    QVERIFY(QFile::link(real, link));
    QCOMPARE(WriteListingFile(test::NativePath(link), "new", OtherTarget::Refuse), 0);
    // Renaming a finished file onto the link's own name would replace the link and leave real.txt
    // with its old text.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(test::Contents(real), QByteArray("new"));
}

void ListingFileTest::failureLeavesWhatWasThere_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameIsAFolder");
    QTest::addColumn<bool>("diskFull"); // files cannot grow past a few bytes
    QTest::addColumn<int>("error");

    QTest::newRow("folder missing") << "missing/list.txt" << false << false << ENOENT;
    QTest::newRow("name of a folder") << "taken" << true << false << EISDIR;
    // Passing a file size limit gives EFBIG only if SIGXFSZ does not end the process, so the
    // signal must not keep its default action while the limit is set.
    QTest::newRow("write fails part-way") << "list.txt" << false << true << EFBIG;
}

void ListingFileTest::failureLeavesWhatWasThere() {
    QFETCH(QString, name);
    QFETCH(bool, nameIsAFolder);
    QFETCH(bool, diskFull);
    QFETCH(int, error);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // Prepares what the failed write must leave alone: a folder under the name, an old listing, or
    // nothing where the parent folder is missing.
    if (nameIsAFolder)
        QVERIFY(QDir(folder.path()).mkdir(name));
    else if (!name.contains(QLatin1Char('/')))
        test::WriteFile(path, "old listing");
    const QStringList before = Entries(folder.path());

    int got = 0;
    {
        // The limit applies to the whole process, so it is lifted at the end of this block, before
        // Qt Test writes any output. With 16 bytes allowed and 4096 to write, the failure comes
        // after writing has begun.
        std::optional<test::FileSizeLimit> limit;
        if (diskFull)
            limit.emplace(16);
        got = WriteListingFile(test::NativePath(path), std::string(4096, 'x'), OtherTarget::Refuse);
    }
    QCOMPARE(got, error);
    QCOMPARE(Entries(folder.path()), before);
    // Holds for the row with the size limit alone, the one that started with an old listing.
    if (!nameIsAFolder && before.contains(name))
        QCOMPARE(test::Contents(path), QByteArray("old listing"));
}

QTEST_GUILESS_MAIN(ListingFileTest)
#include "ListingFileTest.moc"
