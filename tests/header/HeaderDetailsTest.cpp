// The full header view: every field read at the scored place and named.
#include "header/HeaderDetails.h"

#include "header/KatakanaTitle.h"
#include "header/RomFile.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>

using namespace cartolux;

namespace {

// Offsets below or above this address the image directly, so they hold only for LoROM images built
// without a copier header. With one in front, the same header would sit 512 bytes further on, at
// 0x81C0.
constexpr std::size_t kLoRomHeader = 0x7FC0;

std::vector<std::uint8_t> Image(const RomRecipe& recipe) {
    return BuildRomImage(recipe);
}

// Passes the size of the vector as the file length, since the reader judges a copier header and a
// file too short by that length. The byte source exists only during this call; tests go on using
// the details after it has gone.
HeaderDetails Read(const std::vector<std::uint8_t>& bytes) {
    SpanByteSource source(bytes);
    return ReadHeaderDetails(source, bytes.size());
}

// Looks a field up by its key in the lines the view would show, so tests check the displayed text
// and not the raw fields. The first line with that key wins. A missing line gives "<absent>",
// which keeps it apart from a line whose value is empty.
QString Line(const HeaderDetails& details, const std::string& key) {
    for (const DetailLine& line : DetailLinesOf(details))
        if (line.key == key)
            return QString::fromStdString(line.value);
    return QStringLiteral("<absent>");
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. The columns are fetched by name and type,
// so a change to a column must be made in both. Most tests build an image in memory, alter a few
// bytes, read it with Read and compare single lines through Line; katakana also calls the decoder
// directly, and the SuperFX test reads files from disk.
class HeaderDetailsTest final : public QObject {
    Q_OBJECT

private slots:
    void chip_data();
    void chip();
    void sizes_data();
    void sizes();
    void mappingAndSpeed_data();
    void mappingAndSpeed();
    void extendedHeader();
    void licenseeOfMakerCode_data();
    void licenseeOfMakerCode();
    void noExtendedHeaderWithoutItsLicenseeByte();
    void checksumPair();
    void readAtTheScoredPlace();
    void katakana_data();
    void katakana();
    void realSuperFxDemosNameTheirChip();
    void copierHeaderKind_data();
    void copierHeaderKind();
    void interleavedHiRom();
    void undecidedPlace_data();
    void undecidedPlace();
};

// The type code splits into two hex digits: the low one gives the cartridge contents, the high one
// the chip. For example 0x13 is chip 1, SuperFX, with contents 3, "ROM, chip". The chip is named
// only if the contents include one: 0x00 and 0x02 give "None", while 0x03, with the same high
// digit, gives DSP.
void HeaderDetailsTest::chip_data() {
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<int>("subtype");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("cartridge");
    QTest::newRow("ROM") << 0x00 << 0 << "None"
                         << "ROM (0x00)";
    QTest::newRow("battery SRAM") << 0x02 << 0 << "None"
                                  << "ROM, RAM, battery (0x02)";
    QTest::newRow("DSP") << 0x03 << 0 << "DSP"
                         << "ROM, chip (0x03)";
    QTest::newRow("DSP, SRAM") << 0x05 << 0 << "DSP"
                               << "ROM, chip, RAM, battery (0x05)";
    QTest::newRow("SuperFX") << 0x13 << 0 << "SuperFX (GSU)"
                             << "ROM, chip (0x13)";
    QTest::newRow("SuperFX, battery") << 0x1A << 0 << "SuperFX (GSU)"
                                      << "ROM, chip, RAM, battery (0x1A)";
    QTest::newRow("OBC1") << 0x25 << 0 << "OBC1"
                          << "ROM, chip, RAM, battery (0x25)";
    QTest::newRow("SA-1") << 0x35 << 0 << "SA-1"
                          << "ROM, chip, RAM, battery (0x35)";
    QTest::newRow("S-DD1") << 0x43 << 0 << "S-DD1"
                           << "ROM, chip (0x43)";
    QTest::newRow("S-RTC") << 0x55 << 0 << "S-RTC"
                           << "ROM, chip, RAM, battery (0x55)";
    // With a high digit of F the type code alone does not settle the chip, and the subtype byte
    // decides. 0xF5 appears twice for this reason: subtype 0x00 makes it SPC7110, subtype 0x02
    // makes it ST018.
    QTest::newRow("SPC7110") << 0xF5 << 0x00 << "SPC7110"
                             << "ROM, chip, RAM, battery (0xF5)";
    QTest::newRow("SPC7110, clock") << 0xF9 << 0x00 << "SPC7110"
                                    << "ROM, chip, RAM, battery, clock (0xF9)";
    QTest::newRow("ST010") << 0xF6 << 0x01 << "ST010/ST011"
                           << "ROM, chip, battery (0xF6)";
    QTest::newRow("ST018") << 0xF5 << 0x02 << "ST018"
                           << "ROM, chip, RAM, battery (0xF5)";
    QTest::newRow("CX4") << 0xF3 << 0x10 << "CX4"
                         << "ROM, chip (0xF3)";
    // A subtype outside the known ones is shown by its number, so the byte is not lost to the
    // reader. The row below does the same for an unknown high digit, where the whole type code is
    // printed.
    QTest::newRow("custom, other subtype") << 0xF3 << 0x7E << "Custom chip, subtype 0x7E"
                                           << "ROM, chip (0xF3)";
    QTest::newRow("unknown chip") << 0x73 << 0 << "Unknown chip (0x73)"
                                  << "ROM, chip (0x73)";
    // Low digit 8 has no known contents, so no chip is claimed either.
    QTest::newRow("unknown contents") << 0x08 << 0 << "None"
                                      << "Unknown (0x08)";
}

void HeaderDetailsTest::chip() {
    QFETCH(int, typeCode);
    QFETCH(int, subtype);
    QFETCH(QString, chip);
    QFETCH(QString, cartridge);
    // The licensee byte has to announce the extended header, because the subtype lies in front of
    // the main header, at 0x7FBF, and belongs to that extension.
    std::vector<std::uint8_t> bytes =
        Image({.typeCode = std::uint8_t(typeCode), .licenseeByte = kExtendedLicensee});
    bytes[kLoRomHeader - 1] = std::uint8_t(subtype); // the chipset subtype
    const HeaderDetails details = Read(bytes);
    QCOMPARE(Line(details, "chip"), chip);
    QCOMPARE(Line(details, "cartridge"), cartridge);
}

// A size is 8 Kbit shifted left by the code: code 5 gives 8 << 5 = 256 Kbit. ROM and SRAM differ
// in code 0 alone, which is 8 Kbit for ROM but "None" for SRAM.
void HeaderDetailsTest::sizes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("romSize");
    QTest::addColumn<QString>("sramSize");
    QTest::newRow("0") << 0x00 << "8 Kbit (0x00)"
                       << "None (0x00)";
    QTest::newRow("1") << 0x01 << "16 Kbit (0x01)"
                       << "16 Kbit (0x01)";
    QTest::newRow("3") << 0x03 << "64 Kbit (0x03)"
                       << "64 Kbit (0x03)";
    QTest::newRow("5") << 0x05 << "256 Kbit (0x05)"
                       << "256 Kbit (0x05)";
    // The unit changes here: 8 << 7 is 1024 Kbit, written as 1 Mbit.
    QTest::newRow("7") << 0x07 << "1 Mbit (0x07)"
                       << "1 Mbit (0x07)";
    QTest::newRow("8") << 0x08 << "2 Mbit (0x08)"
                       << "2 Mbit (0x08)";
    QTest::newRow("B") << 0x0B << "16 Mbit (0x0B)"
                       << "16 Mbit (0x0B)";
    QTest::newRow("C") << 0x0C << "32 Mbit (0x0C)"
                       << "32 Mbit (0x0C)";
    QTest::newRow("D") << 0x0D << "64 Mbit (0x0D)"
                       << "64 Mbit (0x0D)";
    QTest::newRow("E") << 0x0E << "128 Mbit (0x0E)"
                       << "128 Mbit (0x0E)";
    // The largest code still given a size: 8 << 20 Kbit is 8192 Mbit. The next code, 0x15, is
    // already "Unknown", so these two rows hold the limit from both sides.
    QTest::newRow("14") << 0x14 << "8192 Mbit (0x14)"
                        << "8192 Mbit (0x14)";
    QTest::newRow("15") << 0x15 << "Unknown (0x15)"
                        << "Unknown (0x15)";
    QTest::newRow("FF") << 0xFF << "Unknown (0xFF)"
                        << "Unknown (0xFF)";
}

void HeaderDetailsTest::sizes() {
    QFETCH(int, code);
    QFETCH(QString, romSize);
    QFETCH(QString, sramSize);
    // One code goes into both size bytes, so each row checks the two readings of the same number.
    const HeaderDetails details =
        Read(Image({.romSizeCode = std::uint8_t(code), .sramSizeCode = std::uint8_t(code)}));
    QCOMPARE(Line(details, "romSize"), romSize);
    QCOMPARE(Line(details, "sramSize"), sramSize);
}

void HeaderDetailsTest::mappingAndSpeed_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("mapping");
    QTest::newRow("LoROM") << Image({}) << "LoROM, SlowROM (0x20)";
    std::vector<std::uint8_t> fast = Image({.mapping = Mapping::HiROM});
    // The map mode byte is at 0x15 within the header, here 0xFFD5. It is overwritten after
    // building to get the FastROM form; 0x21 would be the SlowROM one.
    fast[0xFFC0 + 0x15] = 0x31;
    QTest::newRow("HiROM, FastROM") << fast << "HiROM, FastROM (0x31)";

