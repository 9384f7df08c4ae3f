// The listing text over folders of made-up ROMs: the rows of both forms with their column
// rule, the comment, header and footer, the order of the rows, the progress, and a file that
// cannot be read.
#include "listing/ListingWriter.h"

#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/EarlyListingRows.h"
#include "support/ArchiveFixtures.h"
#include "support/Files.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <utility>

using namespace cartolux;

// The tables below carry these types in their columns; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(cartolux::ListingForm)
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

// The literals join into one line, which fixes where the columns begin: name at 0, title at 15,
// type at 37, size at 53, RAM at 61, video at 70, licensee at 76 and version at 89.
const QByteArray kHeader = "DOS Name       Name                  Type            Size    RAM      "
                           "Video License      Version";
const QByteArray kRule = "--------       ----                  ----            ----    ---      "
                         "----- -------      --------";

// Every line ends in CR LF.
QByteArray Lines(const QList<QByteArray>& lines) {
    QByteArray text;
    for (const QByteArray& line : lines)
        text += line + "\r\n";
    return text;
}

// Starts with the blank line that parts it from what comes before, so with no rows it follows the
// header or the comment directly.
QByteArray Footer(int count, const QString& folder) {
    return Lines({"", "ROMs: " + QByteArray::number(count), "Dir : " + folder.toUtf8(), "",
                  "Cartolux 0.90"});
}

// The folder listed as the main window lists it: its ROM files in the file list's order.
std::optional<std::string> ListFolder(const QString& folder, const ListingChoices& choices,
                                      const ListingProgress& progress = {}) {
    // The folder goes in twice: RomFolderOf's form to open the files with, the plain path for the
    // Dir line. The failure is dropped; tests that need the reason call ListingText themselves.
    RomFileList file1;
    file1.setPath(test::NativePath(folder));
    ListingFailure failure;
    return ListingText(
        choices, {RomFolderOf(test::NativePath(folder)), file1.items(), test::NativePath(folder)},
        failure, progress);
}

// One row of a test's table for each listing format, in its "format" column.
void AddFormatRows() {
    // The format goes in as an int, so the column needs no declared metatype; the tests turn it
    // back with ListingFormat(format).
    QTest::addColumn<int>("format");
    QTest::newRow("text") << int(ListingFormat::Text);
    QTest::newRow("CSV") << int(ListingFormat::Csv);
    QTest::newRow("JSON") << int(ListingFormat::Json);
}

// The rows of a listing, between the column header (if any) and the footer.
QByteArray RowsOf(const std::optional<std::string>& listing, int count, bool header) {
    // Splitting at the line feed leaves the CR on each line and joining puts the line feeds back,
    // so rows keep their CR LF. The two lines skipped are the column header and its rule.
    QList<QByteArray> lines = QByteArray::fromStdString(listing.value_or("")).split('\n');
    return lines.mid(header ? 2 : 0, count).join('\n') + '\n';
}

} // namespace

class ListingWriterTest final : public QObject {
    Q_OBJECT

private slots:
    void rowsInBothForms_data();
    void rowsInBothForms();
    void commentHeaderAndFooter_data();
    void commentHeaderAndFooter();
    void rowsFollowTheFileList();
    void rowsReadAsTheFolderIsAreTheSame_data();
    void rowsReadAsTheFolderIsAreTheSame();
    void progressBeforeEveryFile();
    void unreadableFileStopsTheListing();
    void folderThatCannotBeSearchedGivesNoListing_data();
    void folderThatCannotBeSearchedGivesNoListing();
    void realRomsListAsTheirHeadersSay();
};

