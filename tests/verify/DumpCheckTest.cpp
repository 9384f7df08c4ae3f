// One read of a dump file: the place of its header, its stored and computed checksums and its
// hashes, over made-up images of every layout and over the real ROMs.
#include "verify/DumpCheck.h"

#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "support/Hashes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace cartolux;
using test::DumpRecipe;
using test::Hash;
using test::SlowCrc32;

namespace {

// One MiB is 8 Mbit, so the rows named 48 Mbit have 6 * kMiB bytes and those named 24 Mbit have 3
// * kMiB.
constexpr std::size_t kMiB = 0x100000;

// Gives the bytes in chunks of three, then fails or ends as told.
class ScriptedSource final : public ChunkSource {
public:
    // The failure is the errno value reported once the bytes have run out; 0 makes the stream end
    // normally.
    ScriptedSource(std::size_t bytes, int failure)
        : left_(bytes)
        , failure_(failure) {}
    // A read of size 0 is the end of the stream, and its error tells a failure from a plain end.
    // Further calls repeat the same answer.
    ChunkRead next(std::span<std::uint8_t> buffer) override {
        if (left_ == 0)
            return {0, failure_};
        // Never more than is left or than the buffer holds: 10 bytes come as 3, 3, 3 and 1. The
        // odd length makes the chunk borders fall where the reader's own borders do not.
        const std::size_t size = std::min<std::size_t>({3, left_, buffer.size()});
        std::fill_n(buffer.begin(), size, std::uint8_t{7});
        left_ -= size;
        return {size, 0};
    }

private:
    std::size_t left_;
    int failure_;
};

} // namespace

class DumpCheckTest final : public QObject {
    Q_OBJECT

private slots:
    void madeUpDumps_data();
    void madeUpDumps();
    void tooShortForAHeader_data();
    void tooShortForAHeader();
    void emptyFile();
    void whatCannotBeRead();
    void aStreamThatFailsOrEndsEarly();
    void realRoms();

private:
    QTemporaryDir folder_;
};

void DumpCheckTest::madeUpDumps_data() {
    QTest::addColumn<DumpRecipe>("recipe");
    // Leaves the remaining recipe fields at their defaults. The rows with interleaving or with the
    // SPC7110 codes need those fields and are built separately.
    const auto row = [](const char* name, ScoredMapping mapping, std::size_t size, bool copier,
                        bool good) {
        QTest::newRow(name) << DumpRecipe{mapping, size, copier, good};
    };
    row("LoROM 1 MiB", ScoredMapping::LoROM, kMiB, false, true);
    // The sizes that are no power of two, like this one and the 2.5, 3, 5 and 6 MiB below, are
    // those where the sum has to count a part of the image more than once.
    row("LoROM 1.5 MiB, copier", ScoredMapping::LoROM, kMiB * 3 / 2, true, true);
    row("LoROM 2.5 MiB, corrupted", ScoredMapping::LoROM, kMiB * 5 / 2, false, false);
    row("LoROM 3 MiB, copier, corrupted", ScoredMapping::LoROM, 3 * kMiB, true, false);
    row("HiROM 2 MiB, copier", ScoredMapping::HiROM, 2 * kMiB, true, true);
    row("HiROM 3 MiB", ScoredMapping::HiROM, 3 * kMiB, false, true);
    row("HiROM 1.5 MiB, corrupted", ScoredMapping::HiROM, kMiB * 3 / 2, false, false);
    row("ExHiROM 5 MiB", ScoredMapping::ExHiROM, 5 * kMiB, false, true);
    row("ExHiROM 6 MiB, copier", ScoredMapping::ExHiROM, 6 * kMiB, true, true);
    row("ExHiROM 6 MiB, corrupted", ScoredMapping::ExHiROM, 6 * kMiB, false, false);
    row("ExLoROM 48 Mbit", ScoredMapping::ExLoROM, 6 * kMiB, false, true);
    row("ExLoROM 64 Mbit, copier", ScoredMapping::ExLoROM, 8 * kMiB, true, true);
    row("ExLoROM 48 Mbit, corrupted", ScoredMapping::ExLoROM, 6 * kMiB, false, false);
    // No whole number of 32 KiB: every byte once.
    row("LoROM 40 KiB", ScoredMapping::LoROM, 40 * 1024, false, true);
    // 100 KiB are three blocks of 32 KiB and 4 KiB left over, so this size too is summed without
    // mirroring.
    row("HiROM 100 KiB, copier", ScoredMapping::HiROM, 100 * 1024, true, true);
    row("LoROM 100 KiB, corrupted", ScoredMapping::LoROM, 100 * 1024, false, false);
    const auto interleaved = [](const char* name, std::size_t size, bool copier, bool good) {
        QTest::newRow(name) << DumpRecipe{ScoredMapping::HiROM, size, copier, good, true};
    };
    interleaved("interleaved HiROM 16 Mbit", 2 * kMiB, false, true);
    interleaved("interleaved HiROM 32 Mbit, copier", 4 * kMiB, true, true);
    // An interleaved image whose size is no power of two: its order has to be undone and its tail
    // mirrored for the sum to come out.
    interleaved("interleaved HiROM 24 Mbit", 3 * kMiB, false, true);
    interleaved("interleaved HiROM 16 Mbit, corrupted", 2 * kMiB, false, false);
    // The SPC7110 board of 24 Mbit: twice the plain sum; of other sizes mirrored as ever.
    QTest::newRow("SPC7110 24 Mbit")
        << DumpRecipe{ScoredMapping::HiROM, 3 * kMiB, false, true, false, 0x3A, 0xF5};
    QTest::newRow("SPC7110 24 Mbit, corrupted")
        << DumpRecipe{ScoredMapping::HiROM, 3 * kMiB, true, false, false, 0x3A, 0xF9};
    QTest::newRow("SPC7110 40 Mbit")
        << DumpRecipe{ScoredMapping::HiROM, 5 * kMiB, false, true, false, 0x3A, 0xF5};
}

