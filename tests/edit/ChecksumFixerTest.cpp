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

constexpr std::size_t kMiB = 0x100000;

std::vector<std::uint8_t> Contents(const std::string& path) {
    const QByteArray bytes = test::ReadAll(QString::fromStdString(path));
    return {bytes.begin(), bytes.end()};
}

// Offsets where the two differ.
std::vector<std::size_t> Changed(const std::vector<std::uint8_t>& a,
                                 const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] != b[i])
            changed.push_back(i);
    }
    return changed;
}

} // namespace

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
    std::string write(const std::vector<std::uint8_t>& bytes) {
        const std::string path = folder_.filePath(QStringLiteral("rom.smc")).toStdString();
        ::chmod(path.c_str(), 0644);
        if (!WriteFileBytes(path, bytes))
            return {};
        return path;
    }

    QTemporaryDir folder_;
};

void ChecksumFixerTest::fixesThePairAlone_data() {
    QTest::addColumn<DumpRecipe>("recipe");
    QTest::newRow("LoROM 1 MiB") << DumpRecipe{ScoredMapping::LoROM, kMiB, false, false};
    QTest::newRow("LoROM 1.5 MiB, copier")
        << DumpRecipe{ScoredMapping::LoROM, kMiB * 3 / 2, true, false};
    QTest::newRow("HiROM 3 MiB") << DumpRecipe{ScoredMapping::HiROM, 3 * kMiB, false, false};
    QTest::newRow("HiROM 2.5 MiB, copier")
        << DumpRecipe{ScoredMapping::HiROM, kMiB * 5 / 2, true, false};
}

void ChecksumFixerTest::fixesThePairAlone() {
    QFETCH(DumpRecipe, recipe);
    const std::vector<std::uint8_t> before = test::DumpImage(recipe);
    const std::string path = write(before);
    int error = 0;
    const std::optional<DumpCheck> bad = CheckDumpFile(path, error);
    QVERIFY(bad && !bad->checksumOk());

    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY2(!problem, problem ? problem->message.c_str() : "");
    const std::vector<std::uint8_t> after = Contents(path);
    QCOMPARE(after.size(), before.size());
    const std::size_t pair = bad->headerOffset + kComplementOffset;
    for (const std::size_t offset : Changed(before, after))
        QVERIFY2(offset >= pair && offset < pair + 4, qPrintable(QString::number(offset, 16)));

    const std::optional<DumpCheck> fixed = CheckDumpFile(path, error);
    QVERIFY(fixed && fixed->checksumOk());
    const std::size_t copier = recipe.copierHeader ? 512 : 0;
    QCOMPARE(fixed->checksum, test::ExpandedSum(std::span(after).subspan(copier)));
}

void ChecksumFixerTest::leavesARightPairAlone() {
    const std::vector<std::uint8_t> good = test::DumpImage({.imageSize = 3 * kMiB / 2});
    const std::string path = write(good);
    QVERIFY(!FixChecksum(path));
    QCOMPARE(Contents(path), good);
}

void ChecksumFixerTest::refusesAnUncertainPlace_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("reason");
    // The locator knows no ExHiROM place, so it would write elsewhere.
    QTest::newRow("ExHiROM") << test::DumpImage({ScoredMapping::ExHiROM, 5 * kMiB, false, false})
                             << "look like an ExHiROM header";
    std::vector<std::uint8_t> blank(0x20000, 0);
    blank[299] = 0x43;
    QTest::newRow("nothing looks like a header") << blank << "no place in it looks like a header";
    // 512 more than a whole kilobyte, but byte 299 is not zero.
    std::vector<std::uint8_t> copierBySize = test::DumpImage({.goodChecksum = false});
    copierBySize.resize(copierBySize.size() + 512, 0x43);
    QTest::newRow("copier header by size alone") << copierBySize << "says it has a copier header";
    QTest::newRow("too short") << std::vector<std::uint8_t>(0x7FD0, 0x43) << "too short";
}

void ChecksumFixerTest::refusesAnUncertainPlace() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, reason);
    const std::string path = write(bytes);
    const ChangeOutcome problem = FixChecksum(path);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
    QVERIFY2(QString::fromStdString(problem->message).contains(reason), problem->message.c_str());
    QVERIFY(QString::fromStdString(problem->message).contains(QString::fromStdString(path)));
    QCOMPARE(Contents(path), bytes);
}

void ChecksumFixerTest::refusesAReadOnlyFile() {
    const std::vector<std::uint8_t> bytes = test::DumpImage({.goodChecksum = false});
    const std::string path = write(bytes);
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
    ++seen->inode;
    const ChangeOutcome problem = FixChecksum(path, seen);
    QVERIFY(problem);
    QVERIFY(QString::fromStdString(problem->message).contains(QLatin1String("was replaced")));
    QCOMPARE(Contents(path), bytes);
}

QTEST_GUILESS_MAIN(ChecksumFixerTest)
#include "ChecksumFixerTest.moc"
