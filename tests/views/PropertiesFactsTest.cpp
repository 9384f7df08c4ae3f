// What the Properties dialog says of a file: the size and attribute texts, the file status
// behind them, and the decoded header in the Properties wording.
#include "views/PropertiesFacts.h"

#include "common/FileStatus.h"
#include "library/RomItem.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Sandbox.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <sys/stat.h>
#include <utime.h>

using namespace cartolux;

namespace {} // namespace

// Goes from the parts to the whole: the two text functions on plain numbers, then QueryFileStatus
// on real files, and last ReadPropertiesFacts on a ROM written from a recipe. A failure in an
// early test therefore often explains one further down.
class PropertiesFactsTest final : public QObject {
    Q_OBJECT

private slots:
    void byteCountGroupsDigits_data();
    void byteCountGroupsDigits();
    void attributeLettersNameEachAttribute_data();
    void attributeLettersNameEachAttribute();
    void statusComesFromTheModeBits();
    void statusOfAGoneFile();
    void headerInThePropertiesWording_data();
    void headerInThePropertiesWording();
    void factsOfAGoneFile();
};

// The rows sit on both sides of each change in grouping: 999 has no blank, 1000 gets the first one
// and 1048576 the second. Groups are counted from the right, so the leading one may have one to
// three digits.
void PropertiesFactsTest::byteCountGroupsDigits_data() {
    QTest::addColumn<quint64>("length");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty file") << quint64(0) << "0 bytes";
    QTest::newRow("copier header") << quint64(512) << "512 bytes";
    QTest::newRow("three digits") << quint64(999) << "999 bytes";
    QTest::newRow("four digits") << quint64(1000) << "1 000 bytes";
    QTest::newRow("64 KiB") << quint64(65536) << "65 536 bytes";
    QTest::newRow("1 MiB") << quint64(1048576) << "1 048 576 bytes";
    // Larger than 2^32, which is 4 294 967 296. A length cut to 32 bits on its way to the text
    // would show 2 820 130 816 bytes instead.
    QTest::newRow("beyond 32 bits") << quint64(20000000000) << "20 000 000 000 bytes";
}

void PropertiesFactsTest::byteCountGroupsDigits() {
    QFETCH(quint64, length);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(ByteCountText(length)), text);
}

// The attributes are bits that add up: 1 is read-only, 2 is hidden and 32 is archive. The letters
// come in the fixed order R, H, A, so 35 = 1 + 2 + 32 gives "RHA", and no bits give an empty text.
void PropertiesFactsTest::attributeLettersNameEachAttribute_data() {
    QTest::addColumn<int>("attributes");
    QTest::addColumn<QString>("letters");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("read-only") << 1 << "R";
    QTest::newRow("archive") << 32 << "A";
    QTest::newRow("read-only archive") << 33 << "RA";
    QTest::newRow("hidden archive") << 34 << "HA";
    QTest::newRow("all three") << 35 << "RHA";
}

void PropertiesFactsTest::attributeLettersNameEachAttribute() {
    QFETCH(int, attributes);
    QFETCH(QString, letters);
    QCOMPARE(QString::fromStdString(AttributeLetters(attributes)), letters);
}