void ListingWriterTest::rowsInBothForms_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<QByteArray>("allInformation");
    QTest::addColumn<QByteArray>("onlyName");

    // The name is filled out to 15 characters, the title to 21 with one blank after it. ROM size
    // code 0x0B gives 16 Mbit, 0x0A 8 and 0x09 4; SRAM code 3 gives 64 Kbit and 1 gives 16.
    QTest::newRow("every field within its column")
        << "game.smc"
        << RomRecipe{.title = "SUPER GAME",
                     .typeCode = 0x02,
                     .romSizeCode = 0x0B,
                     .sramSizeCode = 0x03}
        << QByteArray("game.smc       SUPER GAME            LoROM/ROM/SRAM  16 Mbit 64 Kbit  "
                      "NTSC  Nintendo     1.0")
        << QByteArray("game.smc       SUPER GAME           ");
    // The name fills its column exactly and no blank is added between the fields. The RAM field
    // follows its own size code, not the type, so LoROM/ROM stands beside 16 Kbit.
    QTest::newRow("15-character name runs into the title")
        << "fifteen chars.1" << RomRecipe{.title = "LONG NAME", .sramSizeCode = 0x01}
        << QByteArray("fifteen chars.1LONG NAME             LoROM/ROM       2 Mbit  16 Kbit  "
                      "NTSC  Nintendo     1.0")
        << QByteArray("fifteen chars.1LONG NAME            ");
    QTest::newRow("empty SRAM field filled out to its width")
        << "a.smc" << RomRecipe{.title = "NO SRAM", .romSizeCode = 0x09}
        << QByteArray("a.smc          NO SRAM               LoROM/ROM       4 Mbit           "
                      "NTSC  Nintendo     1.0")
        << QByteArray("a.smc          NO SRAM              ");
    // A field too long is written whole, not cut: 19 characters in a column of 16 push the rest of
    // the row 3 to the right.
    QTest::newRow("19-character type runs into the size")
        << "dsp.sfc"
        << RomRecipe{.title = "DSP GAME",
                     .typeCode = 0x05,
                     .romSizeCode = 0x0A,
                     .sramSizeCode = 0x01}
        << QByteArray("dsp.sfc        DSP GAME              LoROM/ROM/DSP1/SRAM8 Mbit  16 Kbit  "
                      "NTSC  Nintendo     1.0")
        << QByteArray("dsp.sfc        DSP GAME             ");
    QTest::newRow("38-character licensee written in full")
        << "malibu.smc" << RomRecipe{.title = "MALIBU", .romSizeCode = 0x0C, .licenseeByte = 0x4D}
        << QByteArray("malibu.smc     MALIBU                LoROM/ROM       32 Mbit          "
                      "NTSC  Malibu Games (T*HQ Inc.) / Black Pearl1.0")
        << QByteArray("malibu.smc     MALIBU               ");
    // The version byte follows 1. in decimal, so 10 reads 1.10 and does not carry into the first
    // number.
    QTest::newRow("Tecmo in the list wording, PAL, version 10")
        << "tecmo.smc"
        << RomRecipe{.title = "TECMO GAME",
                     .countryCode = 0x03,
                     .licenseeByte = 0x1C,
                     .versionCode = 10}
        << QByteArray("tecmo.smc      TECMO GAME            LoROM/ROM       2 Mbit           "
                      "PAL   Tecmo        1.10")
        << QByteArray("tecmo.smc      TECMO GAME           ");
    // Licensee byte 0x33 sends the lookup to the two-character maker code, read as hexadecimal.
    // The copier header must not shift the fields read, and ROM size code 0x0D reads 48 Mbit, not
    // the 64 that doubling would give.
    QTest::newRow("HiROM behind a copier header, extended maker code")
        << "ea.swc"
        << RomRecipe{.copierHeader = true,
                     .mapping = Mapping::HiROM,
                     .title = "EA GAME",
                     .typeCode = 0x13,
                     .romSizeCode = 0x0D,
                     .sramSizeCode = 0x05,
                     .countryCode = 0x0E,
                     .licenseeByte = 0x33,
                     .versionCode = 255,
                     .makerCode = "13"}
        << QByteArray("ea.swc         EA GAME               HiROM/ROM/FX    48 Mbit 256 Kbit "
                      "PAL   Electronic Arts1.255")
        << QByteArray("ea.swc         EA GAME              ");
    QTest::newRow("maker code that is no hexadecimal number")
        << "maker.smc" << RomRecipe{.title = "BAD MAKER", .licenseeByte = 0x33, .makerCode = "G1"}
        << QByteArray("maker.smc      BAD MAKER             LoROM/ROM       2 Mbit           "
                      "NTSC  No License   1.0")
        << QByteArray("maker.smc      BAD MAKER            ");
    // Counted in characters, not in the bytes of their UTF-8 form; NUL bytes stay.
    const QByteArray title =
        QByteArray("CAF\xC3\x89") + '\0' + "\xE2\x82\xAC" + QByteArray(15, ' '); // "CAFÉ", NUL, "€"
    // The length of 6 is given because a plain literal would end at its NUL. Six characters and 15
    // blanks make 21, though the UTF-8 form takes 24 bytes: two for 0xC9 and three for 0x80.
    QTest::newRow("title of code-page characters and a NUL")
        << "cafe.smc" << RomRecipe{.title = std::string("CAF\xC9\0\x80", 6)}
        << "cafe.smc       " + title + " LoROM/ROM       2 Mbit           NTSC  Nintendo     1.0"
        << "cafe.smc       " + title;
    // Eleven characters get 4 blanks to reach 15. In UTF-8 the name already takes 15 bytes, so
    // counting bytes would add none. The c and d are written \x63 and \x64 because they would
    // otherwise be read as part of the hex escape before them.
    QTest::newRow("name of several-byte characters")
        << QStringLiteral("Ünïcødé.fig") << RomRecipe{.title = "UNICODE"}
        << QByteArray("\xC3\x9Cn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9.fig    UNICODE               "
                      "LoROM/ROM       2 Mbit           NTSC  Nintendo     1.0")
        << QByteArray("\xC3\x9Cn\xC3\xAF\x63\xC3\xB8\x64\xC3\xA9.fig    UNICODE              ");
}

