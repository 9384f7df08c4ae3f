// The scored reading: copier header by size, the header place by what its bytes look like.
#include "header/ScoredHeader.h"

#include "header/RomFile.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>

using namespace cartolux;

// Feeds ROM images to ReadScoredHeader and checks which mapping it settles on, at which header
// offset, and when it leaves the question open. The `_data` slots build the rows; the bodies send
// made-up bytes through Read, which puts them in a SpanByteSource, while files on disk go in as a
// RomFile. The copier header is judged by size, so CopierOffsetBySize is tested without image
// bytes. The metatype declared here lets ScoredMapping be a column type.
Q_DECLARE_METATYPE(cartolux::ScoredMapping)

namespace {

// A size of 0 leaves the length to BuildRomImage. aPlaceThatDoesNotFitIsNoCandidate counts on the
// LoROM length chosen that way ending before a header at 0xFFC0 would.
std::vector<std::uint8_t> Image(Mapping mapping, bool copierHeader, std::size_t imageSize = 0) {
    return BuildRomImage(
        {.copierHeader = copierHeader, .mapping = mapping, .imageSize = imageSize});
}

// The source ends with this call, yet the tests go on to use the reading, so a reading must not
// refer back to its source.
ScoredReading Read(const std::vector<std::uint8_t>& bytes) {
    SpanByteSource source(bytes);
    return ReadScoredHeader(source, bytes.size());
}

} // namespace

// QtTest finds the tests through the private slots, so a new one has to be declared there. A
// `_data` slot fills the table for its namesake, which then runs once per row.
class ScoredHeaderTest final : public QObject {
    Q_OBJECT

private slots:
    void copierHeaderBySize_data();
    void copierHeaderBySize();
    void madeUpImages_data();
    void madeUpImages();
    void interleavedHiRom_data();
    void interleavedHiRom();
    void undecided_data();
    void undecided();
    void nothingToDecide();
    void aPlaceThatDoesNotFitIsNoCandidate();
    void realRoms_data();
    void realRoms();
};

void ScoredHeaderTest::copierHeaderBySize_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<int>("copierOffset");
    QTest::newRow("0") << quint64(0) << 0;
    // Too short for any image behind a copier header.
    QTest::newRow("512") << quint64(512) << 0;
    // 1536 is 1024 + 512, so the remainder would fit a copier header, but the 1024 bytes behind it
    // are less than a 32 KiB image. 31.5 KiB fails the same way; 0x8200 - 0x200 = 0x8000 is just
    // enough.
    QTest::newRow("1536") << quint64(1536) << 0;
    QTest::newRow("31.5 KiB") << quint64(0x7E00) << 0;
    QTest::newRow("32 KiB") << quint64(0x8000) << 0;
    QTest::newRow("32 KiB + 512") << quint64(0x8200) << 512;
    QTest::newRow("32 KiB + 1") << quint64(0x8001) << 0;
    QTest::newRow("1.5 MiB + 512") << quint64(0x180200) << 512;
}

void ScoredHeaderTest::copierHeaderBySize() {
    QFETCH(quint64, size);
    QFETCH(int, copierOffset);
    QCOMPARE(CopierOffsetBySize(size), copierOffset);
}