    // Made by hand, with the header at 0x40FFC0. The size is just enough: 0x40FFC0 plus the 0x40
    // header bytes is 0x410000, so a smaller image would cut the header off.
    std::vector<std::uint8_t> exHiRom(0x410000, 0);
    const std::string title = "EXHIROM TEST";
    std::copy(title.begin(), title.end(), exHiRom.begin() + 0x40FFC0);
    exHiRom[0x40FFC0 + 0x15] = 0x35;
    QTest::newRow("ExHiROM") << exHiRom << "ExHiROM, FastROM (0x35)";
}

void HeaderDetailsTest::mappingAndSpeed() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, mapping);
    QCOMPARE(Line(Read(bytes), "mapping"), mapping);
}

void HeaderDetailsTest::extendedHeader() {
    std::vector<std::uint8_t> bytes =
        Image({.licenseeByte = kExtendedLicensee, .makerCode = "08"}); // 0x08 is Capcom
    const std::string gameCode = "AXYE";
    // The extended fields are addressed backwards from the main header: the four letters fill
    // 0x7FB2 to 0x7FB5, and the expansion RAM code goes to 0x7FBD. That code follows the same rule
    // as the SRAM size, so 5 reads as 256 Kbit.
    std::copy(gameCode.begin(), gameCode.end(), bytes.begin() + kLoRomHeader - 0x0E);
    bytes[kLoRomHeader - 0x03] = 0x05; // expansion RAM
    const HeaderDetails details = Read(bytes);
    QVERIFY(details.extended.has_value());
    QCOMPARE(Line(details, "gameCode"), QStringLiteral("AXYE"));
    QCOMPARE(Line(details, "makerCode"), QStringLiteral("08"));
    QCOMPARE(Line(details, "expansionRam"), QStringLiteral("256 Kbit (0x05)"));
    // With an extended header the licensee comes from the two maker code characters, as the
    // licensee byte itself only says that the extension is there.
    QCOMPARE(Line(details, "licensee"), QStringLiteral("Capcom"));
}

