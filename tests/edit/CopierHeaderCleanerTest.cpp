// Cleaning the copier header: the fixed 512-byte block and nothing else, and refusals that
// leave the file as it was.
#include "edit/CopierHeaderCleaner.h"

#include "edit/ChangedFile.h"
#include "header/CartHeader.h"
#include "header/RomFile.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomOnDisk.h"
#include "support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Opens the file anew on each call, so the layout is that of the bytes on disk at that moment and
// can be compared before and after a change.
HeaderLayout LayoutOf(const std::string& path) {
    RomFile rom(path);
    return LocateHeader(rom);
}

// The length of 4 has to be given: the second byte is zero, and without a length the array would
// end after the first. With the 508 zeros the block comes to 512 bytes.
QByteArray CleanBlock() {
    return QByteArray("\x08\x00\xFC\x01", 4) + QByteArray(508, '\0');
}

} // namespace

// Lets the vector serve as a column type in the test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

class CopierHeaderCleanerTest final : public QObject {
    Q_OBJECT

private slots:
    void blockIsEightThen508();
    void cleansOnlyTheFirst512Bytes_data();
    void cleansOnlyTheFirst512Bytes();
    void cleaningTwiceGivesTheSameFile();
    void refusals_data();
    void refusals();
    void readOnlyFileIsRefused();
    void realRoms_data();
    void realRoms();
};

void CopierHeaderCleanerTest::blockIsEightThen508() {
    const auto block = CleanCopierBlock();
    // The expected block is spelled out by hand in CleanBlock, so the later tests that compare
    // files with it do not lean on the code they test.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(block.data()), 512), CleanBlock());
}

void CopierHeaderCleanerTest::cleansOnlyTheFirst512Bytes_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::newRow("LoROM") << RomRecipe{.copierHeader = true};
    QTest::newRow("HiROM") << RomRecipe{.copierHeader = true, .mapping = Mapping::HiROM};
}

void CopierHeaderCleanerTest::cleansOnlyTheFirst512Bytes() {
    QFETCH(RomRecipe, recipe);
    test::RomOnDisk rom(test::NoisyRomImage(recipe));
    // Taken before anything is cleaned, to be compared with the layout found afterwards.
    const HeaderLayout layout = LayoutOf(rom.bytesPath());
    // Asked once every check has passed; no means nothing is written.
    const ChangeOutcome declined = CleanCopierHeader(rom.bytesPath(), std::nullopt,
                                                     [](const PlannedChange&) { return false; });
    QCOMPARE(declined->kind, ChangeProblem::Kind::Declined);
    QCOMPARE(rom.now(), rom.before);
    // Without a confirmation to ask, the change goes straight ahead.
    QVERIFY(!CleanCopierHeader(rom.bytesPath()));
    // Comparing the whole file also pins its length: the block is replaced in place, not inserted
    // or removed.
    QCOMPARE(rom.now(), CleanBlock() + rom.before.mid(512));
    // Byte 299 is still zero, so the header is found where it was.
    QCOMPARE(LayoutOf(rom.bytesPath()), layout);
}

void CopierHeaderCleanerTest::cleaningTwiceGivesTheSameFile() {
    test::RomOnDisk rom(test::NoisyRomImage({.copierHeader = true}));
    QVERIFY(!CleanCopierHeader(rom.bytesPath()));
    const QByteArray once = rom.now();
    // The cleaned file still has its 512 extra bytes and a zero at byte 299, so the second run
    // accepts it again and succeeds rather than refusing.
    QVERIFY(!CleanCopierHeader(rom.bytesPath()));
    QCOMPARE(rom.now(), once);
}

void CopierHeaderCleanerTest::refusals_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("image");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no copier header") << test::NoisyRomImage({}) << "it has no copier header";
    // The locator would take the first 512 bytes of ROM data for a copier header.
    std::vector<std::uint8_t> zero299 = test::NoisyRomImage({});
    // Size and byte 299 now disagree: the file is a whole number of kilobytes, but the zero claims
    // a copier header. Cleaning on the word of byte 299 would overwrite ROM data.
    zero299[299] = 0;
    QTest::newRow("byte 299 zero, no copier header")
        << zero299 << "its size says it has no copier header, but byte 299 says it has one";
    // 64 KiB are needed for the letter to fit: 0x101C0 is 0xFFC0 plus the 512 bytes of the copier
    // header, and the file ends at 0x10200.
    std::vector<std::uint8_t> letter =
        test::NoisyRomImage({.copierHeader = true, .imageSize = 0x10000});
    letter[0x101C0] = 'Z';
    QTest::newRow("copier header, letter at 0x101C0")
        << letter << "its bytes look like a LoROM header, but the letter at 0x101C0 says HiROM";
    // Byte 299 reads 0 in both, which alone would count as a copier header.
    QTest::newRow("300 bytes") << std::vector<std::uint8_t>(300)
                               << "it is shorter than the 512 bytes of a copier header";
    // The other end of the range from the row above, where 300 bytes are just enough for byte 299
    // to exist.
    QTest::newRow("empty file") << std::vector<std::uint8_t>()
                                << "it is shorter than the 512 bytes of a copier header";
}

