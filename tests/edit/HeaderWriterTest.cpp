// Writing the header editor's fields back: exactly the named bytes change, in the header the
// locator found before the write; every refusal leaves the file byte for byte as it was.
#include "edit/HeaderWriter.h"

#include "header/CartHeader.h"
#include "header/RomFile.h"
#include "library/RomItem.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/RomOnDisk.h"
#include "support/Sandbox.h"
#include "views/RomInfoFields.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using namespace cartolux;

namespace {

// Every control changed from what the recipes below hold.
const HeaderFields kEdits{.title = "new Title",
                          .romSize = 3,   // 10/12/16 Mbit, 0x0B
                          .romType = 6,   // ROM/FX, 0x13
                          .sram = 4,      // 0x04
                          .country = 9,   // 0x09
                          .licensee = 75, // Misawa, 0x80
                          .version = "12"};

// The controls with every list left as it was filled.
HeaderFields ListsAsFilled(const std::string& title, const std::string& version) {
    // Only the title and version are set. The five list fields stay at the defaults HeaderFields
    // gives them, which WriteHeaderFields takes as "do not touch this byte"; the title and version
    // are still written.
    HeaderFields fields;
    fields.title = title;
    fields.version = version;
    return fields;
}

// Overwrites as many bytes as the value holds, so the image keeps its length and every later
// offset in the expected bytes still fits.
void Put(QByteArray& bytes, qsizetype offset, const QByteArray& value) {
    bytes.replace(offset, value.size(), value);
}

} // namespace

Q_DECLARE_METATYPE(std::vector<std::uint8_t>)
Q_DECLARE_METATYPE(HeaderFields)

class HeaderWriterTest final : public QObject {
    Q_OBJECT

private slots:
    void writesEachFieldAtItsOffset_data();
    void writesEachFieldAtItsOffset();
    void licenseeByPosition_data();
    void licenseeByPosition();
    void listsLeftAsFilledKeepTheirBytes_data();
    void listsLeftAsFilledKeepTheirBytes();
    void newTitleDoesNotMoveTheWrites();
    void guessedPlacesAreRefused_data();
    void guessedPlacesAreRefused();
    void storedTitle_data();
    void storedTitle();
    void versionByte_data();
    void versionByte();
    void refusalsLeaveTheFileAsItWas_data();
    void refusalsLeaveTheFileAsItWas();
    void readOnlyFileIsRefusedEvenForRoot();
    void failuresNameTheFile();
    void realRomsChangeOnlyTheirHeader_data();
    void realRomsChangeOnlyTheirHeader();
};

// A copier header is 0x200 bytes in front of the image and moves the header by as much: 0x7FC0
// becomes 0x81C0 and 0xFFC0 becomes 0x101C0.
void HeaderWriterTest::writesEachFieldAtItsOffset_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<int>("header");
    QTest::newRow("LoROM") << RomRecipe{} << 0x7FC0;
    QTest::newRow("HiROM") << RomRecipe{.mapping = Mapping::HiROM} << 0xFFC0;
    QTest::newRow("LoROM behind a copier header") << RomRecipe{.copierHeader = true} << 0x81C0;
    QTest::newRow("HiROM behind a copier header")
        << RomRecipe{.copierHeader = true, .mapping = Mapping::HiROM} << 0x101C0;
}

void HeaderWriterTest::writesEachFieldAtItsOffset() {
    QFETCH(RomRecipe, recipe);
    QFETCH(int, header);
    // At 21 characters this fills the whole title field, so remains of it would show behind the
    // shorter new title if the writer did not pad with blanks.
    recipe.title = "OLD TITLE OF THE GAME";
    test::RomOnDisk rom(recipe);
    // A ChangeOutcome that holds no problem means the write succeeded, hence the negation.
    QVERIFY(!WriteHeaderFields(rom.bytesPath(), kEdits));

    // The expected file starts as a copy of the old one and gets only the named bytes. Comparing
    // whole files then catches a stray write anywhere, not just a wrong field.
    QByteArray expected = rom.before;
    // The title is stored in capitals and padded to 21 bytes: 9 characters of "NEW TITLE" and 12
    // blanks.
    Put(expected, header, QByteArray("NEW TITLE") + QByteArray(12, ' '));
    // The six codes lie side by side from header + 0x16: type, ROM size, SRAM, country, licensee,
    // version. For a header at 0x7FC0 that is 0x7FD6 to 0x7FDB. The version text "12" is decimal
    // and becomes 0x0C.
    Put(expected, header + 0x16, QByteArray("\x13\x0B\x04\x09\x80\x0C", 6));
    QCOMPARE(rom.now(), expected);
}