// The expected values are worked out by the test helpers from the same bytes that are written to
// the file, so a row holds only the recipe and no checksum or hash.
void DumpCheckTest::madeUpDumps() {
    QFETCH(DumpRecipe, recipe);
    const std::vector<std::uint8_t> bytes = test::DumpImage(recipe);
    const std::size_t copier = recipe.copierHeader ? 512 : 0;
    // A view into bytes, not a copy: the image without the copier header. The vector has to
    // outlive it.
    const auto image = std::span(bytes).subspan(copier);
    const QString path = folder_.filePath(QStringLiteral("dump.sfc"));
    QVERIFY(WriteFileBytes(path.toStdString(), bytes));

    int error = 0;
    const std::optional<DumpCheck> check = CheckDumpFile(path.toStdString(), error);
    QVERIFY2(check, std::strerror(error));
    // The key counts the file as it lies on disk: 1.5 MiB with a copier header are 1572864 + 512 =
    // 1573376 bytes.
    QCOMPARE(check->key.size, bytes.size());
    QCOMPARE(check->copierHeader, recipe.copierHeader);
    QCOMPARE(check->mapping, recipe.mapping);
    QCOMPARE(check->interleaved, recipe.interleaved);
    // Interleaved, the header is stored where the LoROM header would be.
    const ScoredMapping stored = recipe.interleaved ? ScoredMapping::LoROM : recipe.mapping;
    // The offset counts from the start of the file, copier header included. For the interleaved
    // HiROM of 32 Mbit with a copier header it is 0x200 + 0x7FC0 = 0x81C0.
    QCOMPARE(check->headerOffset, copier + ImageHeaderOffset(stored));
    const std::vector<std::uint8_t> seen =
        recipe.interleaved ? test::Deinterleaved(image)
                           : std::vector<std::uint8_t>(image.begin(), image.end());
    // The sum is taken over the bytes in their plain order, so an interleaved image is put back in
    // order first. The second argument selects the SPC7110 way of summing, for type codes from
    // 0xF0 up.
    QCOMPARE(check->digest.computed, test::FieldSum(seen, recipe.typeCode >= 0xF0));
    QCOMPARE(check->checksumOk(), recipe.goodChecksum);
    // This holds for the corrupted rows too: their stored pair agrees with itself, and only the
    // comparison with the computed sum shows that it is wrong. The cast is needed because ^ works
    // on int.
    QCOMPARE(*check->complement, std::uint16_t(*check->checksum ^ 0xFFFF));
    // Unlike the sum, the hashes cover the image as it is stored, interleaved or not, and leave
    // out only the copier header.
    QCOMPARE(check->digest.crc32, SlowCrc32(image));
    QCOMPARE(check->digest.md5, Hash(image, QCryptographicHash::Md5));
    QCOMPARE(check->digest.sha1, Hash(image, QCryptographicHash::Sha1));
    // A headered DAT knows the dump by the whole file's hashes, copier header and all.
    QCOMPARE(check->digest.whole.crc32, SlowCrc32(bytes));
    QCOMPARE(check->digest.whole.md5, Hash(bytes, QCryptographicHash::Md5));
    QCOMPARE(check->digest.whole.sha1, Hash(bytes, QCryptographicHash::Sha1));
}

// Too short to hold a header anywhere: no checksum at all, but the hashes of what is there.
void DumpCheckTest::tooShortForAHeader_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("100 bytes") << 100;
    // 1536 leaves 512 when divided by 1024, just as a dump with a copier header does. The
    // remainder alone must not be taken for one in so short a file.
    QTest::newRow("1536 bytes, no copier header by size") << 1536;
    // The lowest header place runs from 0x7FC0 to 0x7FFF, so a file of 0x7FFF bytes lacks its last
    // byte.
    QTest::newRow("32 KiB less one") << 0x7FFF;
}

void DumpCheckTest::tooShortForAHeader() {
    QFETCH(int, size);
    const std::vector<std::uint8_t> bytes(std::size_t(size), 0x41);
    const QString path = folder_.filePath(QStringLiteral("short.smc"));
    QVERIFY(WriteFileBytes(path.toStdString(), bytes));
    int error = 0;
    const std::optional<DumpCheck> check = CheckDumpFile(path.toStdString(), error);
    // A short file is still a result, with its checksum fields empty. No result at all is kept for
    // files that cannot be read.
    QVERIFY(check);
    QVERIFY(!check->copierHeader);
    QVERIFY(!check->headerOffset && !check->checksum && !check->complement);
    QVERIFY(!check->digest.computed);
    QVERIFY(!check->checksumOk());
    QCOMPARE(check->digest.sha1, Hash(bytes, QCryptographicHash::Sha1));
}

