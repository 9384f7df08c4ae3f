/*
 * Compares the texts that the header decoders give for one-byte codes with written-out
 * expectations. A row of everyCode carries the name of a decoder and 256 texts; the test looks the
 * name up in Decoders() and runs all codes through what it finds, so one test body serves several
 * functions. The joined mapping and type text and the two version texts have smaller tables of
 * their own with picked codes.
 */
#include "header/FieldDecoders.h"

#include <QTest>
#include <functional>
#include <map>

using namespace cartolux;

namespace {

using Decoder = std::function<std::string(std::uint8_t)>;

// The text of every code 0 to 255: the listed ones, and the default for the rest.
QStringList Texts(const std::map<int, QString>& listed, const QString& fallback) {
    // The list is filled in code order, so the index of a text is its code, which everyCode relies
    // on when it reads texts[code]. With 0 and 2 listed, entry 1 is the fallback.
    QStringList texts;
    for (int code = 0; code < 256; ++code) {
        const auto found = listed.find(code);
        texts << (found == listed.end() ? fallback : found->second);
    }
    return texts;
}

const std::map<QString, Decoder>& Decoders() {
    // Built on the first call and kept until the program ends, so everyCode can hold a reference
    // into it. The keys must match the "decoder" column in everyCode_data letter for letter.
    static const std::map<QString, Decoder> decoders = {
        {"TypeText", TypeText},
        {"RomSizeText list",
         [](std::uint8_t c) {
             // The lambda fixes the wording, since a Decoder takes nothing but the code.
             return RomSizeText(c, FieldWording::List);
         }},
        {"RomSizeText Properties",
         [](std::uint8_t c) {
             return RomSizeText(c, FieldWording::Properties);
         }},
        {"SramSizeText", SramSizeText},
        {"CountryText", CountryText},
        {"VideoText", VideoText},
    };
    return decoders;
}

} // namespace

class FieldDecodersTest : public QObject {
    Q_OBJECT

private slots:
    void everyCode_data();
    void everyCode();
    void mapTypeText_data();
    void mapTypeText();
    void versionText_data();
    void versionText();
};

void FieldDecodersTest::everyCode_data() {
    QTest::addColumn<QString>("decoder");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("type") << "TypeText"
                          << Texts({{0, "ROM"},
                                    {1, "ROM/RAM"},
                                    {2, "ROM/SRAM"},
                                    {3, "ROM/DSP1"},
                                    {4, "ROM/DSP1/RAM"},
                                    {5, "ROM/DSP1/SRAM"},
                                    {19, "ROM/FX"},
                                    {227, "ROM/RAM/GB"},
                                    {246, "ROM/DSP2"}},
                                   "Invalid ROM Type");
    // From 8 to 12 the size doubles with each code, 2 << (code - 8) Mbit, so 12 gives 2 << 4 = 32.
    // Code 13 leaves the pattern: 48, where doubling would give 64.
    QTest::newRow("ROM size, list") << "RomSizeText list"
                                    << Texts({{8, "2 Mbit"},
                                              {9, "4 Mbit"},
                                              {10, "8 Mbit"},
                                              {11, "16 Mbit"},
                                              {12, "32 Mbit"},
                                              {13, "48 Mbit"}},
                                             "Invalid ROM Size");
    // The codes are those of the list wording, but 11 to 13 name several sizes each, so a decoder
    // that ignored its wording argument would fail one of the two rows.
    QTest::newRow("ROM size, Properties") << "RomSizeText Properties"
                                          << Texts({{8, "2 Mbit"},
                                                    {9, "4 Mbit"},
                                                    {10, "8 Mbit"},
                                                    {11, "10/12/16 Mbit"},
                                                    {12, "24/32 Mbit"},
                                                    {13, "48/64 Mbit"}},
                                                   "Invalid ROM Size");
    // Code 0 is a listed code with an empty text, not a case for the fallback, which starts at 6.
    // Codes 1 to 5 follow 16 << (code - 1) Kbit: 5 gives 16 << 4 = 256.
    QTest::newRow("SRAM size") << "SramSizeText"
                               << Texts({{0, ""},
                                         {1, "16 Kbit"},
                                         {2, "32 Kbit"},
                                         {3, "64 Kbit"},
                                         {4, "128 Kbit"},
                                         {5, "256 Kbit"}},
                                        "Invalid SRAM Size");
    QTest::newRow("country") << "CountryText"
                             << Texts({{0, "Japan"},
                                       {1, "USA"},
                                       {2, "Europe/Oceania/Asia"},
                                       {3, "Sweden"},
                                       {4, "Finland"},
                                       {5, "Denmark"},
                                       {6, "France"},
                                       {7, "Holland"},
                                       {8, "Spain"},
                                       {9, "Germany/Austria"},
                                       {10, "Italy"},
                                       {11, "Hong Kong/China"},
                                       {12, "Indonesia"},
                                       {13, "Korea"}},
                                      "Unknown Country");
    // 14 names no country but is still PAL.
    QTest::newRow("video") << "VideoText"
                           << Texts({{0, "NTSC"},
                                     {1, "NTSC"},
                                     {2, "PAL"},
                                     {3, "PAL"},
                                     {4, "PAL"},
                                     {5, "PAL"},
                                     {6, "PAL"},
                                     {7, "PAL"},
                                     {8, "PAL"},
                                     {9, "PAL"},
                                     {10, "PAL"},
                                     {11, "PAL"},
                                     {12, "PAL"},
                                     {13, "PAL"},
                                     {14, "PAL"}},
                                    "Invalid Video");
}