void ScoredHeaderTest::madeUpImages_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<ScoredMapping>("mapping");
    QTest::addColumn<quint64>("headerOffset");
    QTest::newRow("LoROM") << Image(Mapping::LoROM, false) << ScoredMapping::LoROM
                           << quint64(0x7FC0);
    // Offsets count from the start of the file, copier header included: 0x7FC0 + 0x200 = 0x81C0,
    // and for HiROM 0xFFC0 + 0x200 = 0x101C0.
    QTest::newRow("LoROM, copier")
        << Image(Mapping::LoROM, true) << ScoredMapping::LoROM << quint64(0x81C0);
    QTest::newRow("HiROM") << Image(Mapping::HiROM, false) << ScoredMapping::HiROM
                           << quint64(0xFFC0);
    QTest::newRow("HiROM, copier")
        << Image(Mapping::HiROM, true) << ScoredMapping::HiROM << quint64(0x101C0);
    // Byte 299 of a headerless image is 0 here, which the locator's rule would take for a
    // copier header; the size says otherwise.
    std::vector<std::uint8_t> zero299 = Image(Mapping::HiROM, false);
    zero299[299] = 0;
    QTest::newRow("HiROM, byte 299 zero") << zero299 << ScoredMapping::HiROM << quint64(0xFFC0);

    // An ExHiROM header 4 MiB in, map byte 0x35 (FastROM), a checksum pair and a reset vector.
    std::vector<std::uint8_t> exHiRom(0x600000, 0);
    const char title[] = "EXHIROM TEST";
    std::copy(title, title + 12, exHiRom.begin() + 0x40FFC0);
    exHiRom[0x40FFC0 + 0x15] = 0x35;
    // Stored low byte first: the complement 0x1234 at 0x1C and the checksum 0xEDCB at 0x1E. They
    // add up to 0xFFFF, which is what makes them a pair.
    exHiRom[0x40FFC0 + 0x1C] = 0x34;
    exHiRom[0x40FFC0 + 0x1D] = 0x12;
    exHiRom[0x40FFC0 + 0x1E] = 0xCB;
    exHiRom[0x40FFC0 + 0x1F] = 0xED;
    QTest::newRow("ExHiROM") << exHiRom << ScoredMapping::ExHiROM << quint64(0x40FFC0);

    using test::DumpImage;
    constexpr std::size_t kMiB = 0x100000;
    QTest::newRow("ExLoROM 48 Mbit") << DumpImage({ScoredMapping::ExLoROM, 6 * kMiB})
                                     << ScoredMapping::ExLoROM << quint64(0x407FC0);
    QTest::newRow("ExLoROM 64 Mbit, copier") << DumpImage({ScoredMapping::ExLoROM, 8 * kMiB, true})
                                             << ScoredMapping::ExLoROM << quint64(0x4081C0);
    QTest::newRow("SPC7110 24 Mbit")
        << DumpImage({ScoredMapping::HiROM, 3 * kMiB, false, true, false, 0x3A, 0xF5})
        << ScoredMapping::HiROM << quint64(0xFFC0);
    QTest::newRow("LoROM 40 KiB") << DumpImage({.imageSize = 40 * 1024}) << ScoredMapping::LoROM
                                  << quint64(0x7FC0);
    QTest::newRow("HiROM 100 KiB")
        << DumpImage({ScoredMapping::HiROM, 100 * 1024}) << ScoredMapping::HiROM << quint64(0xFFC0);
    std::vector<std::uint8_t> letters = DumpImage({.imageSize = 2 * kMiB});
    const char words[] = "DATA THAT READS LIKE A TITLE";
    // 21 bytes are a full title field, here "DATA THAT READS LIKE ". Readable text at the HiROM
    // place must not outweigh the real header at 0x7FC0.
    std::copy(words, words + 21, letters.begin() + 0xFFC0);
    QTest::newRow("LoROM, letters at 0xFFC0") << letters << ScoredMapping::LoROM << quint64(0x7FC0);
}

void ScoredHeaderTest::madeUpImages() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(ScoredMapping, mapping);
    QFETCH(quint64, headerOffset);
    const ScoredReading reading = Read(bytes);
    QVERIFY(reading.decided);
    QCOMPARE(reading.mapping, mapping);
    QCOMPARE(reading.headerOffset(), headerOffset);
    QVERIFY(reading.placeScoresBest(mapping));
}