// The licensee field holds a position in the list, not the code to store. The two drift apart
// along the list: position 33 stores 0x33, which is 51, and position 75 stores 0x80. Position 154
// is the last one accepted; 155 is refused in refusalsLeaveTheFileAsItWas.
void HeaderWriterTest::licenseeByPosition_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    QTest::newRow("No License") << 0 << 0x00;
    QTest::newRow("first Nintendo") << 1 << 0x01;
    QTest::newRow("second Nintendo") << 33 << 0x33;
    QTest::newRow("Misawa") << 75 << 0x80;
    QTest::newRow("third Kemco") << 115 << 0xC2;
    QTest::newRow("last Hudson Soft") << 154 << 0xFF;
}

void HeaderWriterTest::licenseeByPosition() {
    QFETCH(int, position);
    QFETCH(int, code);
    // An extended header: its maker code in front of the title stays whatever is chosen.
    test::RomOnDisk rom(RomRecipe{.title = "MAKER", .licenseeByte = 0x33, .makerCode = "A4"});
    HeaderFields fields = kEdits;
    fields.licensee = position;
    QVERIFY(!WriteHeaderFields(rom.bytesPath(), fields));
    const QByteArray now = rom.now();
    // The licensee byte sits at header + 0x1A, here 0x7FDA.
    QCOMPARE(static_cast<std::uint8_t>(now.at(0x7FC0 + 0x1A)), std::uint8_t(code));
    QCOMPARE(now.mid(0x7FB0, 2), QByteArray("A4"));
    // 0x7FDC is the first byte behind the version, so this holds everything after the six codes,
    // up to the end of the file, to its old value.
    QCOMPARE(now.mid(0x7FDC, now.size() - 0x7FDC), rom.before.mid(0x7FDC));
}

void HeaderWriterTest::listsLeftAsFilledKeepTheirBytes_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<HeaderFields>("fields");
    QTest::addColumn<QByteArray>("codes"); // type, ROM size, SRAM, country, licensee, version
    // Starts from kEdits and changes only what the row is about, so the bytes a row does not
    // mention are expected to carry the codes of kEdits.
    const auto with = [](auto change) {
        HeaderFields fields = kEdits;
        change(fields);
        return fields;
    };
    // Codes no list holds, shown as the lists' fallback entries or as no selection.
    const RomRecipe unlisted{.typeCode = 0x06,
                             .romSizeCode = 0x03,
                             .sramSizeCode = 0x09,
                             .countryCode = 0x0F,
                             .licenseeByte = 0x02};
    // With no selection in SRAM and country, their old bytes 0x09 and 0x0F stay, while the four
    // other codes come from kEdits.
    QTest::newRow("nothing selected in SRAM and country")
        << unlisted << with([](HeaderFields& f) { f.sram = f.country = kNoChoice; })
        << QByteArray("\x13\x0B\x09\x0F\x80\x0C", 6);
    // All five list bytes keep the recipe's unlisted codes. Only the version, typed as "0", is
    // written along with the title.
    QTest::newRow("fallback entries left as they were")
        << unlisted << ListsAsFilled("TITLE ONLY", "0")
        << QByteArray("\x06\x03\x09\x0F\x02\x00", 6);
    // Position 0 is a real choice and must not be mistaken for an untouched list: it stores type
    // 0x00, ROM size 0x08 and licensee 0x00 over the unlisted codes.
    QTest::newRow("fallback entries changed")
        << unlisted << with([](HeaderFields& f) { f.romSize = f.romType = f.licensee = 0; })
        << QByteArray("\x00\x08\x04\x09\x00\x0C", 6);
    // The licensee shown comes from the maker code; the byte stays 0x33 unless it is changed.
    const RomRecipe extended{.licenseeByte = 0x33, .makerCode = "0A"};
    // An empty optional marks the licensee as untouched, so 0x33 survives. Writing a position back
    // instead would replace the byte that makes the header an extended one.
    QTest::newRow("extended licensee left as it was")
        << extended << with([](HeaderFields& f) { f.licensee.reset(); })
        << QByteArray("\x13\x0B\x04\x09\x33\x0C", 6);
    // Position 1 stores 0x01 over the 0x33. The maker code in front of the title is left alone
    // even so.
    QTest::newRow("extended licensee changed")
        << extended << with([](HeaderFields& f) { f.licensee = 1; })
        << QByteArray("\x13\x0B\x04\x09\x01\x0C", 6);
}