void ListingWriterTest::rowsInBothForms() {
    QFETCH(QString, name);
    QFETCH(RomRecipe, recipe);
    QFETCH(QByteArray, allInformation);
    QFETCH(QByteArray, onlyName);
    QTemporaryDir folder;
    test::WriteRom(folder.path(), name, recipe);

    const std::optional<std::string> all = ListFolder(folder.path(), {});
    QVERIFY(all);
    QCOMPARE(RowsOf(all, 1, true), allInformation + "\r\n");
    const std::optional<std::string> names =
        ListFolder(folder.path(), {.form = ListingForm::OnlyName});
    QCOMPARE(RowsOf(names, 1, false), onlyName + "\r\n");
}

void ListingWriterTest::commentHeaderAndFooter_data() {
    QTest::addColumn<ListingForm>("form");
    QTest::addColumn<std::optional<std::string>>("comment");
    QTest::addColumn<QByteArray>("expected"); // before the footer

    QTest::newRow("all information") << ListingForm::AllRomInformation
                                     << std::optional<std::string>() << Lines({kHeader, kRule});
    QTest::newRow("only name") << ListingForm::OnlyName << std::optional<std::string>()
                               << QByteArray();
    // The text's own line break, the block's line end, then its empty line.
    QTest::newRow("comment as the dialog starts with it")
        << ListingForm::AllRomInformation
        << std::optional<std::string>("Enter your comment here.\n")
        << Lines({"Enter your comment here.", "", "", kHeader, kRule});
    // CR LF, a lone LF and a lone CR each count as one line break. Since the text does not end in
    // one, a single blank line follows it, where the comment above gets two.
    QTest::newRow("comment of several lines, only name")
        << ListingForm::OnlyName << std::optional<std::string>("one\r\ntwo\nthree\rfour")
        << Lines({"one", "two", "three", "four", ""});
}

void ListingWriterTest::commentHeaderAndFooter() {
    QFETCH(ListingForm, form);
    QFETCH(std::optional<std::string>, comment);
    QFETCH(QByteArray, expected);
    QTemporaryDir empty;

    const std::optional<std::string> listing =
        ListFolder(empty.path(), {.form = form, .comment = comment});
    QVERIFY(listing);
    QCOMPARE(QByteArray::fromStdString(*listing), expected + Footer(0, empty.path()));
}