void ScoredHeaderTest::interleavedHiRom_data() {
    QTest::addColumn<test::DumpRecipe>("recipe");
    constexpr std::size_t kMiB = 0x100000;
    QTest::newRow("16 Mbit") << test::DumpRecipe{ScoredMapping::HiROM, 2 * kMiB, false, true, true};
    QTest::newRow("32 Mbit, copier")
        << test::DumpRecipe{ScoredMapping::HiROM, 4 * kMiB, true, false, true};
}

// Stored interleaved, the HiROM header lies at 0x7FC0, where the map byte says it is no LoROM
// header: read back in order, it is a HiROM one.
void ScoredHeaderTest::interleavedHiRom() {
    QFETCH(test::DumpRecipe, recipe);
    const std::vector<std::uint8_t> bytes = test::DumpImage(recipe);
    const ScoredReading reading = Read(bytes);
    QVERIFY(reading.decided);
    QVERIFY(reading.interleaved);
    QCOMPARE(reading.mapping, ScoredMapping::HiROM);
    // The mapping is HiROM while the offset is the LoROM one, because the offset tells where the
    // header is stored in the file. The 32 Mbit row adds 0x200 for its copier header.
    QCOMPARE(reading.headerOffset(), quint64(recipe.copierHeader ? 0x81C0 : 0x7FC0));
    QCOMPARE(QString::fromStdString(ScoredPlaceName(reading)), QStringLiteral("interleaved HiROM"));
    // The same image in the console's order is a plain HiROM one.
    test::DumpRecipe inOrder = recipe;
    inOrder.interleaved = false;
    const ScoredReading plain = Read(test::DumpImage(inOrder));
    QVERIFY(plain.decided && !plain.interleaved);
    QCOMPARE(plain.mapping, ScoredMapping::HiROM);
}

void ScoredHeaderTest::undecided_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("zeros") << std::vector<std::uint8_t>(0x20000, 0)
                           << "no place in it looks like a header";
    // Random bytes often point the reset vector into the ROM; that alone decides nothing.
    std::vector<std::uint8_t> vectorOnly(0x20000, 0);
    // The reset vector of a header at 0xFFC0 lies at 0xFFC0 + 0x3C = 0xFFFC. Its bytes 00 80 read
    // low byte first as 0x8000, and the byte stored there is made non-zero so that the vector
    // leads to something.
    vectorOnly[0xFFFC] = 0x00;
    vectorOnly[0xFFFD] = 0x80;
    vectorOnly[0x8000] = 0x78;
    QTest::newRow("a reset vector alone") << vectorOnly << "no place in it looks like a header";
    // The fault seen: an ExLoROM-sized image of noise where only the vectors point somewhere.
    std::vector<std::uint8_t> noise = test::DumpImage({ScoredMapping::ExLoROM, 0x600000});
    // Clears the 64 header bytes at the ExLoROM place, then the map bytes at 0x7FC0 + 0x15 and
    // 0xFFC0 + 0x15, so that no map byte at these three places speaks for a mapping by chance.
    std::fill_n(noise.begin() + 0x407FC0, 0x40, std::uint8_t{0});
    noise[0x7FD5] = 0x00;
    noise[0xFFD5] = 0x00;
    QTest::newRow("noise of 48 Mbit") << noise << "no place in it looks like a header";
    std::vector<std::uint8_t> twins = BuildRomImage({.imageSize = 0x20000});
    std::copy_n(twins.begin() + 0x7FC0, 0x40, twins.begin() + 0xFFC0);
    // The copy brought the LoROM map byte along. 0x21 is the HiROM one, so both places now hold a
    // map byte that fits them and neither has the edge.
    twins[0xFFC0 + 0x15] = 0x21;
    QTest::newRow("both places alike") << twins << "its LoROM and HiROM places look alike";
    // A header at 0x7FC0 ends at 0x8000, so a file below 32 KiB is too short whatever its bytes
    // are: letters here, zeros in the next row.
    QTest::newRow("100 bytes") << std::vector<std::uint8_t>(100, 0x41)
                               << "it is too short to hold a header";
    QTest::newRow("1536 bytes") << std::vector<std::uint8_t>(1536, 0)
                                << "it is too short to hold a header";
    QTest::newRow("empty") << std::vector<std::uint8_t>() << "it is too short to hold a header";
}

