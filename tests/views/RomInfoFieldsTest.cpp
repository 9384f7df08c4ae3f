// What the header editor shows of a file: list selections with their fallbacks, the version,
// the extension and the dump of the first 512 bytes.
#include "views/RomInfoFields.h"

#include "library/RomItem.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Sandbox.h"

#include <QFile>
#include <QTest>
#include <cerrno>

using namespace cartolux;

namespace {

// Writes a ROM from the recipe and reads its fields back. The sandbox is a local object, but the
// result is built before it is destroyed, so the file is still there during the read. The file
// name goes through NativePath just like the folder.
std::optional<RomInfoFields> FieldsOf(const RomRecipe& recipe, const QString& name, int& error) {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("roms"));
    test::WriteRom(folder, name, recipe);
    return ReadRomInfoFields(test::NativePath(folder + QLatin1Char('/')),
                             LooseRomItem(test::NativePath(name)), error);
}

// For tests that expect success: the error code is dropped, and the caller checks that the result
// has a value.
std::optional<RomInfoFields> FieldsOf(const RomRecipe& recipe, const QString& name) {
    int error = 0;
    return FieldsOf(recipe, name, error);
}

} // namespace

// Most tests here go through FieldsOf and thus a real file. ExtensionText and DumpText are also
// called directly, because they need no ROM.
class RomInfoFieldsTest final : public QObject {
    Q_OBJECT

private slots:
    void choiceListsFallBack_data();
    void choiceListsFallBack();
    void fieldsOfAHeader_data();
    void fieldsOfAHeader();
    void unconvertedMakerCodeFails();
    void goneFileFails();
    void extensionIsTheLastThreeCharacters_data();
    void extensionIsTheLastThreeCharacters();
    void dumpShowsEveryByte();
    void dumpOfAShortFileEndsInDots();
};

// The four lists treat an unlisted code in two ways. Size and type fall back to the first entry,
// so size 0x07 selects the same index 0 as the valid 0x08. SRAM and country select nothing and
// give kNoChoice. Listed sizes count from 0x08, which puts 0x0D at index 5.
void RomInfoFieldsTest::choiceListsFallBack_data() {
    QTest::addColumn<int>("list"); // 0 size, 1 type, 2 SRAM, 3 country
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    QTest::newRow("size 0x08") << 0 << 0x08 << 0;
    QTest::newRow("size 0x0D") << 0 << 0x0D << 5;
    QTest::newRow("size 0x07 unlisted") << 0 << 0x07 << 0;
    QTest::newRow("size 0x0E unlisted") << 0 << 0x0E << 0;
    QTest::newRow("type 0x13") << 1 << 0x13 << 6;
    QTest::newRow("type 0xF6") << 1 << 0xF6 << 8;
    QTest::newRow("type 0x06 unlisted") << 1 << 0x06 << 0;
    QTest::newRow("SRAM 0x05") << 2 << 0x05 << 5;
    QTest::newRow("SRAM 0x06 unlisted") << 2 << 0x06 << kNoChoice;
    QTest::newRow("country 0x0D") << 3 << 0x0D << 13;
    QTest::newRow("country 0x0E unlisted") << 3 << 0x0E << kNoChoice;
}

// Only the list under test receives the code of the row. The other three get fixed values, with
// 0x08 for the size because the size list starts there and not at 0.
void RomInfoFieldsTest::choiceListsFallBack() {
    QFETCH(int, list);
    QFETCH(int, code);
    QFETCH(int, index);
    const RomRecipe recipe{.typeCode = static_cast<std::uint8_t>(list == 1 ? code : 0),
                           .romSizeCode = static_cast<std::uint8_t>(list == 0 ? code : 0x08),
                           .sramSizeCode = static_cast<std::uint8_t>(list == 2 ? code : 0),
                           .countryCode = static_cast<std::uint8_t>(list == 3 ? code : 0)};
    const std::optional<RomInfoFields> fields = FieldsOf(recipe, QStringLiteral("game.smc"));
    QVERIFY(fields);
    // The order has to match the numbering of the "list" column, because that number is the index
    // used below.
    const int selections[] = {fields->romSize, fields->romType, fields->sram, fields->country};
    QCOMPARE(selections[list], index);
}

// The licensee column holds a position and not a code: byte 0x80 is at position 75. The version is
// the bare decimal number here, without the "1." that the Properties dialog puts in front.
void RomInfoFieldsTest::fieldsOfAHeader_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("licensee"); // position in the choice list
    QTest::addColumn<QString>("version");
    QTest::newRow("LoROM") << RomRecipe{.title = "lower case",
                                        .licenseeByte = 0x80,
                                        .versionCode = 12}
                           << "lower case           " << 75 << "12";
    // The 28 is the position of code 0x28 in the list, which happens to have the same digits. The
    // byte itself is 40 in decimal.
    QTest::newRow("HiROM copier") << RomRecipe{.copierHeader = true,
                                               .mapping = Mapping::HiROM,
                                               .title = "HIROM",
                                               .licenseeByte = 0x28,
                                               .versionCode = 255}
                                  << "HIROM                " << 28 << "255";
    QTest::newRow("unlisted licensee")
        << RomRecipe{.title = "X", .licenseeByte = 0x02} << "X                    " << 0 << "0";
    // Byte 0x33 refers to the maker code, and "A4" read as hexadecimal is 0xA4, which stands at
    // position 97.
    QTest::newRow("extended A4") << RomRecipe{.title = " BLANK FIRST",
                                              .licenseeByte = 0x33,
                                              .makerCode = "A4"}
                                 << " BLANK FIRST         " << 97 << "0";
    // A second character that is no digit makes the pair "00" in this view.
    QTest::newRow("extended 0A") << RomRecipe{.title = "X", .licenseeByte = 0x33, .makerCode = "0A"}
                                 << "X                    " << 0 << "0";
    // Goes the same way as "0A": the second Z is no digit, the pair becomes "00", and position 0
    // is selected without an error.
    QTest::newRow("extended ZZ") << RomRecipe{.title = "X", .licenseeByte = 0x33, .makerCode = "ZZ"}
                                 << "X                    " << 0 << "0";
    // The pair "33" is itself code 0x33 and must select position 33, not the entry with the same
    // text at position 1.
    QTest::newRow("second Nintendo")
        << RomRecipe{.title = "X", .licenseeByte = 0x33, .makerCode = "33"}
        << "X                    " << 33 << "0";
}

