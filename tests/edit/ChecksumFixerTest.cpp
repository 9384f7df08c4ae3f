// Fixing the checksum: the four bytes of the pair and no other, only where the header's place
// is certain, and the result is what a verification calls good.
#include "edit/ChecksumFixer.h"

#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "verify/DumpCheck.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace cartolux;
using test::DumpRecipe;

namespace {

// One mebibyte, 1048576 bytes; the sizes below are multiples or fractions of it, so 3 / 2 of it is
// 1572864 bytes.
constexpr std::size_t kMiB = 0x100000;

// Reads the file back from disk on every call, as the same vector type the images are built in, so
// a test can compare the two directly.
std::vector<std::uint8_t> Contents(const std::string& path) {
    const QByteArray bytes = test::ReadAll(QString::fromStdString(path));
    return {bytes.begin(), bytes.end()};
}

// Offsets where the two differ.
std::vector<std::size_t> Changed(const std::vector<std::uint8_t>& a,
                                 const std::vector<std::uint8_t>& b) {
    // Compares up to the shorter length only. A file that was cut or extended would show no
    // difference here, so the caller has to compare the sizes first.
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            changed.push_back(i);
    }
    return changed;
}

} // namespace

// Qt Test pairs a slot ending in _data with the test of the same name and runs that test once per
// row. The tests share one folder and one file name through write(), so each starts by writing its
// own bytes.
class ChecksumFixerTest final : public QObject {
    Q_OBJECT

private slots:
    void fixesThePairAlone_data();
    void fixesThePairAlone();
    void leavesARightPairAlone();
    void refusesAnUncertainPlace_data();
    void refusesAnUncertainPlace();
    void refusesAReadOnlyFile();
    void refusesAnotherFileThanTheOneSeen();

private:
    // Puts the bytes at the one path used by every test. The mode is set back to 0644 first,
    // because refusesAReadOnlyFile leaves the file at 0444 and the next write to it could fail. An
    // empty path comes back if the write fails.
    std::string write(const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder_.filePath(QStringLiteral("rom.smc")).toStdString();
        ::chmod(path.c_str(), 0644);
        if (!WriteFileBytes(path, bytes))
            return {};
        return path;
    }

    // Lives as long as the test object, so one folder serves all rows; it is deleted with its
    // contents when the object goes.
    QTemporaryDir folder_;
};

void ChecksumFixerTest::fixesThePairAlone_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("before");
    const auto row = [](const char* name, const DumpRecipe& recipe) {
        QTest::newRow(name) << test::DumpImage(recipe);
    };
    // The recipe fields are, in order, mapping, image size, copier header and right checksum. The
    // last is false in these rows, since the test first demands a pair that does not verify.
    row("LoROM 1 MiB", {ScoredMapping::LoROM, kMiB, false, false});
    row("LoROM 1.5 MiB, copier", {ScoredMapping::LoROM, kMiB * 3 / 2, true, false});
    row("HiROM 3 MiB", {ScoredMapping::HiROM, 3 * kMiB, false, false});
    row("HiROM 2.5 MiB, copier", {ScoredMapping::HiROM, kMiB * 5 / 2, true, false});
    // The places the list's rules never find, where the bytes leave no doubt.
    row("ExHiROM 5 MiB", {ScoredMapping::ExHiROM, 5 * kMiB, false, false});
    // Mbit here is eight to the MiB: 6 MiB are 48 Mbit, and the 8 MiB of the next row are 64.
    row("ExLoROM 48 Mbit", {ScoredMapping::ExLoROM, 6 * kMiB, false, false});
    row("ExLoROM 64 Mbit, copier", {ScoredMapping::ExLoROM, 8 * kMiB, true, false});
    // The fifth field is the one the interleaved row of the refusals sets to true. It is spelled
    // out here only to reach the two byte values after it.
    row("SPC7110 24 Mbit", {ScoredMapping::HiROM, 3 * kMiB, false, false, false, 0x3A, 0xF5});
    // 40 KiB is 0xA000 bytes: enough for a LoROM header at 0x7FC0, while the HiROM place at 0xFFC0
    // lies past the end.
    row("LoROM 40 KiB", {ScoredMapping::LoROM, 40 * 1024, false, false});
    row("HiROM 100 KiB, copier", {ScoredMapping::HiROM, 100 * 1024, true, false});
    // Decided means decided, whatever byte 299 and the letter at 0xFFC0 say.
    std::vector<std::uint8_t> letters = test::DumpImage({.imageSize = kMiB, .goodChecksum = false});
    // Only the first 21 characters are copied, the length of a header's title field. They fill
    // 0xFFC0 to 0xFFD4 and stop short of the mode byte at 0xFFD5.
    const char words[] = "DATA THAT READS LIKE A TITLE";
    std::copy(words, words + 21, letters.begin() + 0xFFC0);
    QTest::newRow("LoROM, letters at 0xFFC0") << letters;
    std::vector<std::uint8_t> zero299 = test::DumpImage({ScoredMapping::HiROM, kMiB, false, false});
    // A zero at byte 299 is how the locator recognises a copier header, yet this file is exactly 1
    // MiB and has none.
    zero299[299] = 0;
    QTest::newRow("HiROM, byte 299 zero") << zero299;
    std::vector<std::uint8_t> set299 = test::DumpImage({ScoredMapping::LoROM, kMiB, true, false});
    // The opposite case: the file is 512 bytes over 1 MiB, but a byte 299 that is not zero denies
    // the copier header.
    set299[299] = 0x55;
    QTest::newRow("copier header, byte 299 set") << set299;
}