// Derives the attributes from real files: the write permission decides read-only, a leading dot in
// the name decides hidden, and a regular file carries the archive attribute. One file is changed
// step by step, so the order of the queries matters.
void PropertiesFactsTest::statusComesFromTheModeBits() {
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("roms"));
    test::WriteBytes(folder, QStringLiteral("plain.smc"), std::vector<std::uint8_t>(700));
    test::WriteBytes(folder, QStringLiteral(".hidden.smc"), {1, 2, 3});
    const std::string plain = test::NativePath(folder + QStringLiteral("/plain.smc"));
    const std::string hidden = test::NativePath(folder + QStringLiteral("/.hidden.smc"));
    // The access time comes first and the modification time second. They differ on purpose, so a
    // status that took the wrong one of the two would fail the check for 1600000000.
    const utimbuf when{1700000000, 1600000000};
    QCOMPARE(::utime(plain.c_str(), &when), 0);

    int error = 0;
    std::optional<FileStatus> status = QueryFileStatus(plain, error);
    QVERIFY(status);
    QCOMPARE(status->length, std::uint64_t(700));
    QCOMPARE(status->modified, std::int64_t(1600000000));
    // A plain writable file is not free of attributes: archive is its normal state, and the others
    // are added to it.
    QCOMPARE(status->attributes, kArchiveAttribute);
    QVERIFY(!IsReadOnly(status->attributes));

    // Root may write anything; the owner's write bit still makes the file read-only here.
    QCOMPARE(::chmod(plain.c_str(), 0444), 0);
    // The status obtained earlier describes the file before the chmod, so it has to be queried
    // again. Read-only joins the archive attribute and does not replace it.
    status = QueryFileStatus(plain, error);
    QCOMPARE(status->attributes, kReadOnlyAttribute | kArchiveAttribute);
    QVERIFY(IsReadOnly(status->attributes));

    // The dot alone makes the file hidden. It is still writable, so read-only must not appear.
    QCOMPARE(QueryFileStatus(hidden, error)->attributes, kHiddenAttribute | kArchiveAttribute);
    // A folder does not get the archive attribute that a regular file has, so nothing is left.
    QCOMPARE(QueryFileStatus(test::NativePath(folder), error)->attributes, 0);
    // The same variable went through all the queries above, so success must not leave an error
    // code behind.
    QCOMPARE(error, 0);
}

// A missing file gives an empty result, and the reason comes back through the error argument as
// the errno value.
void PropertiesFactsTest::statusOfAGoneFile() {
    int error = 0;
    QVERIFY(!QueryFileStatus("/nonexistent/cartolux/game.smc", error));
    QCOMPARE(error, ENOENT);
}

// Each row is a header and the eight texts expected from it. Titles keep their padding to 21
// characters. The version byte is written in decimal after "1.", so 10 gives "1.10" and not "1.1"
// or "1.0A". The video standard follows from the country code: 0x01 is USA and NTSC, 0x09 is
// Germany/Austria and PAL.
void PropertiesFactsTest::headerInThePropertiesWording_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<QStringList>("texts"); // title, size, type, SRAM, video, country, licensee,
                                            // version
    QTest::newRow("LoROM") << RomRecipe{.title = "LOROM GAME",
                                        .typeCode = 0x02,
                                        .romSizeCode = 0x0B,
                                        .sramSizeCode = 0x03,
                                        .countryCode = 0x01,
                                        .licenseeByte = 0x1C,
                                        .versionCode = 10}
                           << QStringList{"LOROM GAME           ",
                                          "10/12/16 Mbit",
                                          "LoROM/ROM/SRAM",
                                          "64 Kbit",
                                          "NTSC",
                                          "USA",
                                          "TECMO",
                                          "1.10"};
    // Covers the other mapping and a file whose ROM data starts after a copier header, so the
    // header must be found at a shifted place. SRAM code 0x00 gives an empty text rather than a
    // zero size, and version 255 is the largest the byte can hold.
    QTest::newRow("HiROM behind a copier header") << RomRecipe{.copierHeader = true,
                                                               .mapping = Mapping::HiROM,
                                                               .title = "HIROM GAME",
                                                               .typeCode = 0x05,
                                                               .romSizeCode = 0x0D,
                                                               .sramSizeCode = 0x00,
                                                               .countryCode = 0x09,
                                                               .licenseeByte = 0xEE,
                                                               .versionCode = 255}
                                                  << QStringList{"HIROM GAME           ",
                                                                 "48/64 Mbit",
                                                                 "HiROM/ROM/DSP1/SRAM",
                                                                 "",
                                                                 "PAL",
                                                                 "Germany/Austria",
                                                                 "Psygnosis",
                                                                 "1.255"};
    // The Properties view reads the pair unchanged, so 0A is 10 where the list sees "00".
    QTest::newRow("extended 0A") << RomRecipe{.title = "MAKER",
                                              .countryCode = 0x02,
                                              .licenseeByte = 0x33,
                                              .versionCode = 3,
                                              .makerCode = "0A"}
                                 << QStringList{
                                        "MAKER                ", "2 Mbit", "LoROM/ROM", "", "PAL",
                                        "Europe/Oceania/Asia",   "Jaleco", "1.3"};
    // Licensee byte 0x33 sends the reader to the two-character maker code. "ZZ" is no hexadecimal
    // number, and the dialog then shows "No License" while the other facts are still delivered.
    QTest::newRow("extended ZZ") << RomRecipe{.title = "MAKER",
                                              .licenseeByte = 0x33,
                                              .makerCode = "ZZ"}
                                 << QStringList{"MAKER                ",
                                                "2 Mbit",
                                                "LoROM/ROM",
                                                "",
                                                "NTSC",
                                                "USA",
                                                "No License",
                                                "1.0"};
    // The pair is read as hexadecimal, so "A4" becomes 0xA4 and gets the same name as a licensee
    // byte with that value, Konami.
    QTest::newRow("extended A4")
        << RomRecipe{.title = "MAKER", .licenseeByte = 0x33, .makerCode = "A4"}
        << QStringList{
               "MAKER                ", "2 Mbit", "LoROM/ROM", "", "NTSC", "USA", "Konami", "1.0"};
    // The leading blank belongs to the title and must not be trimmed. Size code 0x07 and country
    // code 0x0F are outside the known values: each gets a text saying so, and an unknown country
    // also leaves the video standard invalid. None of this makes the read fail.
    QTest::newRow("title starting with a blank")
        << RomRecipe{.title = " SPACED", .romSizeCode = 0x07, .countryCode = 0x0F}
        << QStringList{" SPACED              ", "Invalid ROM Size", "LoROM/ROM", "",
                       "Invalid Video",         "Unknown Country",  "Nintendo",  "1.0"};
}