void HeaderWriterTest::listsLeftAsFilledKeepTheirBytes() {
    QFETCH(RomRecipe, recipe);
    QFETCH(HeaderFields, fields);
    QFETCH(QByteArray, codes);
    test::RomOnDisk rom(recipe);
    QVERIFY(!WriteHeaderFields(rom.bytesPath(), fields));
    QByteArray expected = rom.before;
    // Both titles used in the rows fit the field and the code page, so StoredTitle has a value to
    // dereference below. Its own results are checked in storedTitle.
    const std::optional<std::string> title = StoredTitle(fields.title);
    Put(expected, 0x7FC0, QByteArray::fromStdString(*title));
    Put(expected, 0x7FC0 + 0x16, codes);
    QCOMPARE(rom.now(), expected);
    QCOMPARE(rom.now().mid(0x7FB0, 2), rom.before.mid(0x7FB0, 2)); // the maker code
}

// One call has to put the title and the codes at the place found before its first write. The old
// title starts with a letter and the new one with a digit, so a writer that located the header
// again half-way would send the rest to 0x7FC0.
void HeaderWriterTest::newTitleDoesNotMoveTheWrites() {
    test::RomOnDisk rom(RomRecipe{.mapping = Mapping::HiROM, .title = "HIROM GAME"});
    HeaderFields fields = kEdits;
    fields.title = "1UP";
    QVERIFY(!WriteHeaderFields(rom.bytesPath(), fields));

    QByteArray expected = rom.before;
    Put(expected, 0xFFC0, QByteArray("1UP") + QByteArray(18, ' '));
    Put(expected, 0xFFC0 + 0x16, QByteArray("\x13\x0B\x04\x09\x80\x0C", 6));
    QCOMPARE(rom.now(), expected);
    // The title's first byte is the locator's probe: from now on the file reads as LoROM, and
    // a second write, which would land in ROM data at 0x7FC0, is refused.
    RomFile reread(rom.bytesPath());
    QCOMPARE(LocateHeader(reread).mapping, Mapping::LoROM);
    const ChangeOutcome second = WriteHeaderFields(rom.bytesPath(), kEdits);
    QVERIFY(second);
    QCOMPARE(QString::fromStdString(second->message),
             QStringLiteral("File '%1' was not changed: its bytes look like a HiROM header, but "
                            "the first byte at 0xFFC0 is no letter, which says LoROM")
                 .arg(rom.path));
    // The comparison is with the result of the first write, not with rom.before: the refused
    // second call must leave the edited header in place.
    QCOMPARE(rom.now(), expected);
}

void HeaderWriterTest::guessedPlacesAreRefused_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("image");
    QTest::addColumn<QString>("reason");
    // The image has no copier header, but a zero in byte 299 is what the locator takes as the sign
    // of one. Size and byte then contradict each other, and the writer has to refuse instead of
    // picking a side.
    std::vector<std::uint8_t> zero299 = test::NoisyRomImage({.mapping = Mapping::HiROM});
    zero299[299] = 0;
    QTest::newRow("byte 299 zero, no copier header")
        << zero299 << "its size says it has no copier header, but byte 299 says it has one";
    // At 0x20000 bytes the image reaches past 0xFFC0, so the probe byte exists in the file and can
    // be set to a letter. The locator then says HiROM, although the header bytes are at the LoROM
    // place.
    std::vector<std::uint8_t> letter = test::NoisyRomImage({.imageSize = 0x20000});
    letter[0xFFC0] = 'Z';
    QTest::newRow("LoROM, letter at 0xFFC0")
        << letter << "its bytes look like a LoROM header, but the letter at 0xFFC0 says HiROM";
}