void HeaderDetailsTest::licenseeOfMakerCode_data() {
    QTest::addColumn<QString>("makerCode");
    QTest::addColumn<QString>("licensee");
    // As the Properties dialog reads the pair: a second byte that is no hex digit ends the
    // number, a first one that is none gives code 0.
    QTest::newRow("1G") << "1G"
                        << "Nintendo";
    // The minus sign is no hex digit, so the number ends before it starts and the result is code
    // 0. It must not be parsed as a negative number.
    QTest::newRow("-1") << "-1"
                        << "No License";
    // Both characters count as hex digits here: "0A" is code 0x0A, and "A4" below is 0xA4, first
    // character high.
    QTest::newRow("0A") << "0A"
                        << "Jaleco";
    QTest::newRow("A4") << "A4"
                        << "Konami";
}

void HeaderDetailsTest::licenseeOfMakerCode() {
    QFETCH(QString, makerCode);
    QFETCH(QString, licensee);
    const HeaderDetails details =
        Read(Image({.licenseeByte = kExtendedLicensee, .makerCode = makerCode.toStdString()}));
    QCOMPARE(Line(details, "licensee"), licensee);
}

void HeaderDetailsTest::noExtendedHeaderWithoutItsLicenseeByte() {
    std::vector<std::uint8_t> bytes = Image({.licenseeByte = 0x01});
    // Puts a letter where the game code would start, so the line is absent because of the licensee
    // byte and not because the place is blank.
    bytes[kLoRomHeader - 0x0E] = 'A';
    const HeaderDetails details = Read(bytes);
    QVERIFY(!details.extended);
    QCOMPARE(Line(details, "gameCode"), QStringLiteral("<absent>"));
    QCOMPARE(Line(details, "licensee"), QStringLiteral("Nintendo"));
}