void ListingWriterTest::rowsFollowTheFileList() {
    QTemporaryDir folder;
    for (const char* name : {"b.smc", "A.sfc", "c.fig"})
        test::WriteRom(folder.path(), QString::fromLatin1(name), {.title = name});
    // Neither sorted nor in the order of writing, so the rows can match just one source: the items
    // handed in.
    const std::vector<RomItem> names = {LooseRomItem("c.fig"), LooseRomItem("A.sfc"),
                                        LooseRomItem("b.smc")};

    ListingFailure failure;
    const std::optional<std::string> listing =
        ListingText({.form = ListingForm::OnlyName},
                    {RomFolderOf(test::NativePath(folder.path())), names, "/roms"}, failure);
    QVERIFY(listing);
    const QByteArray blank(15, ' ');
    // A title of five characters takes 15 blanks and one more to fill 21. The Dir line repeats the
    // path handed in, /roms, although the files were read elsewhere.
    QCOMPARE(QByteArray::fromStdString(*listing),
             Lines({"c.fig          c.fig" + blank + ' ', "A.sfc          A.sfc" + blank + ' ',
                    "b.smc          b.smc" + blank + ' '}) +
                 Footer(3, QStringLiteral("/roms")));
}

void ListingWriterTest::rowsReadAsTheFolderIsAreTheSame_data() {
    AddFormatRows();
}

// The loose ROMs' rows read while the folder is, as cartolux-listing reads them, make the
// listing the rows read afterwards make: the same rows in the file list's order, archived ones
// among them.
void ListingWriterTest::rowsReadAsTheFolderIsAreTheSame() {
    QFETCH(int, format);
    QTemporaryDir folder;
    // Since 7 and 300 share no factor, the 300 titles differ, and their order is not that of the
    // names: rom 1 gets 7, rom 43 gets 1. A row put in the wrong place therefore shows.
    for (int i = 0; i < 300; ++i)
        test::WriteRom(folder.path(), QStringLiteral("rom %1.%2").arg(i).arg(i % 3 ? "smc" : "sfc"),
                       {.copierHeader = i % 4 == 0,
                        .mapping = i % 2 ? Mapping::HiROM : Mapping::LoROM,
                        .title = "TITLE " + std::to_string(i * 7 % 300),
                        .versionCode = static_cast<std::uint8_t>(i % 5)});
    // Its two ROMs count as items of their own, which makes 302 with the loose ones, so rows of
    // both kinds have to be merged in the right order.
    test::WriteArchive(folder.filePath("rom 150 pack.zip"), test::ArchiveFormat::ZipStored,
                       {{"inside.sfc", BuildRomImage({.title = "INSIDE"})},
                        {"second.sfc", BuildRomImage({.title = "SECOND"})}});
    const std::string path = test::NativePath(folder.path());
    const ListingChoices choices{.format = ListingFormat(format)};
    RomFileList plain;
    plain.setPath(path);
    ListingFailure failure;
    const std::optional<std::string> afterwards =
        ListingText(choices, {RomFolderOf(path), plain.items(), path}, failure);

    RomFileList early;
    ListingFolder listed{RomFolderOf(path), {}, path};
    // Reads the folder into early and so has to come before its items are taken; the result lets
    // ListingText use rows made during that reading.
    listed.earlyRow = ReadWithEarlyRows(early, path);
    listed.items = early.items();
    listed.sharedItems = early.sharedItems();
    const std::optional<std::string> asFound = ListingText(choices, listed, failure);
    QVERIFY(afterwards);
    QCOMPARE(early.items().size(), std::size_t{302});
    QCOMPARE(asFound, afterwards);
}

void ListingWriterTest::folderThatCannotBeSearchedGivesNoListing_data() {
    AddFormatRows();
}

