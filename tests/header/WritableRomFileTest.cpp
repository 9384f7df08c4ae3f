// Opening a ROM for writing refuses a file that is no longer the one that was read.
#include "header/WritableRomFile.h"

#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>

using namespace cartolux;

namespace {

using Change = std::function<void(const QString& folder)>;

// QFile::rename does not overwrite, so the name in `to` must be free beforehand. A failed QVERIFY
// marks the test as failed but returns only from this helper, so the calling lambda still runs on.
void Rename(const QString& folder, const char* from, const char* to) {
    QVERIFY(QFile::rename(QDir(folder).filePath(from), QDir(folder).filePath(to)));
}

} // namespace

// Makes the function type known to Qt's meta-type system so that it can be a test data column. The
// macro specializes a Qt template, so it has to stay outside the namespaces.
Q_DECLARE_METATYPE(Change)

class WritableRomFileTest final : public QObject {
    Q_OBJECT

private slots:
    void changedBehindOurBack_data();
    void changedBehindOurBack();
    void unchangedFileOpens();
    void missingFileHasNoIdentity();
};

void WritableRomFileTest::changedBehindOurBack_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("reason");
    const QString replaced = "it was replaced, moved or changed in size since it was read";

    // The path still opens, but following it now leads to the 2048 bytes of other.sfc instead of
    // the 1024 that were read.
    QTest::newRow("moved away, a link to another file in its place")
        << Change([](const QString& folder) {
               Rename(folder, "game.sfc", "moved.sfc");
               QVERIFY(QFile::link("other.sfc", QDir(folder).filePath("game.sfc")));
           })
        << replaced;
    QTest::newRow("another file renamed over it") << Change([](const QString& folder) {
        // Frees the name first, since the rename would fail while game.sfc exists.
        QFile::remove(QDir(folder).filePath("game.sfc"));
        Rename(folder, "other.sfc", "game.sfc");
    }) << replaced;
    // Still the same file under the same name: only its length gives it away, 1024 + 4 = 1028
    // bytes.
    QTest::newRow("grown") << Change([](const QString& folder) {
        QFile file(QDir(folder).filePath("game.sfc"));
        QVERIFY(file.open(QIODevice::Append));
        file.write("more");
    }) << replaced;
}

void WritableRomFileTest::changedBehindOurBack() {
    QFETCH(Change, change);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    test::WriteBytes(folder.path(), "game.sfc", std::vector<std::uint8_t>(1024, 0x11));
    test::WriteBytes(folder.path(), "other.sfc", std::vector<std::uint8_t>(2048, 0x22));
    const std::string path = QDir(folder.path()).filePath("game.sfc").toStdString();
    int error = 0;
    // Has to be taken before the change, as it stands for the file that was read.
    const std::optional<FileIdentity> seen = IdentityOfPath(path, error);
    QVERIFY(seen);

    change(folder.path());
    // Read after the change, so the last comparison shows that the refused open and write left the
    // replacement's own bytes alone.
    const QByteArray before = test::ReadAll(QString::fromStdString(path));
    WritableRomFile rom(path, seen);
    QCOMPARE(QString::fromStdString(rom.replaced().value_or("")), reason);
    QCOMPARE(rom.error(), ESTALE);
    const std::uint8_t byte = 0xEE;
    // After a refusal both the write and the close must report failure, so a caller checking
    // either one learns that nothing was stored.
    QVERIFY(!rom.write(0, {&byte, 1}));
    QVERIFY(!rom.close());
    QCOMPARE(test::ReadAll(QString::fromStdString(path)), before);
}

// A path that is itself a link to the ROM leads to the same file when it is read and written.
void WritableRomFileTest::unchangedFileOpens() {
    QTemporaryDir folder;
    test::WriteBytes(folder.path(), "game.sfc", std::vector<std::uint8_t>(1024, 0x11));
    const QString link = QDir(folder.path()).filePath("link.sfc");
    QVERIFY(QFile::link("game.sfc", link));
    int error = 0;
    const std::optional<FileIdentity> seen = IdentityOfPath(link.toStdString(), error);
    QVERIFY(seen);
    // The length is that of the ROM behind the link, not of the link itself, whose content is just
    // the 8 characters "game.sfc".
    QCOMPARE(seen->length, std::uint64_t{1024});

    WritableRomFile rom(link.toStdString(), seen);
    QVERIFY(!rom.replaced());
    QCOMPARE(rom.identity(), *seen);
    const std::uint8_t byte = 0xEE;
    QVERIFY(rom.write(0, {&byte, 1}));
    QVERIFY(rom.close());
    // Read through the real name, which shows that the write went through the link and did not put
    // a new file in its place.
    QCOMPARE(test::ReadAll(QDir(folder.path()).filePath("game.sfc")).at(0), '\xEE');
}

void WritableRomFileTest::missingFileHasNoIdentity() {
    QTemporaryDir folder;
    int error = 0;
    QVERIFY(!IdentityOfPath(QDir(folder.path()).filePath("gone.sfc").toStdString(), error));
    // `error` started at 0, so the reason comes from the call itself.
    QCOMPARE(error, ENOENT);
}

QTEST_GUILESS_MAIN(WritableRomFileTest)
#include "WritableRomFileTest.moc"
