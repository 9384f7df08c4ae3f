// The second opinion: where the scored reading and the located place part, over made-up
// images and the real ROMs.
#include "header/SecondOpinion.h"

#include "header/HeaderDetails.h"
#include "header/RomFile.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>
#include <map>

using namespace cartolux;

// Checks the sentence SecondOpinionOf returns: empty while the located place and the scored
// reading agree, and otherwise what the bytes and the size look like. Several made-up rows take an
// ordinary image and change a byte to part the two. Misreadings is the shared table for the real
// files: one test expects exactly its names to be marked in the folder, the other compares
// mapping, title and sentence row by row. A change in the set of real ROMs may therefore need a
// change in that table.
Q_DECLARE_METATYPE(cartolux::ScoredMapping)

namespace {

std::string OpinionOf(const std::vector<std::uint8_t>& bytes) {
    SpanByteSource source(bytes);
    return SecondOpinionOf(source, bytes.size());
}

// The title is compared at full length, so its padding counts: "AUDIO DEMO" is 10 characters and
// 11 spaces.
struct Misread {
    ScoredMapping mapping;
    const char* title; // at the scored place, 21 bytes
    const char* opinion;
};

// Worked out by hand from the bytes at 0x7FC0 and 0xFFC0 of each file (headers.txt has them
// at the places the locator reads). AUDIO, GreenSpace_745aab2 and the three BANKHi files have
// byte 299 = 0 without a copier header; Axel-F and HiColor1241DLair are LoROM images whose
// data at 0xFFC0 starts with a letter.
const std::map<QString, Misread>& Misreadings() {
    static const std::map<QString, Misread> rows = {
        {"AUDIO.sfc",
         {ScoredMapping::LoROM, "AUDIO DEMO           ",
          "Looks like LoROM without a copier header"}},
        {"Axel-F.sfc",
         {ScoredMapping::LoROM, "AXEL-F SONG          ",
          "Looks like LoROM without a copier header"}},
        {"BANKHIROM.sfc",
         {ScoredMapping::HiROM, "HIROM BANKING TEST   ",
          "Looks like HiROM without a copier header"}},
        {"BANKHiROMFastROM.sfc",
         {ScoredMapping::HiROM, "BANK HIROM FASTROM   ",
          "Looks like HiROM without a copier header"}},
        {"BANKHiROMSlowROM.sfc",
         {ScoredMapping::HiROM, "BANK HIROM SLOWROM   ",
          "Looks like HiROM without a copier header"}},
        {"GreenSpace_745aab2.sfc",
         {ScoredMapping::LoROM, "GREEN SPACE DEMO     ",
          "Looks like LoROM without a copier header"}},
        {"HiColor1241DLair.sfc",
         {ScoredMapping::LoROM, "HI COLOR BLEND DLAIR ",
          "Looks like LoROM without a copier header"}},
    };
    return rows;
}

} // namespace

class SecondOpinionTest final : public QObject {
    Q_OBJECT

private slots:
    void madeUpImages_data();
    void madeUpImages();
    void realRomsMarkedAreExactlyTheMisread();
    void realMisreadRomsReadRight_data();
    void realMisreadRomsReadRight();
};

