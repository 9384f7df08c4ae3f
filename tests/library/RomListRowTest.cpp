/*
 * Checks what the ROM list shows for a file on disk, from the folder prefix and the cells to the
 * message for a failed read. The row tests write a made-up image or plain bytes into one temporary
 * folder, read it back with ReadRomListRow and compare the cells, the length or the errno value.
 * Qt Test calls a slot once for each row of the _data slot that shares its name, after
 * initTestCase has set the message language. The folder outlives the single slots, so writing a
 * name again replaces the file an earlier row left there.
 */
#include "library/RomListRow.h"

#include "common/ErrorText.h"
#include "library/RomItem.h"
#include "support/Files.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <clocale>

namespace {

using cartolux::Mapping;
using cartolux::RomRecipe;

// Decodes the cells as UTF-8, so a title stored in another encoding matches only if ReadRomListRow
// has already converted it.
QStringList Cells(const cartolux::RomListCells& cells) {
    QStringList texts;
    for (const std::string& cell : cells)
        texts << QString::fromStdString(cell);
    return texts;
}

// The stored title as the list shows it: padded with blanks to 21 characters.
QString Padded(const QString& title) {
    // Counts characters, not UTF-8 bytes: "Café €" has 6 and gets 15 blanks. A longer title would
    // not be cut, as leftJustified truncates only on request.
    return title.leftJustified(21, ' ');
}

// What a file without any header bytes shows: all codes 0, the zero title as "J".
const QStringList kZeroHeaderCells{"J",    "Invalid ROM Size", "LoROM/ROM", "",
                                   "NTSC", "No License",       "1.0"};

} // namespace