void ScoredHeaderTest::undecided() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, reason);
    const ScoredReading reading = Read(bytes);
    QVERIFY(!reading.decided);
    QCOMPARE(QString::fromStdString(reading.undecidedReason()), reason);
    // An open question still leaves a mapping in the reading, LoROM without interleaving, so a
    // caller has to look at `decided` before it uses the mapping.
    QCOMPARE(reading.mapping, ScoredMapping::LoROM);
    QVERIFY(!reading.interleaved);
}

void ScoredHeaderTest::nothingToDecide() {
    const std::vector<std::uint8_t> zeros(0x20000, 0);
    const ScoredReading reading = Read(zeros);
    QVERIFY(!reading.decided);
    // Where nothing looks like a header, no place is worse than another.
    for (ScoredMapping mapping : {ScoredMapping::LoROM, ScoredMapping::HiROM})
        QVERIFY(reading.placeScoresBest(mapping));
}

void ScoredHeaderTest::aPlaceThatDoesNotFitIsNoCandidate() {
    const ScoredReading reading = Read(Image(Mapping::LoROM, false));
    // `scores` is indexed by the mapping's number. An empty entry means the file has no room for
    // that place, which is not the same as a low score; placeScoresBest answers false for it,
    // unlike for the tied places of nothingToDecide.
    QVERIFY(reading.scores[int(ScoredMapping::LoROM)].has_value());
    QVERIFY(!reading.scores[int(ScoredMapping::HiROM)].has_value());
    QVERIFY(!reading.scores[int(ScoredMapping::ExHiROM)].has_value());
    QVERIFY(!reading.placeScoresBest(ScoredMapping::HiROM));
}

void ScoredHeaderTest::realRoms_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ScoredMapping>("mapping");
    QTest::addColumn<int>("copierOffset");
    // Worked out by hand from the bytes at both places: the map byte, the title and the reset
    // vector agree on one place in each.
    QTest::newRow("AUDIO") << "AUDIO.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("Axel-F") << "Axel-F.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("BANKHIROM") << "BANKHIROM.sfc" << ScoredMapping::HiROM << 0;
    QTest::newRow("BANKHiROMFastROM") << "BANKHiROMFastROM.sfc" << ScoredMapping::HiROM << 0;
    QTest::newRow("BANKHiROMSlowROM") << "BANKHiROMSlowROM.sfc" << ScoredMapping::HiROM << 0;
    QTest::newRow("GreenSpace_745aab2") << "GreenSpace_745aab2.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("HiColor1241DLair") << "HiColor1241DLair.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("BANKLOROM") << "BANKLOROM.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("bsnesdemo_v1.sfc") << "bsnesdemo_v1.sfc" << ScoredMapping::LoROM << 0;
    QTest::newRow("bsnesdemo_v1.smc") << "bsnesdemo_v1.smc" << ScoredMapping::LoROM << 512;
}

void ScoredHeaderTest::realRoms() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QFETCH(QString, name);
    QFETCH(ScoredMapping, mapping);
    QFETCH(int, copierOffset);
    RomFile rom(QDir(folder).filePath(name).toStdString());
    // Checked before the reading, so that a file that cannot be opened fails with its error number
    // and not with a wrong mapping.
    QCOMPARE(rom.error(), 0);
    const ScoredReading reading = ReadScoredHeader(rom, rom.length());
    QVERIFY(reading.decided);
    QCOMPARE(reading.mapping, mapping);
    QCOMPARE(reading.copierOffset, copierOffset);
}

QTEST_GUILESS_MAIN(ScoredHeaderTest)
#include "ScoredHeaderTest.moc"