void DumpCheckTest::emptyFile() {
    const QString path = folder_.filePath(QStringLiteral("empty.smc"));
    QVERIFY(WriteFileBytes(path.toStdString(), {}));
    int error = 0;
    const std::optional<DumpCheck> check = CheckDumpFile(path.toStdString(), error);
    QVERIFY(check);
    QCOMPARE(check->digest.crc32, 0u);
    // The hash of no bytes is written out here instead of being taken from the test helpers, so
    // this check does not depend on them.
    QCOMPARE(check->digest.sha1, std::string("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QVERIFY(!check->checksumOk());
}

void DumpCheckTest::whatCannotBeRead() {
    QDir(folder_.path()).mkdir(QStringLiteral("folder.smc"));
    int error = 0;
    QVERIFY(!CheckDumpFile(folder_.filePath(QStringLiteral("folder.smc")).toStdString(), error));
    QCOMPARE(error, EISDIR);
    // The variable still holds EISDIR from the call before, so finding ENOENT shows that each
    // failure sets it anew.
    QVERIFY(!CheckDumpFile(folder_.filePath(QStringLiteral("gone.smc")).toStdString(), error));
    QCOMPARE(error, ENOENT);
}

void DumpCheckTest::aStreamThatFailsOrEndsEarly() {
    int error = 0;
    // All 10 promised bytes arrive before the error. The digest must still fail, which requires
    // reading on until the stream reports its end.
    ScriptedSource failing(10, EIO);
    QVERIFY(!DigestDump(failing, 10, 0, ChecksumScheme{}, error));
    QCOMPARE(error, EIO);
    ScriptedSource shorter(10, 0);
    // Cleared so that the EIO below can only come from this call. The source itself reports no
    // error: ending after 10 of 12 bytes has to be turned into one.
    error = 0;
    QVERIFY(!DigestDump(shorter, 12, 0, ChecksumScheme{}, error));
    QCOMPARE(error, EIO);
    // Two bytes more than announced, as when a file grows while it is read, are refused as well.
    ScriptedSource longer(10, 0);
    QVERIFY(!DigestDump(longer, 8, 0, ChecksumScheme{}, error));
    ScriptedSource exact(10, 0);
    // The first 4 bytes are left out of the sum. That border falls inside the second chunk of
    // three, so a chunk has to be split between the skipped part and the data.
    const std::optional<DumpDigest> digest = DigestDump(exact, 10, 4, ChecksumScheme{}, error);
    QVERIFY(digest);
    // 6 is 4 + 2, and the last 2 bytes count twice to fill up 4: 42 + 14 = 56.
    QCOMPARE(digest->computed, std::uint16_t(6 * 7 + 2 * 7)); // 6 bytes mirrored up to 8
}

void DumpCheckTest::realRoms() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    int good = 0;
    int placeholder = 0;
    int error = 0;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.sfc"), QStringLiteral("*.smc")}, QDir::Files);
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        const std::optional<DumpCheck> check = CheckDumpFile(path.toStdString(), error);
        QVERIFY2(check, qPrintable(name));
        const QByteArray bytes = test::ReadAll(path);
        const auto image = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     std::size_t(bytes.size()))
                               .subspan(check->copierHeader ? 512 : 0);
        QCOMPARE(check->digest.computed, test::ExpandedSum(image));
        QCOMPARE(check->digest.crc32, SlowCrc32(image));
        QVERIFY(!check->interleaved);
        // A ROM whose pair is wrong in some other way raises neither counter; the totals below
        // cover only these two kinds.
        if (check->checksumOk())
            ++good;
        // The homebrew toolchain's placeholder: "SC" and "CC" where the pair belongs.
        else if (check->checksum == 0x5343 && check->complement == 0x4343)
            ++placeholder;
    }
    QCOMPARE(good, 3);
    QCOMPARE(placeholder, 37);

    // Dereferences without a check, so both demo files have to be in the folder.
    const auto check = [&](const char* name) {
        return *CheckDumpFile(QDir(folder).filePath(QLatin1String(name)).toStdString(), error);
    };
    const DumpCheck sfc = check("bsnesdemo_v1.sfc");
    const DumpCheck smc = check("bsnesdemo_v1.smc");
    // The two files hold the same image, one behind a copier header. Equal hashes show that the
    // 512 bytes in front are left out.
    QCOMPARE(sfc.digest.crc32, 0x395d1e8cu);
    QCOMPARE(smc.digest.crc32, 0x395d1e8cu);
    QCOMPARE(smc.digest.sha1, sfc.digest.sha1);
    QVERIFY(smc.copierHeader && !sfc.copierHeader);
}

QTEST_GUILESS_MAIN(DumpCheckTest)
#include "DumpCheckTest.moc"