void HeaderWriterTest::guessedPlacesAreRefused() {
    QFETCH(std::vector<std::uint8_t>, image);
    QFETCH(QString, reason);
    test::RomOnDisk rom(image);
    const ChangeOutcome problem = WriteHeaderFields(rom.bytesPath(), kEdits);
    QVERIFY(problem);
    // The kind tells a deliberate refusal from an error of the system, which failuresNameTheFile
    // expects as Failure.
    QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
    QCOMPARE(QString::fromStdString(problem->message),
             QStringLiteral("File '%1' was not changed: %2").arg(rom.path, reason));
    QCOMPARE(rom.now(), rom.before);
}

// An empty expectation can stand for a refusal because every accepted title is 21 bytes long, even
// the one typed as nothing, which is stored as 21 blanks.
void HeaderWriterTest::storedTitle_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("stored"); // empty: refused
    QTest::newRow("three letters") << "abc" << QByteArray("ABC") + QByteArray(18, ' ');
    QTest::newRow("empty") << "" << QByteArray(21, ' ');
    QTest::newRow("21 characters")
        << "abcdefghijklmnopqrstu" << QByteArray("ABCDEFGHIJKLMNOPQRSTU");
    // One character too many refuses the title; it is not cut to fit.
    QTest::newRow("22 characters") << "abcdefghijklmnopqrstuv" << QByteArray();
    // The limit and the padding count characters of the code page, not UTF-8 bytes: six letters
    // typed as twelve bytes take six bytes and leave 15 blanks. Capitals may lie far from their
    // small letters, as with ÿ, 0xFF, which becomes 0x9F.
    QTest::newRow("accented letters")
        << QString::fromUtf8("éàÿšœž")
        << QByteArray("\xC9\xC0\x9F\x8A\x8C\x8E", 6) + QByteArray(15, ' ');
    // A character whose capital does not exist in Windows-1252 is stored as typed, not refused:
    // the capital of µ, for one, is a Greek letter outside the code page.
    QTest::newRow("no capital in the code page")
        << QString::fromUtf8("ßµ÷") << QByteArray("\xDF\xB5\xF7", 3) + QByteArray(18, ' ');
    // The explicit length 2 keeps the leading zero in the expected bytes; without it the literal
    // would end there and the row would expect blanks only.
    QTest::newRow("zero bytes kept")
        << QString(QChar(0)) + QStringLiteral("a") << QByteArray("\0A", 2) + QByteArray(19, ' ');
    QTest::newRow("outside the code page") << QString::fromUtf8("Жук") << QByteArray();
}

void HeaderWriterTest::storedTitle() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, stored);
    const std::optional<std::string> title = StoredTitle(typed.toStdString());
    QCOMPARE(title.has_value(), !stored.isEmpty());
    if (title)
        QCOMPARE(QByteArray::fromStdString(*title), stored);
}

// The text must be digits and nothing else, with a value that fits one byte. A sign, a blank in
// front or an empty text is refused, not read as some number.
void HeaderWriterTest::versionByte_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte"); // -1: refused
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("255") << "255" << 255;
    QTest::newRow("leading zero") << "07" << 7;
    QTest::newRow("256") << "256" << -1;
    QTest::newRow("-1") << "-1" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("abc") << "abc" << -1;
    QTest::newRow("blank") << " 1" << -1;
}

void HeaderWriterTest::versionByte() {
    QFETCH(QString, text);
    QFETCH(int, byte);
    const std::optional<std::uint8_t> version = VersionByte(text.toStdString());
    // Widened to int so that -1 can stand for a refusal without clashing with a byte value, 255
    // included.
    QCOMPARE(version ? int(*version) : -1, byte);
}