void HeaderDetailsTest::checksumPair() {
    std::vector<std::uint8_t> bytes = Image({});
    // Both words are stored low byte first, so these bytes read as 0xEDCB and 0x1234. They form a
    // pair because their sum is 0xFFFF.
    const std::uint8_t pair[] = {0xCB, 0xED, 0x34, 0x12}; // complement, then checksum
    std::copy(std::begin(pair), std::end(pair), bytes.begin() + kLoRomHeader + 0x1C);
    QCOMPARE(Line(Read(bytes), "checksum"), QStringLiteral("0x1234, complement 0xEDCB: a pair"));
    // Clears only the low byte of the complement. 0xED00 + 0x1234 is 0xFF34, so the pair no longer
    // holds, though both values are still shown.
    bytes[kLoRomHeader + 0x1C] = 0;
    QCOMPARE(Line(Read(bytes), "checksum"),
             QStringLiteral("0x1234, complement 0xED00: not a pair"));
}

// A HiROM image whose byte 299 is zero: the locator reads 512 bytes too far, the view does not.
void HeaderDetailsTest::readAtTheScoredPlace() {
    std::vector<std::uint8_t> bytes = Image(
        {.mapping = Mapping::HiROM, .title = "REAL TITLE", .countryCode = 0x02, .versionCode = 3});
    bytes[299] = 0;
    const HeaderDetails details = Read(bytes);
    // The locator's own answer is kept beside the scored one: 512 + 0x7FC0 gives the 0x81C0
    // checked below. The title, country and version must come from the scored place, 0xFFC0.
    QCOMPARE(details.located.copierOffset, 512);
    // The stored title is 21 characters long, and its padding of spaces is kept in the line.
    QCOMPARE(Line(details, "title"), QStringLiteral("REAL TITLE           "));
    QCOMPARE(Line(details, "country"), QStringLiteral("Europe/Oceania/Asia, PAL (0x02)"));
    QCOMPARE(Line(details, "version"), QStringLiteral("1.3"));
    // This line appears only when the locator and the scoring disagree, and it names the scored
    // place.
    QCOMPARE(Line(details, "headerCheck"),
             QStringLiteral("Looks like HiROM without a copier header"));
    QCOMPARE(Line(details, "located"), QStringLiteral("LoROM with a copier header, at 0x81C0"));
    QCOMPARE(Line(details, "scored"), QStringLiteral("HiROM without a copier header, at 0xFFC0"));
    // Where both agree there is no check line.
    QCOMPARE(Line(Read(Image({})), "headerCheck"), QStringLiteral("<absent>"));
}

// Bytes 0xA1 to 0xDF are half-width katakana in JIS X 0201 and map in order to U+FF61 to U+FF9F:
// 0xBD is 0x1C past the start, giving U+FF7D, "ｽ". Decoding needs country code 0 and at least one
// such byte; otherwise the result is empty.
void HeaderDetailsTest::katakana_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("decoded"); // "<none>" when there is nothing to decode
    const QByteArray superTetris("\xBD\xB0\xCA\xDF\xB0 \xC3\xC4\xD8\xBD");
    QTest::newRow("Japan") << superTetris << 0 << QStringLiteral("ｽｰﾊﾟｰ ﾃﾄﾘｽ");
    QTest::newRow("first and last kana") << QByteArray("\xA1\xDF") << 0 << QStringLiteral("｡ﾟ");
    QTest::newRow("mixed with ASCII")
        << QByteArray("SD \xB6\xDE\xDD\xC0\xDE\xD1") << 0 << QStringLiteral("SD ｶﾞﾝﾀﾞﾑ");
    // In JIS X 0201 the codes of the backslash and the tilde stand for yen and overline. The kana
    // in front is needed, since a title of ASCII alone is not decoded.
    QTest::newRow("yen and overline") << QByteArray("\xB1\\~") << 0 << QStringLiteral("ｱ¥‾");
    QTest::newRow("USA") << superTetris << 1 << QStringLiteral("<none>");
    QTest::newRow("ASCII only") << QByteArray("SUPER MARIO") << 0 << QStringLiteral("<none>");
    // These bytes lie just outside the two ends of the kana range.
    QTest::newRow("0xA0 and 0xE0 are no kana")
        << QByteArray("\xA0\xE0") << 0 << QStringLiteral("<none>");
}