void ChecksumFixerTest::fixesThePairAlone() {
    QFETCH(std::vector<std::uint8_t>, before);
    const std::string path = write(before);
    int error = 0;
    // Checked before the fix for two reasons: it proves the pair is wrong to begin with, and it
    // gives the header offset that the allowed range is built from.
    const std::optional<DumpCheck> bad = CheckDumpFile(path, error);
    QVERIFY(bad && !bad->checksumOk());

    // An outcome that holds nothing means success; otherwise it holds the problem, which is why
    // the message is read only behind a test.
    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY2(!problem, problem ? problem->message.c_str() : "");
    const std::vector<std::uint8_t> after = Contents(path);
    QCOMPARE(after.size(), before.size());
    // The complement and the checksum take two bytes each. The offset counts from the start of the
    // file, copier header included, just as the offsets from Changed do.
    const std::size_t pair = *bad->headerOffset + kComplementOffset;
    for (const std::size_t offset : Changed(before, after))
        QVERIFY2(offset >= pair && offset < pair + 4, qPrintable(QString::number(offset, 16)));

    const std::optional<DumpCheck> fixed = CheckDumpFile(path, error);
    QVERIFY(fixed && fixed->checksumOk());
    // A pair that now verifies must not make the check settle on another header place than before.
    QCOMPARE(fixed->headerOffset, bad->headerOffset);
}

void ChecksumFixerTest::leavesARightPairAlone() {
    const std::vector<std::uint8_t> good = test::DumpImage({.imageSize = 3 * kMiB / 2});
    const std::string path = write(good);
    // A pair that is already right counts as success, not as a refusal, and no byte of the file
    // may differ afterwards.
    QVERIFY(!FixChecksum(path));
    QCOMPARE(Contents(path), good);
}

void ChecksumFixerTest::refusesAnUncertainPlace_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("interleaved HiROM")
        << test::DumpImage({ScoredMapping::HiROM, 2 * kMiB, false, false, true})
        << "interleaved HiROM image";
    std::vector<std::uint8_t> blank(0x20000, 0);
    // Anything but zero here keeps byte 299 from hinting at a copier header, so the missing header
    // is what the refusal has to name.
    blank[299] = 0x43;
    QTest::newRow("nothing looks like a header") << blank << "no place in it looks like a header";
    // 512 bytes more than whole kilobytes, but at the end: behind a copier header by size,
    // nothing looks like a header.
    std::vector<std::uint8_t> copierBySize = test::DumpImage({.goodChecksum = false});
    // The size now leaves 512 when divided by 1024, so a copier header is assumed in front. The
    // LoROM header would then be at 0x81C0, but it still lies at 0x7FC0.
    copierBySize.resize(copierBySize.size() + 512, 0x43);
    QTest::newRow("copier header by size alone")
        << copierBySize << "where its header lies is undecided";
    std::vector<std::uint8_t> twins =
        test::DumpImage({.imageSize = 0x20000, .goodChecksum = false});
    // Copies the 64 bytes from 0x7FC0 to 0x7FFF, header and vectors together, to the HiROM place
    // at 0xFFC0.
    std::copy_n(twins.begin() + 0x7FC0, 0x40, twins.begin() + 0xFFC0);
    // The mode byte of the copy has to name HiROM, or the copy would contradict its own place and
    // the LoROM one would win.
    twins[0xFFC0 + 0x15] = 0x21;
    twins[0x8000] = 0x78; // the HiROM reset routine, as the LoROM one
    QTest::newRow("both places alike") << twins << "its LoROM and HiROM places look alike";
    // 0x7FD0 bytes end 16 bytes into a header at 0x7FC0.
    QTest::newRow("too short") << std::vector<std::uint8_t>(0x7FD0, 0x43) << "too short";
}

void ChecksumFixerTest::refusesAnUncertainPlace() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, reason);
    const std::string path = write(bytes);
    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY(problem);
    // The kind is checked as well as the text, so that a failed read or write cannot pass for a
    // refusal.
    QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
    QVERIFY2(QString::fromStdString(problem->message).contains(reason), problem->message.c_str());
    QVERIFY(QString::fromStdString(problem->message).contains(QString::fromStdString(path)));
    QCOMPARE(Contents(path), bytes);
}

void ChecksumFixerTest::refusesAReadOnlyFile() {
    const std::vector<std::uint8_t> bytes = test::DumpImage({.goodChecksum = false});
    const std::string path = write(bytes);
    // Checked, because with a chmod that failed the file would still be writable and the test
    // would prove nothing.
    QCOMPARE(::chmod(path.c_str(), 0444), 0);
    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY(problem);
    QCOMPARE(problem->message, "File '" + path + "' is Read-only");
    QCOMPARE(Contents(path), bytes);
}

void ChecksumFixerTest::refusesAnotherFileThanTheOneSeen() {
    const std::vector<std::uint8_t> bytes = test::DumpImage({.goodChecksum = false});
    const std::string path = write(bytes);
    int error = 0;
    std::optional<FileIdentity> seen = IdentityOfPath(path, error);
    QVERIFY(seen);
    // Stands for a file swapped after it was looked at: same path, but an inode number that no
    // longer matches the one on disk.
    ++seen->inode;
    const ChangeOutcome problem = FixChecksum(path, seen);
    QVERIFY(problem);
    QVERIFY(QString::fromStdString(problem->message).contains(QLatin1String("was replaced")));
    QCOMPARE(Contents(path), bytes);
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ChecksumFixerTest)
#include "ChecksumFixerTest.moc"