// Each row breaks one thing and leaves the rest valid, so the reason in the message can only come
// from that one. The field rows share an image whose header is in order.
void HeaderWriterTest::refusalsLeaveTheFileAsItWas_data() {
    QTest::addColumn<std::vector<std::uint8_t>>("image");
    QTest::addColumn<HeaderFields>("fields");
    QTest::addColumn<QString>("reason");
    const std::vector<std::uint8_t> lorom = test::NoisyRomImage({});
    const auto with = [](auto change) {
        HeaderFields fields = kEdits;
        change(fields);
        return fields;
    };
    QTest::newRow("version abc") << lorom << with([](HeaderFields& f) { f.version = "abc"; })
                                 << "the version must be a whole number from 0 to 255";
    QTest::newRow("version empty") << lorom << with([](HeaderFields& f) { f.version = ""; })
                                   << "the version must be a whole number from 0 to 255";
    QTest::newRow("version -1") << lorom << with([](HeaderFields& f) { f.version = "-1"; })
                                << "the version must be a whole number from 0 to 255";
    QTest::newRow("version 256") << lorom << with([](HeaderFields& f) { f.version = "256"; })
                                 << "the version must be a whole number from 0 to 255";
    // The same message serves for a title that is too long and for one with characters the code
    // page lacks.
    QTest::newRow("title outside the code page")
        << lorom << with([](HeaderFields& f) { f.title = "Жук"; })
        << "the title must be at most 21 characters of the Windows-1252 character set";
    // A ROM size or ROM type of -1 is refused, unlike a missing selection in SRAM or country,
    // where kNoChoice keeps the old byte.
    QTest::newRow("no ROM size") << lorom << with([](HeaderFields& f) { f.romSize = -1; })
                                 << "no ROM size is chosen";
    QTest::newRow("no ROM type") << lorom << with([](HeaderFields& f) { f.romType = -1; })
                                 << "no ROM type is chosen";
    // One past the last position, 154.
    QTest::newRow("no licensee") << lorom << with([](HeaderFields& f) { f.licensee = 155; })
                                 << "no licensee is chosen";
    // The header would end 0x7FDC: one byte short.
    QTest::newRow("short file") << std::vector<std::uint8_t>(lorom.begin(), lorom.begin() + 0x7FDB)
                                << kEdits << "at 32731 bytes it is too short to hold its header";
    // Reads past the end give zeros, so the locator would take an empty file to have a copier
    // header. The reason must still be the length, not a contradiction about that header.
    QTest::newRow("empty file") << std::vector<std::uint8_t>() << kEdits
                                << "at 0 bytes it is too short to hold its header";
}

// Besides the wording, this holds the writer to an order: all checks come before the first byte is
// written, so a refusal has nothing to undo.
void HeaderWriterTest::refusalsLeaveTheFileAsItWas() {
    QFETCH(std::vector<std::uint8_t>, image);
    QFETCH(HeaderFields, fields);
    QFETCH(QString, reason);
    test::RomOnDisk rom(image);
    const ChangeOutcome problem = WriteHeaderFields(rom.bytesPath(), fields);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
    QCOMPARE(QString::fromStdString(problem->message),
             QStringLiteral("File '%1' was not changed: %2").arg(rom.path, reason));
    QCOMPARE(rom.now(), rom.before);
}

void HeaderWriterTest::readOnlyFileIsRefusedEvenForRoot() {
    test::RomOnDisk rom(RomRecipe{});
    // Root may open a file for writing whatever its permission bits say. The refusal therefore has
    // to come from looking at the bits; waiting for the open to fail would let root's write
    // through.
    QCOMPARE(::chmod(rom.bytesPath().c_str(), 0444), 0);
    const ChangeOutcome problem = WriteHeaderFields(rom.bytesPath(), kEdits);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
    QCOMPARE(QString::fromStdString(problem->message),
             QStringLiteral("File '%1' is Read-only").arg(rom.path));
    QCOMPARE(rom.now(), rom.before);
}