void FieldDecodersTest::everyCode() {
    QFETCH(QString, decoder);
    QFETCH(QStringList, texts);

    // at() throws for a name that is not in the map, so a mistyped key in a row makes the test
    // fail instead of passing unnoticed.
    const Decoder& decode = Decoders().at(decoder);
    // Mismatches are gathered first, because a failing QVERIFY2 leaves the function at once and
    // would show only the first wrong code.
    QStringList wrong;
    for (int code = 0; code < 256; ++code) {
        const QString text = QString::fromStdString(decode(static_cast<std::uint8_t>(code)));
        // Both texts go in through one arg() call, so a percent sign and digit inside the first
        // would not be taken for the place of the second.
        if (text != texts[code])
            wrong << QStringLiteral("%1 gives \"%2\", not \"%3\"").arg(code).arg(text, texts[code]);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
}

void FieldDecodersTest::mapTypeText_data() {
    QTest::addColumn<bool>("hiRom");
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<QString>("text");

    // The expected text is the mapping name, a slash and the type text. An unlisted type such as 6
    // keeps the prefix before its fallback.
    QTest::newRow("LoROM ROM/SRAM") << false << 2 << "LoROM/ROM/SRAM";
    QTest::newRow("HiROM ROM") << true << 0 << "HiROM/ROM";
    QTest::newRow("LoROM unlisted type") << false << 6 << "LoROM/Invalid ROM Type";
    QTest::newRow("HiROM ROM/DSP2") << true << 246 << "HiROM/ROM/DSP2";
}

void FieldDecodersTest::mapTypeText() {
    QFETCH(bool, hiRom);
    QFETCH(int, typeCode);
    QFETCH(QString, text);

    const Mapping mapping = hiRom ? Mapping::HiROM : Mapping::LoROM;
    QCOMPARE(QString::fromStdString(MapTypeText(mapping, static_cast<std::uint8_t>(typeCode))),
             text);
}

void FieldDecodersTest::versionText_data() {
    QTest::addColumn<int>("versionCode");
    QTest::addColumn<QString>("number");

    QTest::newRow("0") << 0 << "0";
    QTest::newRow("1") << 1 << "1";
    QTest::newRow("9") << 9 << "9";
    // Catches a decoder that keeps just one digit: 10 must give "10", and "1.10" from VersionText.
    QTest::newRow("10 is not 1") << 10 << "10";
    QTest::newRow("255") << 255 << "255";
}

void FieldDecodersTest::versionText() {
    QFETCH(int, versionCode);
    QFETCH(QString, number);

    const auto code = static_cast<std::uint8_t>(versionCode);
    QCOMPARE(QString::fromStdString(VersionNumberText(code)), number);
    QCOMPARE(QString::fromStdString(VersionText(code)), "1." + number);
}

// Runs with a QCoreApplication, so no display is needed. The .moc include has to follow because
// the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(FieldDecodersTest)
#include "FieldDecodersTest.moc"
