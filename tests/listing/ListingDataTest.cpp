// The listing's rows as CSV and JSON: the text listing's fields and the full name, quoted and
// escaped so that any title or name survives, in both forms, and a file that cannot be read.
#include "library/RomFileList.h"
#include "library/RomListRow.h"
#include "listing/ListingWriter.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace cartolux;

// Qt Test needs these to keep the enums in data columns and fetch them again. The macro has to
// stand outside any namespace, which is why the names are written in full.
Q_DECLARE_METATYPE(cartolux::ListingForm)
Q_DECLARE_METATYPE(cartolux::ListingFormat)

namespace {

// Lists a real folder the long way: RomFileList finds the files and ListingText reads and formats
// them. The failure details are dropped here, and the callers use the result without checking it,
// so this is meant for folders where each file can be read.
std::optional<std::string> ListFolder(const QString& folder, ListingFormat format,
                                      ListingForm form = ListingForm::AllRomInformation) {
    RomFileList file1;
    file1.setPath(test::NativePath(folder));
    ListingFailure failure;
    return ListingText(
        {.form = form, .comment = std::nullopt, .format = format},
        {RomFolderOf(test::NativePath(folder)), file1.items(), test::NativePath(folder)}, failure);
}

// Two files whose titles need quoting and escaping: a quote and a comma, and a NUL.
void WriteFolder(const QString& folder) {
    // The title has 13 characters, so the listing shows it with 8 blanks after it to fill 21. The
    // type code is left at its default, which is why the row says LoROM/ROM and yet has 64 Kbit in
    // the RAM column.
    test::WriteRom(folder, "a.sfc",
                   {.title = "SAY \"HI\", ALL",
                    .sramSizeCode = 3,
                    .countryCode = 2,
                    .licenseeByte = 0x1C,
                    .versionCode = 10});
    // The length 7 is needed: without it the string would end at the NUL and the title would be
    // just "NUL".
    test::WriteRom(folder, "b.smc", {.copierHeader = true, .title = std::string("NUL\0END", 7)});
}

} // namespace

class ListingDataTest final : public QObject {
    Q_OBJECT

private slots:
    void csvRows();
    void jsonRows();
    void emptyFolder_data();
    void emptyFolder();
    void nameThatIsNoUtf8();
    void unreadableFileGivesNothing_data();
    void unreadableFileGivesNothing();
};

void ListingDataTest::csvRows() {
    test::TemporaryFolder dir;
    WriteFolder(dir.path());
    // The expected text is compared byte by byte, so the folder is put into the file system's
    // encoding first.
    const QByteArray folder = QFile::encodeName(dir.path());
    // 7 title bytes and 14 blanks make up the 21 characters.
    const QByteArray nulTitle = QByteArray("NUL\0END", 7) + QByteArray(14, ' ');
    // Only a field with a comma, a quote or a line break is quoted.
    QCOMPARE(QByteArray::fromStdString(*ListFolder(dir.path(), ListingFormat::Csv)),
             "DOS Name,Name,Type,Size,RAM,Video,License,Version,Full name\r\n"
             "a.sfc,\"SAY \"\"HI\"\", ALL        \",LoROM/ROM,2 Mbit,64 Kbit,PAL,Tecmo,1.10," +
                 folder + "/a.sfc\r\nb.smc," + nulTitle + ",LoROM/ROM,2 Mbit,,NTSC,Nintendo,1.0," +
                 folder + "/b.smc\r\n");
    // The short form drops the columns between title and full name but quotes by the same rule.
    // The NUL title stays unquoted in both forms.
    QCOMPARE(QByteArray::fromStdString(
                 *ListFolder(dir.path(), ListingFormat::Csv, ListingForm::OnlyName)),
             "DOS Name,Name,Full name\r\na.sfc,\"SAY \"\"HI\"\", ALL        \"," + folder +
                 "/a.sfc\r\nb.smc," + nulTitle + "," + folder + "/b.smc\r\n");
}