// Writes the recipe to a ROM file in a sandbox of its own for each row and reads it back, so the
// facts come from bytes on disk.
void PropertiesFactsTest::headerInThePropertiesWording() {
    QFETCH(RomRecipe, recipe);
    QFETCH(QStringList, texts);
    test::Sandbox sandbox;
    const QString folder = sandbox.folder(QStringLiteral("roms"));
    test::WriteRom(folder, QStringLiteral("game.smc"), recipe);
    int error = 0;
    // The folder is passed with its trailing slash and the item brings only the file name.
    const std::optional<PropertiesFacts> facts = ReadPropertiesFacts(
        test::NativePath(folder + QLatin1Char('/')), LooseRomItem("game.smc"), error);
    QVERIFY(facts);
    // The order must be that of the "texts" column. Comparing whole lists lets a failure name the
    // index of the first text that differs.
    const QStringList actual = {
        QString::fromStdString(facts->title),    QString::fromStdString(facts->romSize),
        QString::fromStdString(facts->romType),  QString::fromStdString(facts->sramSize),
        QString::fromStdString(facts->video),    QString::fromStdString(facts->country),
        QString::fromStdString(facts->licensee), QString::fromStdString(facts->version)};
    QCOMPARE(actual, texts);
    // The same in each row, since the attributes come from the file and not from the header: a
    // fresh, writable file without a leading dot has just the archive attribute.
    QCOMPARE(facts->attributes, std::string("A"));
}

// The error of the file access must reach the caller unchanged, so the dialog's reader reports
// ENOENT just as QueryFileStatus does.
void PropertiesFactsTest::factsOfAGoneFile() {
    int error = 0;
    QVERIFY(!ReadPropertiesFacts("/nonexistent/cartolux/", LooseRomItem("game.smc"), error));
    QCOMPARE(error, ENOENT);
}

QTEST_GUILESS_MAIN(PropertiesFactsTest)
#include "PropertiesFactsTest.moc"