void HeaderWriterTest::failuresNameTheFile() {
    test::Sandbox sandbox;
    const QString gone = sandbox.folder(QStringLiteral("roms")) + QStringLiteral("/gone.smc");
    ChangeOutcome problem = WriteHeaderFields(test::NativePath(gone), kEdits);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Failure);
    QCOMPARE(QString::fromStdString(problem->message),
             QStringLiteral("Error when writing %1 Error code = 2(No such file or directory)")
                 .arg(gone));
    // The failed write must not have created the file it was asked to change.
    QVERIFY(!QFile::exists(gone));

    // A folder in the place of the ROM is a failure as well. Only the kind is compared here, so
    // the error code and its text are left open.
    const QString folder = sandbox.folder(QStringLiteral("folder.smc"));
    problem = WriteHeaderFields(test::NativePath(folder), kEdits);
    QVERIFY(problem);
    QCOMPARE(problem->kind, ChangeProblem::Kind::Failure);
}

void HeaderWriterTest::realRomsChangeOnlyTheirHeader_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("edited"); // every control changed, or all left as filled
    // Without real ROMs one row with an empty name is added, so the test function still has a row
    // to run with and reaches its own check for the ROM folder.
    const QStringList names = test::RealRomNames();
    if (names.isEmpty())
        QTest::newRow("no real ROMs") << QString() << false;
    for (const QString& name : names) {
        QTest::addRow("%s, as filled", qPrintable(name)) << name << false;
        QTest::addRow("%s, edited", qPrintable(name)) << name << true;
    }
}

// Every real ROM, copied: a write changes exactly the bytes it names in the header the locator
// finds, and nothing at all where that place is only guessed.
void HeaderWriterTest::realRomsChangeOnlyTheirHeader() {
    CARTOLUX_REQUIRE_REAL_ROMS(realFolder);
    QFETCH(QString, name);
    QFETCH(bool, edited);
    test::Sandbox sandbox;
    const QString copy = test::WritableCopyOfRealRom(name, sandbox.folder(QStringLiteral("roms")));
    QVERIFY(!copy.isEmpty());
    const std::string path = test::NativePath(copy);
    const QByteArray before = test::ReadAll(copy);
    int error = 0;
    // Reads the fields as the ROM info view shows them. ReadRomInfoFields takes the folder, with
    // its closing slash, apart from the file name, so the path of the copy is split in two.
    const std::optional<RomInfoFields> shown = ReadRomInfoFields(
        QFile::encodeName(QFileInfo(copy).path() + '/').toStdString(),
        LooseRomItem(QFile::encodeName(QFileInfo(copy).fileName()).toStdString()), error);
    QVERIFY(shown);
    // The unedited run writes the shown title and version back, which also proves that both
    // survive the way from the file to the text and back.
    const HeaderFields fields = edited ? kEdits : ListsAsFilled(shown->title, shown->version);

    const ChangeOutcome problem = WriteHeaderFields(path, fields);
    // For these ROMs the place of the header is only guessed, so a refusal is the expected result
    // and the test ends here.
    if (test::UncertainRealRoms().contains(name)) {
        QVERIFY(problem);
        QCOMPARE(problem->kind, ChangeProblem::Kind::Refusal);
        // Both reasons for a guessed place go on with "its", as in "its size says" and "its bytes
        // look like". A refusal for a bad field or a short file begins otherwise and would fail
        // this check.
        QVERIFY2(QString::fromStdString(problem->message)
                     .startsWith(QStringLiteral("File '%1' was not changed: its ").arg(copy)),
                 problem->message.c_str());
        QCOMPARE(test::ReadAll(copy), before);
        return;
    }
    QVERIFY2(!problem, problem ? problem->message.c_str() : "");
    // Locating after the write gives the same place as before it: the edited title starts with N,
    // a letter, and writing a shown title back keeps a letter a letter. A digit in front, as in
    // newTitleDoesNotMoveTheWrites, would break this.
    RomFile rom(path);
    const auto header = static_cast<qsizetype>(LocateHeader(rom).headerOffset);
    QByteArray expected = before;
    // The title goes through StoredTitle even when left as filled, because the writer stores
    // capitals: a title with small letters does change in the file. The six codes are expected to
    // change only in the edited run.
    Put(expected, header, QByteArray::fromStdString(*StoredTitle(fields.title)));
    if (edited)
        Put(expected, header + 0x16, QByteArray("\x13\x0B\x04\x09\x80\x0C", 6));
    QCOMPARE(test::ReadAll(copy), expected);
}

QTEST_GUILESS_MAIN(HeaderWriterTest)
#include "HeaderWriterTest.moc"