void SecondOpinionTest::madeUpImages_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("opinion");

    const auto image = [](Mapping mapping, bool copier) {
        return BuildRomImage({.copierHeader = copier, .mapping = mapping});
    };
    QTest::newRow("LoROM agrees") << image(Mapping::LoROM, false) << "";
    QTest::newRow("HiROM, copier agrees") << image(Mapping::HiROM, true) << "";

    std::vector<std::uint8_t> zero299 = image(Mapping::HiROM, false);
    zero299[299] = 0; // the locator now counts a copier header
    QTest::newRow("byte 299 zero") << zero299 << "Looks like HiROM without a copier header";

    std::vector<std::uint8_t> letterAtHiRom = image(Mapping::LoROM, false);
    // Adds zeros up to 64 KiB so that 0xFFC0 exists. The one letter there makes the locator say
    // HiROM, while the zeros around it give the scored reading no header.
    letterAtHiRom.resize(0x10000);
    letterAtHiRom[0xFFC0] = 'D'; // data that happens to start with a letter
    QTest::newRow("letter at the HiROM place")
        << letterAtHiRom << "Looks like LoROM without a copier header";

    std::vector<std::uint8_t> copierWith299Set = image(Mapping::LoROM, true);
    // The locator now counts no copier header, but the size is still 512 over, and the opinion
    // follows the size.
    copierWith299Set[299] = 0x55; // a copier header whose byte 299 is not zero
    QTest::newRow("copier header, byte 299 set")
        << copierWith299Set << "Looks like LoROM with a copier header";

    // This header lies more than 4 MiB in, at 0x407FC0, so a locator that chooses between LoROM
    // and HiROM cannot name its place.
    QTest::newRow("ExLoROM") << test::DumpImage({ScoredMapping::ExLoROM, 0x800000})
                             << "Looks like ExLoROM without a copier header";
    QTest::newRow("interleaved HiROM")
        << test::DumpImage({ScoredMapping::HiROM, 0x400000, true, true, true})
        << "Looks like interleaved HiROM with a copier header";

    // Byte 299 is 0, so the locator counts a copier header, while 0x20000 leaves no 512 over. With
    // no mapping to offer, the opinion speaks of the size alone.
    const std::vector<std::uint8_t> zeros(0x20000, 0);
    QTest::newRow("nothing like a header")
        << zeros << "No header place stands out; the size says without a copier header";
    // Nothing stands out and the sizes agree: no place is worse than the located one.
    std::vector<std::uint8_t> blank(0x20000, 0);
    // A non-zero byte 299 ends that disagreement, and an undecided reading has no mapping to set
    // against the located one.
    blank[299] = 1;
    QTest::newRow("blank, sizes agree") << blank << "";
}

void SecondOpinionTest::madeUpImages() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, opinion);
    QCOMPARE(QString::fromStdString(OpinionOf(bytes)), opinion);
}

void SecondOpinionTest::realRomsMarkedAreExactlyTheMisread() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QStringList marked;
    const QStringList names = QDir(folder).entryList({"*.sfc", "*.smc"}, QDir::Files);
    // Pins the folder's contents: a ROM added or lost fails here, before the names are compared.
    QCOMPARE(names.size(), 40);
    for (const QString& name : names) {
        RomFile rom(QDir(folder).filePath(name).toStdString());
        QCOMPARE(rom.error(), 0);
        if (!SecondOpinionOf(rom, rom.length()).empty())
            marked << name;
    }
    QStringList expected;
    for (const auto& [name, misread] : Misreadings())
        expected << name;
    // Sorted so that the folder's order plays no part. Comparing whole lists catches a new mark as
    // well as a lost one.
    marked.sort();
    expected.sort();
    QCOMPARE(marked, expected);
}

void SecondOpinionTest::realMisreadRomsReadRight_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<ScoredMapping>("mapping");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("opinion");
    for (const auto& [name, misread] : Misreadings())
        QTest::newRow(name.toLatin1()) << name << misread.mapping << QByteArray(misread.title)
                                       << QString::fromLatin1(misread.opinion);
}

void SecondOpinionTest::realMisreadRomsReadRight() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QFETCH(QString, name);
    QFETCH(ScoredMapping, mapping);
    QFETCH(QByteArray, title);
    QFETCH(QString, opinion);
    RomFile rom(QDir(folder).filePath(name).toStdString());
    // One call gives the reading, the title and the opinion. The error is checked after it, so
    // that a failed read counts as well as a failed open.
    const HeaderDetails details = ReadHeaderDetails(rom, rom.length());
    QCOMPARE(rom.error(), 0);
    QVERIFY(details.scored.decided);
    QCOMPARE(details.scored.mapping, mapping);
    QCOMPARE(details.scored.copierOffset, 0);
    // Shows that the title comes from the scored place: in Axel-F.sfc the letter at 0xFFC0 sends
    // the locator to the HiROM place, while this title stands at 0x7FC0.
    QCOMPARE(QByteArray::fromStdString(details.title), title);
    QCOMPARE(QString::fromStdString(details.secondOpinion), opinion);
}

QTEST_GUILESS_MAIN(SecondOpinionTest)
#include "SecondOpinionTest.moc"
