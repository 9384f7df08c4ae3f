// What a write killed on a file system without unnamed files leaves: a temporary of ours,
// registered and named as ours, removed at the next write in that folder; a file that only looks
// like one, or one a living write still holds, is never touched, and the ROM list never shows
// any of them.
#include "common/OwnTemporaries.h"

#include "library/RomFileList.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace cartolux;

class OwnTemporariesTest final : public QObject {
    Q_OBJECT

private slots:
    void namesAreOursAndRecognised_data();
    void namesAreOursAndRecognised();
    void theNextWriteThereRemovesOursAlone();
};

void OwnTemporariesTest::namesAreOursAndRecognised_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("made") << QString::fromStdString(OwnTemporaryName()) << true;
    QTest::newRow("ours") << ".cartolux-Ab12Cd" << true;
    QTest::newRow("longer") << ".cartolux-Ab12Cde" << false;
    QTest::newRow("another sign") << ".cartolux-Ab12C." << false;
    QTest::newRow("not hidden") << "cartolux-Ab12Cd" << false;
    QTest::newRow("the older temporaries") << ".clxAb12Cd" << false;
}

void OwnTemporariesTest::namesAreOursAndRecognised() {
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(IsOwnTemporaryName(name.toStdString()), ours);
}

void OwnTemporariesTest::theNextWriteThereRemovesOursAlone() {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QTemporaryDir folder;
    const std::string path = test::NativePath(folder.path());
    // Left by a killed write: registered, named as ours, held by no one.
    RegisterOwnTemporary(path, ".cartolux-killed");
    test::WriteFile(folder.filePath(".cartolux-killed"), QByteArray(4096, 'x'));
    // The user's, that only looks like ours.
    test::WriteFile(folder.filePath(".cartolux-zzzzzz"), "mine");
    // A write still going, in another program: registered and locked.
    RegisterOwnTemporary(path, ".cartolux-living");
    test::WriteFile(folder.filePath(".cartolux-living"), "being written");
    const int living = ::open(test::PathIn(folder.path(), ".cartolux-living").c_str(), O_RDONLY);
    QCOMPARE(::flock(living, LOCK_EX), 0);
    // Registered but gone already: only its record goes.
    RegisterOwnTemporary(path, ".cartolux-gone00");
    test::WriteFile(folder.filePath("game.sfc"), QByteArray(0x8000, '\0'));

    const RomFileList listed = ReadRomFileList(path, true);
    QCOMPARE(listed.items().size(), std::size_t{1});
    QCOMPARE(listed.items().front().fileName, std::string("game.sfc"));

    SweepOwnTemporaries(path);
    ::close(living);
    QCOMPARE(test::AllEntries(folder.path()),
             (QStringList{".cartolux-living", ".cartolux-zzzzzz", "game.sfc"}));
    QCOMPARE(test::Contents(folder.filePath(".cartolux-zzzzzz")), "mine");
}

QTEST_GUILESS_MAIN(OwnTemporariesTest)
#include "OwnTemporariesTest.moc"
