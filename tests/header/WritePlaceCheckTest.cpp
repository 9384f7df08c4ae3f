// The check before a header write: the located place against the file's size and the scored
// reading.
#include "header/WritePlaceCheck.h"

#include "header/RomFile.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>

using namespace cartolux;

namespace {

// The locator's place and the check's answer for an image in memory.
std::optional<std::string> ProblemOf(const std::vector<std::uint8_t>& bytes) {
    SpanByteSource source(bytes);
    return WritePlaceProblem(source, bytes.size(), LocateHeader(source));
}

std::vector<std::uint8_t> Image(const RomRecipe& recipe) {
    return BuildRomImage(recipe);
}

} // namespace

class WritePlaceCheckTest final : public QObject {
    Q_OBJECT

private slots:
    void madeUpImages_data();
    void madeUpImages();
    void realRoms_data();
    void realRoms();
};

void WritePlaceCheckTest::madeUpImages_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("problem"); // empty: the write may go ahead

    QTest::newRow("LoROM") << Image({}) << "";
    QTest::newRow("LoROM, copier") << Image({.copierHeader = true}) << "";
    QTest::newRow("HiROM") << Image({.mapping = Mapping::HiROM}) << "";
    QTest::newRow("HiROM, copier")
        << Image({.copierHeader = true, .mapping = Mapping::HiROM}) << "";
    // Nothing looks like a header anywhere: the scored reading cannot decide, so it never blocks.
    QTest::newRow("undecided") << std::vector<std::uint8_t>(0x10000, 0x43) << "";

    std::vector<std::uint8_t> zero299 = Image({.mapping = Mapping::HiROM});
    zero299[299] = 0;
    QTest::newRow("byte 299 zero, no copier header")
        << zero299 << "its size says it has no copier header, but byte 299 says it has one";

    std::vector<std::uint8_t> nonZero299 = Image({.copierHeader = true});
    nonZero299[299] = 0x43;
    QTest::newRow("copier header, byte 299 not zero")
        << nonZero299 << "its size says it has a copier header, but byte 299 says it has none";

    std::vector<std::uint8_t> letter = Image({.imageSize = 0x10000});
    letter[0xFFC0] = 'D';
    QTest::newRow("LoROM, letter at 0xFFC0")
        << letter << "its bytes look like a LoROM header, but the letter at 0xFFC0 says HiROM";

    std::vector<std::uint8_t> letterCopier = Image({.copierHeader = true, .imageSize = 0x10000});
    letterCopier[0x101C0] = 'z';
    QTest::newRow("LoROM, copier, letter at 0x101C0")
        << letterCopier
        << "its bytes look like a LoROM header, but the letter at 0x101C0 says HiROM";

    // An ExHiROM header 4 MiB in, which the locator never looks for.
    std::vector<std::uint8_t> exHiRom(0x600000, 0);
    exHiRom[299] = 0x43;
    const char title[] = "EXHIROM TEST";
    std::copy(title, title + 12, exHiRom.begin() + 0x40FFC0);
    exHiRom[0x40FFC0 + 0x15] = 0x35;
    QTest::newRow("ExHiROM")
        << exHiRom
        << "its bytes look like an ExHiROM header, but the first byte at 0xFFC0 is no letter, "
           "which says LoROM";

    QTest::newRow("ExLoROM")
        << test::DumpImage({ScoredMapping::ExLoROM, 0x600000})
        << "its bytes look like an ExLoROM header, but the first byte at 0xFFC0 is no letter, "
           "which says LoROM";
    // The locator reads the header where it is stored, but nothing is written into an image
    // out of the console's order.
    QTest::newRow("interleaved HiROM")
        << test::DumpImage({ScoredMapping::HiROM, 0x200000, false, true, true})
        << "its bytes look like an interleaved HiROM image, which is not in the order the "
           "console sees it; nothing is written into one";
    std::vector<std::uint8_t> small(1536, 0x41);
    small[299] = 0;
    QTest::newRow("1536 bytes, byte 299 zero")
        << small
        << "at 1536 bytes it is too short for a copier header and an image behind it, but byte "
           "299 says it has one";

    // A HiROM title that begins with a digit, as a title edit can leave it.
    QTest::newRow("HiROM, title 1ABC")
        << Image({.mapping = Mapping::HiROM, .title = "1ABC"})
        << "its bytes look like a HiROM header, but the first byte at 0xFFC0 is no letter, which "
           "says LoROM";
}

void WritePlaceCheckTest::madeUpImages() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, problem);
    const std::optional<std::string> found = ProblemOf(bytes);
    QCOMPARE(QString::fromStdString(found.value_or("")), problem);
}

void WritePlaceCheckTest::realRoms_data() {
    test::AddRealRomRows();
}

void WritePlaceCheckTest::realRoms() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QFETCH(QString, name);
    RomFile rom(QDir(folder).filePath(name).toStdString());
    QCOMPARE(rom.error(), 0);
    const std::optional<std::string> problem =
        WritePlaceProblem(rom, rom.length(), LocateHeader(rom));
    QVERIFY2(problem.has_value() == test::UncertainRealRoms().contains(name),
             problem ? problem->c_str() : "no problem found");
}

QTEST_GUILESS_MAIN(WritePlaceCheckTest)
#include "WritePlaceCheckTest.moc"