void HeaderDetailsTest::katakana() {
    QFETCH(QByteArray, title);
    QFETCH(int, country);
    QFETCH(QString, decoded);
    const std::optional<std::string> text =
        KatakanaTitle(title.toStdString(), std::uint8_t(country));
    QCOMPARE(text ? QString::fromStdString(*text) : QStringLiteral("<none>"), decoded);

    // The view reads it from the header, padding included, beside the title as stored.
    const HeaderDetails details =
        Read(Image({.title = title.toStdString(), .countryCode = std::uint8_t(country)}));
    // Only the start is compared, because the title in the header is padded and the decoded line
    // is therefore longer than the expected text.
    if (text)
        QVERIFY(Line(details, "katakanaTitle").startsWith(decoded));
    else
        QCOMPARE(Line(details, "katakanaTitle"), QStringLiteral("<absent>"));
}

void HeaderDetailsTest::realSuperFxDemosNameTheirChip() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    const QStringList demos = QDir(folder).entryList({"GSU*.sfc"}, QDir::Files);
    // Checked before the loop: with an empty list the loop would run no checks and the test would
    // pass.
    QCOMPARE(demos.size(), 4);
    for (const QString& name : demos) {
        RomFile rom(QDir(folder).filePath(name).toStdString());
        const HeaderDetails details = ReadHeaderDetails(rom, rom.length());
        // Asked after the header has been read, so that it also covers errors during reading and
        // not just on opening.
        QCOMPARE(rom.error(), 0);
        QCOMPARE(Line(details, "chip"), QStringLiteral("SuperFX (GSU)"));
    }
}

// Each row gives the bytes that tell one kind from another. SWC/SMC is known by AA BB 04 at offset
// 8, Game Doctor by text at offset 0, Super UFO by text at offset 8.
void HeaderDetailsTest::copierHeaderKind_data() {
    QTest::addColumn<QByteArray>("copier"); // the first bytes of the copier header, zeros after
    QTest::addColumn<int>("nsrt");          // 1: "NSRT" at 0x1E8
    QTest::addColumn<QString>("kind");
    const QByteArray swcMark("\xAA\xBB\x04", 3);
    // The lengths are passed explicitly because the strings contain zero bytes, at which
    // QByteArray would otherwise stop. Three bytes plus five zeros put the mark at offset 8; the
    // third byte is the mode byte shown in the result.
    QTest::newRow("SWC, HiROM, 256 Kbit")
        << (QByteArray("\x40\x00\x30", 3) + QByteArray(5, 0) + swcMark) << 0
        << "SWC/SMC, mode byte 0x30 (HiROM, 256 Kbit SRAM)";
    QTest::newRow("SMC, LoROM, no SRAM")
        << (QByteArray("\x10\x00\x0C", 3) + QByteArray(5, 0) + swcMark) << 0
        << "SWC/SMC, mode byte 0x0C (LoROM, no SRAM)";
    QTest::newRow("SWC, NSRT data")
        << (QByteArray("\x10\x00\x04", 3) + QByteArray(5, 0) + swcMark) << 1
        << "SWC/SMC, mode byte 0x04 (LoROM, 64 Kbit SRAM), NSRT data at 0x1E8";
    QTest::newRow("FIG, HiROM") << QByteArray("\x40\x00\x00\x80\x77\x83", 6) << 0 << "FIG (HiROM)";
    QTest::newRow("FIG, LoROM, more files")
        << QByteArray("\x40\x00\x40\x00\x00\x80", 6) << 0 << "FIG (LoROM)";
    QTest::newRow("Game Doctor") << QByteArray("GAME DOCTOR SF 3") << 0
                                 << "Game Doctor (GAME DOCTOR SF 3)";
    QTest::newRow("Super UFO") << (QByteArray(8, 0) + "SUPERUFO") << 0 << "Super UFO (SUPERUFO)";
    QTest::newRow("blank") << QByteArray() << 0 << "Blank (512 zero bytes)";
    // The NSRT text makes the header no longer all zeros, so it is not "Blank", yet the text alone
    // does not name a copier.
    QTest::newRow("NSRT data alone") << QByteArray() << 1 << "Of no known kind, NSRT data at 0x1E8";
    // Fills the whole 512 bytes, so neither a known mark nor a run of zeros remains.
    QTest::newRow("no known kind") << QByteArray(512, '\x55') << 0 << "Of no known kind";
}