// JSON Lines: one object per file and line, with the keys the command-line tools use.
void ListingDataTest::jsonRows() {
    test::TemporaryFolder dir;
    WriteFolder(dir.path());
    const QList<QByteArray> lines =
        QByteArray::fromStdString(*ListFolder(dir.path(), ListingFormat::Json)).split('\n');
    // Two objects, each ended by a line feed, split into three pieces, the last of them empty.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QByteArray()); // the last line ends too
    QJsonParseError error;
    const QJsonObject first = QJsonDocument::fromJson(lines[0], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // One key for each CSV column, so a field added to one format and not the other is noticed.
    QCOMPARE(first.keys().size(), 9);
    QCOMPARE(first["file_name"].toString(), QStringLiteral("a.sfc"));
    QCOMPARE(first["title"].toString(), QStringLiteral("SAY \"HI\", ALL        "));
    QCOMPARE(first["type"].toString(), QStringLiteral("LoROM/ROM"));
    QCOMPARE(first["rom_size"].toString(), QStringLiteral("2 Mbit"));
    QCOMPARE(first["sram_size"].toString(), QStringLiteral("64 Kbit"));
    QCOMPARE(first["video"].toString(), QStringLiteral("PAL"));
    QCOMPARE(first["licensee"].toString(), QStringLiteral("Tecmo"));
    QCOMPARE(first["version"].toString(), QStringLiteral("1.10"));
    QCOMPARE(first["path"].toString(), dir.filePath("a.sfc"));
    // JSON does not allow a raw control character inside a string, so the NUL has to be written as
    // an escape; parsing the line must bring it back in its place.
    QCOMPARE(QJsonDocument::fromJson(lines[1]).object()["title"].toString(),
             QString::fromLatin1(QByteArray("NUL\0END", 7) + QByteArray(14, ' ')));

    const QList<QByteArray> names =
        QByteArray::fromStdString(
            *ListFolder(dir.path(), ListingFormat::Json, ListingForm::OnlyName))
            .split('\n');
    QCOMPARE(QJsonDocument::fromJson(names[1]).object().keys(),
             (QStringList{"file_name", "path", "title"})); // keys come back sorted
}

// An empty folder is a success and not a failure. CSV still has its heading line, while JSON Lines
// has no heading and is therefore empty text.
void ListingDataTest::emptyFolder_data() {
    QTest::addColumn<ListingFormat>("format");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CSV") << ListingFormat::Csv
                         << QByteArray("DOS Name,Name,Type,Size,RAM,Video,License,Version,"
                                       "Full name\r\n");
    QTest::newRow("JSON") << ListingFormat::Json << QByteArray();
}

void ListingDataTest::emptyFolder() {
    QFETCH(ListingFormat, format);
    QFETCH(QByteArray, text);
    test::TemporaryFolder dir;
    QCOMPARE(QByteArray::fromStdString(*ListFolder(dir.path(), format)), text);
}

// JSON text is UTF-8: a name's stray byte becomes U+FFFD there, while CSV keeps the bytes.
void ListingDataTest::nameThatIsNoUtf8() {
    test::TemporaryFolder dir;
    // 0xE9 would begin a three-byte UTF-8 sequence, but the dot after it cannot continue one, so
    // it counts as a single stray byte.
    const std::string name = "caf\xE9.sfc";
    // The path is joined as plain bytes, since a QString could not carry the stray byte through to
    // the file name.
    QVERIFY(WriteFileBytes(test::NativePath(dir.path()) + "/" + name, BuildRomImage({})));
    const std::string json = *ListFolder(dir.path(), ListingFormat::Json);
    // EF BF BD is U+FFFD in UTF-8. The quotes around the name show that it is the complete value
    // and not the end of the path.
    QVERIFY(json.find("\"caf\xEF\xBF\xBD.sfc\"") != std::string::npos);
    QVERIFY(!QJsonDocument::fromJson(QByteArray::fromStdString(json)).isNull());
    // The line feed before the name is the end of the heading line, so the match is the first
    // field of a row.
    QVERIFY(ListFolder(dir.path(), ListingFormat::Csv)->find("\n" + name + ",") !=
            std::string::npos);
    ::unlink((test::NativePath(dir.path()) + "/" + name)
                 .c_str()); // the toolkit cannot name it to remove
}

void ListingDataTest::unreadableFileGivesNothing_data() {
    QTest::addColumn<ListingFormat>("format");
    QTest::newRow("CSV") << ListingFormat::Csv;
    QTest::newRow("JSON") << ListingFormat::Json;
}

void ListingDataTest::unreadableFileGivesNothing() {
    QFETCH(ListingFormat, format);
    test::TemporaryFolder dir;
    test::WriteRom(dir.path(), "a.sfc", {});
    // The list is made by hand because scanning the folder would not find gone.sfc. The readable
    // file comes first, so the failure occurs after one row has already succeeded, and that row
    // must not be returned alone.
    const std::vector<RomItem> names = {LooseRomItem("a.sfc"), LooseRomItem("gone.sfc")};
    ListingFailure failure;
    const auto text = ListingText(
        {.format = format},
        {RomFolderOf(test::NativePath(dir.path())), names, test::NativePath(dir.path())}, failure);
    QVERIFY(!text);
    QCOMPARE(failure.error, ENOENT);
    // The failure names the file with its folder, ready to be shown in a message.
    QCOMPARE(QString::fromStdString(failure.path), dir.filePath("gone.sfc"));
}

QTEST_GUILESS_MAIN(ListingDataTest)
#include "ListingDataTest.moc"