void RomInfoFieldsTest::fieldsOfAHeader() {
    QFETCH(RomRecipe, recipe);
    QFETCH(QString, title);
    QFETCH(int, licensee);
    QFETCH(QString, version);
    const std::optional<RomInfoFields> fields = FieldsOf(recipe, QStringLiteral("game.smc"));
    QVERIFY(fields);
    QCOMPARE(QString::fromStdString(fields->title), title);
    QCOMPARE(fields->licensee, licensee);
    QCOMPARE(QString::fromStdString(fields->version), version);
}

void RomInfoFieldsTest::unconvertedMakerCodeFails() {
    // "G1": the second character is a digit, so the pair is kept and does not convert.
    int error = 0;
    // Unlike "ZZ", which ends as "No License", this pair makes the whole read fail and no fields
    // are returned.
    QVERIFY(
        !FieldsOf({.licenseeByte = 0x33, .makerCode = "G1"}, QStringLiteral("game.smc"), error));
    // EINVAL separates a header that can't be converted from a file that can't be opened, which
    // gives ENOENT.
    QCOMPARE(error, EINVAL);
}

void RomInfoFieldsTest::goneFileFails() {
    int error = 0;
    QVERIFY(!ReadRomInfoFields("/nonexistent/cartolux/", LooseRomItem("game.smc"), error));
    QCOMPARE(error, ENOENT);
}

// The text is cut by length and not at the dot, so "/roms/GAME.1" gives "E.1". Unaccented letters
// are raised to upper case while "é" stays as it is. That letter takes two bytes in UTF-8, so the
// cut must count characters: the last three bytes of the path would be just "fé".
void RomInfoFieldsTest::extensionIsTheLastThreeCharacters_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");
    QTest::newRow("lower case") << "/roms/game.smc"
                                << "SMC";
    QTest::newRow("one-letter extension") << "/roms/GAME.1"
                                          << "E.1";
    QTest::newRow("digits") << "/roms/game.078"
                            << "078";
    QTest::newRow("accented letters stay whole") << "/roms/jeu.sfé"
                                                 << "SFé";
    // With fewer than three characters the whole path is taken.
    QTest::newRow("short path") << "ab"
                                << "AB";
}

void RomInfoFieldsTest::extensionIsTheLastThreeCharacters() {
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(QString::fromStdString(ExtensionText(path.toStdString())), extension);
}

// Each byte becomes exactly one character. Only zero is replaced by a dot; control characters such
// as 0x01 and 0x0D stay in the text. Bytes from 0x80 on go through the code page, so 0x80 becomes
// U+20AC while 0xFF keeps its value.
void RomInfoFieldsTest::dumpShowsEveryByte() {
    std::vector<std::uint8_t> bytes(kDumpLength);
    // The cast wraps after 255, so the 512 bytes hold each value twice and the byte at 0x100 is
    // zero again.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    const QString dump = QString::fromStdString(DumpText(bytes));
    QCOMPARE(dump.size(), qsizetype(kDumpLength));
    QCOMPARE(dump.at(0), QLatin1Char('.'));
    QCOMPARE(dump.at(1), QChar(0x01));
    QCOMPARE(dump.at(0x0D), QChar(0x0D));
    QCOMPARE(dump.at(0x41), QLatin1Char('A'));
    QCOMPARE(dump.at(0x80), QChar(0x20AC)); // the euro sign of the code page
    QCOMPARE(dump.at(0xFF), QChar(0xFF));
    QCOMPARE(dump.at(0x100), QLatin1Char('.'));
}

// A file too short to hold a header is still read successfully. What is missing counts as zero
// bytes: five bytes of content are followed by 507 dots, and the zero inside the content is a dot
// as well.
void RomInfoFieldsTest::dumpOfAShortFileEndsInDots() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("roms"));
    test::WriteBytes(folder, QStringLiteral("short.smc"), {'S', 0, 'N', 'E', 'S'});
    int error = 0;
    const std::optional<RomInfoFields> fields = ReadRomInfoFields(
        test::NativePath(folder + QLatin1Char('/')), LooseRomItem("short.smc"), error);
    QVERIFY(fields);
    QCOMPARE(QString::fromStdString(fields->dump),
             QStringLiteral("S.NES") + QString(kDumpLength - 5, QLatin1Char('.')));
    // The title keeps its full length of 21 even when it consists of zeros. The length is given
    // explicitly, since a plain literal would end at the first zero.
    QCOMPARE(fields->title, std::string(21, '\0'));
    QCOMPARE(fields->sram, 0);
    QCOMPARE(fields->country, 0);
}

QTEST_GUILESS_MAIN(RomInfoFieldsTest)
#include "RomInfoFieldsTest.moc"