void HeaderDetailsTest::copierHeaderKind() {
    QFETCH(QByteArray, copier);
    QFETCH(int, nsrt);
    QFETCH(QString, kind);
    std::vector<std::uint8_t> bytes = Image({.copierHeader = true});
    std::copy(copier.begin(), copier.end(), bytes.begin());
    // Written after the row's own bytes. 0x1E8 to 0x1EB is still inside the 512-byte copier
    // header, so the ROM data behind it is unchanged.
    if (nsrt)
        std::copy_n("NSRT", 4, bytes.begin() + 0x1E8);
    QCOMPARE(Line(Read(bytes), "copierHeader"), kind);
    // A file without one by its size has no such line, whatever its first bytes.
    std::vector<std::uint8_t> plain = Image({});
    // The same bytes now overwrite the start of the ROM itself. At most 512 are copied, so the
    // header at 0x7FC0 stays intact.
    std::copy(copier.begin(), copier.end(), plain.begin());
    QCOMPARE(Line(Read(plain), "copierHeader"), QStringLiteral("<absent>"));
}

void HeaderDetailsTest::interleavedHiRom() {
    // In this interleaved image the HiROM header is found at 0x7FC0, the usual LoROM place. The
    // place alone would suggest LoROM, while the map mode byte 0x21 says HiROM, and the view has
    // to report both the mapping and the interleaving.
    const HeaderDetails details =
        Read(test::DumpImage({cartolux::ScoredMapping::HiROM, 0x200000, false, true, true}));
    QCOMPARE(Line(details, "scored"),
             QStringLiteral("interleaved HiROM without a copier header, at 0x7FC0"));
    QCOMPARE(Line(details, "mapping"), QStringLiteral("interleaved HiROM, SlowROM (0x21)"));
    QCOMPARE(Line(details, "headerCheck"),
             QStringLiteral("Looks like interleaved HiROM without a copier header"));
    QCOMPARE(Line(details, "title"), QStringLiteral("VERIFY TEST IMAGE    "));
    // Only the verdict is compared, as the checksum itself depends on the contents of the
    // generated image.
    QVERIFY(Line(details, "checksum").endsWith(QLatin1String(": a pair")));
}

void HeaderDetailsTest::undecidedPlace_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("bytes");
    QTest::addColumn<QString>("scored");
    QTest::addColumn<QString>("checksum");
    // Copies the 0x40 header bytes to the HiROM place, then sets the map mode there to 0x21. Each
    // copy then carries a mode fitting its own place, so neither wins and the view falls back to
    // LoROM. Checksum and complement are both zero, which is no pair, as the sum is not 0xFFFF.
    std::vector<std::uint8_t> twins = Image({.imageSize = 0x20000});
    std::copy_n(twins.begin() + kLoRomHeader, 0x40, twins.begin() + 0xFFC0);
    twins[0xFFC0 + 0x15] = 0x21;
    QTest::newRow("both places alike")
        << twins
        << "Undecided: its LoROM and HiROM places look alike; the fields below are read at "
           "LoROM without a copier header, at 0x7FC0"
        << "0x0000, complement 0x0000: not a pair";
    // Every byte is 0x01, so any 16-bit field reads as 0x0101. The fields are still shown, from
    // the LoROM place, although nothing there looks like a header.
    QTest::newRow("nothing like a header")
        << std::vector<std::uint8_t>(0x20000, 0x01)
        << "Undecided: no place in it looks like a header; the fields below are read at LoROM "
           "without a copier header, at 0x7FC0"
        << "0x0101, complement 0x0101: not a pair";
    // Covers an empty file as well. 1536 is 1024 + 512, a size with room for a copier header, but
    // too little is left for a cartridge header, and no copier line is expected either.
    for (const int size : {0, 100, 1536})
        QTest::newRow(qPrintable(QStringLiteral("%1 bytes").arg(size)))
            << std::vector<std::uint8_t>(std::size_t(size), 0)
            << "Undecided: it is too short to hold a header"
            << "None: the file is too short to hold a header";
}

void HeaderDetailsTest::undecidedPlace() {
    QFETCH(std::vector<std::uint8_t>, bytes);
    QFETCH(QString, scored);
    QFETCH(QString, checksum);
    const HeaderDetails details = Read(bytes);
    QCOMPARE(Line(details, "scored"), scored);
    QCOMPARE(Line(details, "checksum"), checksum);
    // Holds for every row: an undecided place must not bring up a copier header line.
    QCOMPARE(Line(details, "copierHeader"), QStringLiteral("<absent>"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(HeaderDetailsTest)
#include "HeaderDetailsTest.moc"