// The file list could not tell the folder's entries apart: no listing of a folder that only
// looks empty, whatever the format, and the failure names the folder.
void ListingWriterTest::folderThatCannotBeSearchedGivesNoListing() {
    QFETCH(int, format);
    ListingFailure failure;
    // EACCES stands for what the file list reported; with it given, the empty list of items must
    // not be written out as a folder with 0 ROMs.
    const std::optional<std::string> listing =
        ListingText({.format = ListingFormat(format)}, {"/roms/", {}, "/roms", EACCES}, failure);
    QVERIFY(!listing);
    QCOMPARE(failure.error, EACCES);
    QCOMPARE(QString::fromStdString(failure.path), QStringLiteral("/roms"));
}

void ListingWriterTest::progressBeforeEveryFile() {
    QTemporaryDir folder;
    for (const char* name : {"1.smc", "2.smc", "3.smc"})
        test::WriteRom(folder.path(), QString::fromLatin1(name), {});
    QList<std::pair<std::size_t, std::size_t>> told;
    const auto record = [&](std::size_t index, std::size_t count) {
        told.append({index, count});
    };

    QVERIFY(ListFolder(folder.path(), {}, record));
    // The index counts from 0 and comes with the total, so the last call is 2 of 3 and no call
    // follows the last file.
    QCOMPARE(told, (QList<std::pair<std::size_t, std::size_t>>{{0, 3}, {1, 3}, {2, 3}}));
    told.clear();
    QTemporaryDir empty;
    QVERIFY(ListFolder(empty.path(), {}, record));
    QVERIFY(told.isEmpty());
}

void ListingWriterTest::unreadableFileStopsTheListing() {
    QTemporaryDir folder;
    test::WriteRom(folder.path(), QStringLiteral("1 first.smc"), {});
    test::WriteRom(folder.path(), QStringLiteral("3 last.smc"), {});
    // The middle one is never written to disk, so a good file stands on either side of the
    // failure.
    const std::vector<RomItem> names = {LooseRomItem("1 first.smc"), LooseRomItem("2 gone.smc"),
                                        LooseRomItem("3 last.smc")};
    const std::string romFolder = RomFolderOf(test::NativePath(folder.path()));
    std::size_t lastTold = 0;

    ListingFailure failure;
    const std::optional<std::string> listing =
        ListingText({}, {romFolder, names, test::NativePath(folder.path())}, failure,
                    [&](std::size_t index, std::size_t) { lastTold = index; });
    QVERIFY(!listing);
    QCOMPARE(failure.error, ENOENT);
    // Folder and name are joined without a separator, so RomFolderOf has to end its result with
    // one.
    QCOMPARE(failure.path, romFolder + "2 gone.smc");
    // Progress is told before a file is opened: index 1 was told for the missing file, and 2 never
    // came.
    QCOMPARE(lastTold, std::size_t{1});
}

void ListingWriterTest::realRomsListAsTheirHeadersSay() {
    // The macro also declares folder, which the lines below use.
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    const std::optional<std::string> listing = ListFolder(folder, {});
    QVERIFY(listing);
    // Conversion by length keeps NUL bytes; the search for a title made of 21 of them depends on
    // that.
    const QByteArray text = QByteArray::fromStdString(*listing);
    QVERIFY(text.endsWith(Footer(40, folder)));
    // No "J" for a title that does not start with a letter or digit, unlike the main list.
    QVERIFY(text.contains("\r\nAUDIO.sfc      " + QByteArray(21, '\0') +
                          " LoROM/ROM       Invalid ROM Size         NTSC  No License   1.0\r\n"));
    // The 16-character name is one over its column, so it touches the title and moves the rest of
    // the row by one.
    QVERIFY(text.contains("\r\nbsnesdemo_v1.sfcbsnes test demo       LoROM/ROM       2 Mbit    "
                          "       NTSC  No License   1.0\r\n"));
}

// Runs without a window system. The include below it brings in the code moc generates for a
// Q_OBJECT class defined in a source file.
QTEST_GUILESS_MAIN(ListingWriterTest)
#include "ListingWriterTest.moc"