void CopierHeaderCleanerTest::refusals() {
    QFETCH(std::vector<std::uint8_t>, image);
    QFETCH(QString, reason);
    test::RomOnDisk rom(image);
    // Refused before any question is asked.
    const ChangeConfirmation never = [](const PlannedChange&) {
        // qFail records the failure but does not leave the lambda, so it still has to answer; with
        // no as the answer, nothing is approved.
        QTest::qFail("asked", __FILE__, __LINE__);
        return false;
    };
    // Both calls are made before the loop body first runs, one with a question to ask and one
    // without. The comparison of the bytes after the loop therefore covers both.
    for (const ChangeOutcome& problem : {CleanCopierHeader(rom.bytesPath(), std::nullopt, never),
                                         CleanCopierHeader(rom.bytesPath())}) {
        QVERIFY(problem);
        QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
        // The whole message is compared, path and reason included, so any change to the wording
        // has to be made here too.
        QCOMPARE(QString::fromStdString(problem->message),
                 QStringLiteral("File '%1' was not changed: %2").arg(rom.path, reason));
    }
    QCOMPARE(rom.now(), rom.before);
}

void CopierHeaderCleanerTest::readOnlyFileIsRefused() {
    test::RomOnDisk rom(test::NoisyRomImage({.copierHeader = true}));
    // Taking the write permission away is the only thing that sets this file apart from one that
    // is cleaned.
    QCOMPARE(::chmod(rom.bytesPath().c_str(), 0444), 0);
    // Refused before any question is asked.
    const ChangeConfirmation never = [](const PlannedChange&) {
        QTest::qFail("asked", __FILE__, __LINE__);
        return false;
    };
    for (const ChangeOutcome& problem : {CleanCopierHeader(rom.bytesPath(), std::nullopt, never),
                                         CleanCopierHeader(rom.bytesPath())}) {
        QVERIFY(problem);
        // This message stands alone, without the "was not changed" opening of the other refusals.
        QCOMPARE(QString::fromStdString(problem->message),
                 QStringLiteral("File '%1' is Read-only").arg(rom.path));
    }
    QCOMPARE(rom.now(), rom.before);
}

void CopierHeaderCleanerTest::realRoms_data() {
    test::AddRealRomRows();
}

// Every real ROM, copied: only a file whose copier header is certain loses its first 512 bytes.
void CopierHeaderCleanerTest::realRoms() {
    CARTOLUX_REQUIRE_REAL_ROMS(realFolder);
    QFETCH(QString, name);
    test::Sandbox sandbox;
    // The cleaner works in place, so it is given a copy in the sandbox and not the ROM itself.
    const QString copy = test::WritableCopyOfRealRom(name, sandbox.folder(QStringLiteral("roms")));
    QVERIFY(!copy.isEmpty());
    const std::string path = test::NativePath(copy);
    const QByteArray before = test::ReadAll(copy);

    const ChangeOutcome problem = CleanCopierHeader(path);
    // The size decides which result is expected. A 1 MiB image with a copier header has 1049088
    // bytes, which leaves 512; a plain one leaves 0 and must be refused.
    if (before.size() % 1024 == 512) {
        QVERIFY2(!problem, problem ? problem->message.c_str() : "");
        QCOMPARE(test::ReadAll(copy), CleanBlock() + before.mid(512));
        return;
    }
    QVERIFY(problem);
    // Cuts off the fixed opening with the path in it, leaving only the reason to compare.
    const QString reason = QString::fromStdString(problem->message)
                               .mid(QStringLiteral("File '%1' was not changed: ").arg(copy).size());
    // Reasons about contradicting signs begin with "its size" or "its bytes", while the plain one
    // begins with "it has". The space after "its" is what tells them apart.
    if (test::UncertainRealRoms().contains(name))
        QVERIFY2(reason.startsWith(QStringLiteral("its ")), qPrintable(reason));
    else
        QCOMPARE(reason, QStringLiteral("it has no copier header"));
    QCOMPARE(test::ReadAll(copy), before);
}

QTEST_GUILESS_MAIN(CopierHeaderCleanerTest)
#include "CopierHeaderCleanerTest.moc"