class RomListRowTest : public QObject {
    Q_OBJECT

private slots:
    // On Unix the application object adopts the locale of the environment when it is created. This
    // slot runs after that, so the setting made here is the one that holds for the tests.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The messages below are compared word for word.
        std::setlocale(LC_MESSAGES, "C");
    }

    // The prefix is the folder plus one slash, ready for a file name to be appended. The root
    // already ends in a slash and must not become "//", and blanks at the end belong to the
    // folder's name.
    void romFolderOf_data() {
        QTest::addColumn<QString>("folderTreePath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << "/home/u/Roms"
                                << "/home/u/Roms/";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("trailing spaces kept") << "/home/u/Roms   "
                                              << "/home/u/Roms   /";
        QTest::newRow("case kept") << "/MEDIA/Snes"
                                   << "/MEDIA/Snes/";
    }
    void romFolderOf() {
        QFETCH(QString, folderTreePath);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(cartolux::RomFolderOf(folderTreePath.toStdString())),
                 expected);
    }

    void rowOfAMadeUpImage_data() {
        QTest::addColumn<RomRecipe>("recipe");
        // In display order: title, ROM size, mapping and type, SRAM size, video, licensee,
        // version. An SRAM cell is empty when the image has none.
        QTest::addColumn<QStringList>("cells");

        // The version byte is printed in decimal after "1.", so 12 gives "1.12". ROM size code 9
        // gives 4 Mbit, and code 0x0A in the cut-off image further down gives twice that.
        const RomRecipe lo{.title = "LOROM GAME",
                           .typeCode = 0x02,
                           .romSizeCode = 0x09,
                           .sramSizeCode = 0x03,
                           .countryCode = 0x02,
                           .licenseeByte = 0x01,
                           .versionCode = 12};
        QTest::newRow("LoROM")
            << lo << QStringList{Padded("LOROM GAME"), "4 Mbit", "LoROM/ROM/SRAM", "64 Kbit", "PAL",
                                 "Nintendo",           "1.12"};

        // The copier header shifts the whole image, so these cells come out right only if the
        // reader allows for it. Size code 0x0D is listed as 48 Mbit, although doubling on from 4
        // Mbit at code 9 would give 64, so the sizes cannot simply be computed as powers of two.
        const RomRecipe hi{.copierHeader = true,
                           .mapping = Mapping::HiROM,
                           .title = "HiROM game",
                           .typeCode = 0x13,
                           .romSizeCode = 0x0D,
                           .countryCode = 0x00,
                           .licenseeByte = 0x1C};
        QTest::newRow("HiROM behind a copier header, list wording")
            << hi
            << QStringList{
                   Padded("HiROM game"), "48 Mbit", "HiROM/ROM/FX", "", "NTSC", "Tecmo", "1.0"};

        // Unknown codes do not make the read fail: each gets its own wording in its cell, and the
        // mapping before the slash is still shown. Version 255 must read "1.255"; taken as a
        // signed byte it would come out as -1.
        const RomRecipe invalid{.typeCode = 6,
                                .romSizeCode = 7,
                                .sramSizeCode = 6,
                                .countryCode = 15,
                                .licenseeByte = 2,
                                .versionCode = 255};
        QTest::newRow("unlisted codes") << invalid
                                        << QStringList{Padded("CARTOLUX SAMPLE"),
                                                       "Invalid ROM Size",
                                                       "LoROM/Invalid ROM Type",
                                                       "Invalid SRAM Size",
                                                       "Invalid Video",
                                                       "Unknown License",
                                                       "1.255"};

        // A leading blank makes the whole title count as missing. The cell is then a bare "J"
        // without padding, the same as for a title of zeros, while the other cells are filled as
        // usual.
        const RomRecipe spaceTitle{.title = " SPACE FIRST"};
        QTest::newRow("title starting with a space")
            << spaceTitle << QStringList{"J", "2 Mbit", "LoROM/ROM", "", "NTSC", "Nintendo", "1.0"};

        // Byte 0x80 tells Windows-1252 from Latin-1: it is the euro sign in the first and a
        // control character in the second. Byte 0xE9 is é in both.
        const RomRecipe ansi{.title = "Caf\xe9 \x80"};
        QTest::newRow("title in Windows-1252")
            << ansi
            << QStringList{Padded(QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac")),
                           "2 Mbit",
                           "LoROM/ROM",
                           "",
                           "NTSC",
                           "Nintendo",
                           "1.0"};

        // Licensee byte 0x33 sends the lookup to the two-character maker code, so the name comes
        // from "A4" and not from 0x33 itself.
        const RomRecipe extended{.licenseeByte = 0x33, .makerCode = "A4"};
        QTest::newRow("extended maker code")
            << extended
            << QStringList{
                   Padded("CARTOLUX SAMPLE"), "2 Mbit", "LoROM/ROM", "", "NTSC", "Konami", "1.0"};

        // A letter as second character turns the pair into "00" before it is converted.
        const RomRecipe letterSecond{.licenseeByte = 0x33, .makerCode = "0F"};
        // "0F" therefore ends up as code 0, which a header of zeros has too, and the cell reads
        // "No License" rather than "Unknown License".
        QTest::newRow("maker code with a letter second")
            << letterSecond << QStringList{Padded("CARTOLUX SAMPLE"),
                                           "2 Mbit",
                                           "LoROM/ROM",
                                           "",
                                           "NTSC",
                                           "No License",
                                           "1.0"};
    }
    void rowOfAMadeUpImage() {
        QFETCH(RomRecipe, recipe);
        QFETCH(QStringList, cells);
        // Kept in a variable because the length reported must match the bytes written, with the
        // copier header counted where the recipe has one.
        const std::vector<std::uint8_t> image = cartolux::BuildRomImage(recipe);
        cartolux::test::WriteBytes(folder_.path(), "game.smc", image);

        int error = 0;
        const auto reading =
            cartolux::ReadRomListRow(cartolux::test::NativePath(folder_.path() + "/"),
                                     cartolux::LooseRomItem("game.smc"), error);
        // QVERIFY leaves the slot on failure, so the lines below never look into an empty result.
        QVERIFY(reading);
        QCOMPARE(Cells(reading->cells), cells);
        QCOMPARE(reading->length, image.size());
    }

    // Header bytes past the end of the file count as zeros and are not an error. A short file
    // still gets a full row, and its length is the true one, 0 for the empty file.
    void shortFileReadsAsZeros_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("cells");

        QTest::newRow("empty file") << QByteArray() << kZeroHeaderCells;
        // The 1000 bytes are all the letter C, so a reader that took its header from the bytes
        // that do exist would show a title of Cs instead of "J".
        QTest::newRow("ends before the header") << QByteArray(1000, '\x43') << kZeroHeaderCells;

        const RomRecipe recipe{.title = "CUT SHORT",
                               .typeCode = 0x01,
                               .romSizeCode = 0x0A,
                               .sramSizeCode = 0x02,
                               .countryCode = 0x02,
                               .versionCode = 3};
        const std::vector<std::uint8_t> image = cartolux::BuildRomImage(recipe);
        // Cut after the ROM size code: the SRAM, country, licensee and version bytes are gone.
        const QByteArray cut(reinterpret_cast<const char*>(image.data()), 0x7FC0 + 0x18);
        // The cut keeps 0x7FD8 = 32728 bytes, the last being the ROM size code at 0x7FD7. Title,
        // type and size therefore survive, while country 2 falls back to 0 and shows NTSC instead
        // of PAL, and version 3 shows as "1.0". The type still says RAM beside an empty SRAM cell,
        // because the two come from different bytes.
        QTest::newRow("ends inside the header")
            << cut << QStringList{Padded("CUT SHORT"), "8 Mbit", "LoROM/ROM/RAM", "", "NTSC",
                                  "No License",        "1.0"};
    }
    void shortFileReadsAsZeros() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, cells);
        cartolux::test::WriteBytes(folder_.path(), "short.smc",
                                   std::vector<std::uint8_t>(content.begin(), content.end()));

        int error = 0;
        const auto reading =
            cartolux::ReadRomListRow(cartolux::test::NativePath(folder_.path() + "/"),
                                     cartolux::LooseRomItem("short.smc"), error);
        QVERIFY(reading);
        QCOMPARE(Cells(reading->cells), cells);
        QCOMPARE(reading->length, static_cast<std::uint64_t>(content.size()));
    }

    void unreadablePath_data() {
        QTest::addColumn<QString>("name"); // inside the temporary folder
        QTest::addColumn<int>("error");
        QTest::newRow("file that vanished") << "vanished.smc" << ENOENT;
        QTest::newRow("dangling symlink") << "dangling.smc" << ENOENT;
        QTest::newRow("symlink loop") << "loop.smc" << ELOOP;
        QTest::newRow("path through a file") << "plain.smc/x.smc" << ENOTDIR;
        QTest::newRow("folder") << "folder.smc" << EISDIR;
    }
    // The whole setup runs again for each row. From the second row on the links and the folder
    // already exist, so creating them fails without harm and the results are not checked.
    void unreadablePath() {
        QFETCH(QString, name);
        QFETCH(int, error);
        const QDir dir(folder_.path());
        cartolux::test::WriteRom(folder_.path(), "vanished.smc", RomRecipe{});
        QVERIFY(QFile::remove(dir.filePath("vanished.smc")));
        // Nothing creates gone.smc, so the link has no target and opening it gives ENOENT.
        QFile::link(dir.filePath("gone.smc"), dir.filePath("dangling.smc"));
        QFile::link(dir.filePath("loop.smc"), dir.filePath("loop.smc"));
        cartolux::test::WriteRom(folder_.path(), "plain.smc", RomRecipe{});
        // Linux lets a folder be opened for reading and reports EISDIR only when it is read, so
        // checking the open call alone would miss this case.
        dir.mkdir("folder.smc");

        // Starts at 0, which none of the rows expects, so a match shows that ReadRomListRow stored
        // the error.
        int actual = 0;
        QVERIFY(!cartolux::ReadRomListRow(cartolux::test::NativePath(dir.path() + "/"),
                                          cartolux::LooseRomItem(cartolux::test::NativePath(name)),
                                          actual));
        QCOMPARE(actual, error);
    }

    // The first character is not a hexadecimal digit in these codes. The blank matters because
    // strtol and its relatives skip leading blanks and would read " 5" as 5.
    void makerCodeThatIsNoNumber_data() {
        QTest::addColumn<QByteArray>("makerCode");
        QTest::newRow("letter G first") << QByteArray("G1");
        QTest::newRow("blank first") << QByteArray(" 5");
        // The literal is split because "\07" would be a single octal escape. The length is given
        // because the constructor would otherwise stop at the NUL and leave an empty code.
        QTest::newRow("NUL first") << QByteArray("\0"
                                                 "7",
                                                 2);
    }
    void makerCodeThatIsNoNumber() {
        QFETCH(QByteArray, makerCode);
        const RomRecipe recipe{.licenseeByte = 0x33, .makerCode = makerCode.toStdString()};
        cartolux::test::WriteRom(folder_.path(), "BAD.SMC", recipe);

        int error = 0;
        const auto reading =
            cartolux::ReadRomListRow(cartolux::test::NativePath(folder_.path() + "/"),
                                     cartolux::LooseRomItem("BAD.SMC"), error);
        QVERIFY(reading);
        // A maker code that cannot be converted is not a read error; it shows up in the licensee
        // cell, index 5, and nowhere else.
        QCOMPARE(error, 0);
        QCOMPARE(QString::fromStdString(reading->cells[5]), QStringLiteral("No License"));
    }

    // The message is built from the path and number passed in, so no such file has to exist. The
    // numbers 2, 13 and 21 are the Linux values of these errno names.
    void errorMessages_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << ENOENT
                                 << "Error when reading /roms/GAME.SMC Error code = 2(No such file "
                                    "or directory)";
        QTest::newRow("no access")
            << EACCES
            << "Error when reading /roms/GAME.SMC Error code = 13(Permission "
               "denied)";
        QTest::newRow("folder") << EISDIR
                                << "Error when reading /roms/GAME.SMC Error code = 21(Is a "
                                   "directory)";
    }
    void errorMessages() {
        QFETCH(int, error);
        QFETCH(QString, message);
        QCOMPARE(QString::fromStdString(cartolux::ReadErrorMessage("/roms/GAME.SMC", error)),
                 message);
        // Ties the two functions together: the message must end with exactly what ErrorCodeText
        // gives for the same number.
        QVERIFY(message.endsWith(QString::fromStdString(cartolux::ErrorCodeText(error))));
    }

private:
    // Deleted with its contents when the test object is destroyed, after the last slot.
    QTemporaryDir folder_;
};

QTEST_GUILESS_MAIN(RomListRowTest)
#include "RomListRowTest.moc"
