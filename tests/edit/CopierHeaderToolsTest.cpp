// Taking a copier header off and putting one on, into new files only.
#include "edit/CopierHeaderTools.h"

#include "support/Files.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;
using Kind = CopierToolResult::Kind;

Q_DECLARE_METATYPE(cartolux::CopierToolResult::Kind)

namespace {

using test::PathIn;

// Passes the length along, so zero bytes inside the image do not end the array early.
QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

class CopierHeaderToolsTest final : public QObject {
    Q_OBJECT

private slots:
    void outputPath_data();
    void outputPath();
    void copierHeaderFields_data();
    void copierHeaderFields();
    void modeByteOfTheScoredHeader_data();
    void modeByteOfTheScoredHeader();
    void addThenStripGivesTheInputBack_data();
    void addThenStripGivesTheInputBack();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void stripSaysNsrtDataGoesWithTheHeader();
    void aFailureLeavesNothingBehind();
    void realStripGivesTheHeaderlessDump();
};

void CopierHeaderToolsTest::outputPath_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("folder"); // "-" for none
    QTest::addColumn<QString>("output");
    QTest::newRow("beside") << "roms/game.smc"
                            << "-"
                            << "roms/game.sfc";
    QTest::newRow("bare name") << "game.smc"
                               << "-"
                               << "game.sfc";
    QTest::newRow("into a folder") << "roms/game.smc"
                                   << "out"
                                   << "out/game.sfc";
    // A slash at the end of the folder must not be doubled in the result.
    QTest::newRow("folder with slash") << "roms/game.smc"
                                       << "out/"
                                       << "out/game.sfc";
    // Only what follows the last dot is replaced, so "v1" stays part of the name.
    QTest::newRow("two dots") << "a/game.v1.smc"
                              << "-"
                              << "a/game.v1.sfc";
    QTest::newRow("no extension") << "a/game"
                                  << "-"
                                  << "a/game.sfc";
    // A dot at the start of the name opens a hidden name, not an extension; the new extension is
    // added and nothing is taken away.
    QTest::newRow("hidden name") << "a/.game"
                                 << "-"
                                 << "a/.game.sfc";
    // The dot is looked for in the file name alone. A search through the whole path would cut this
    // one at "a".
    QTest::newRow("dot in the folder") << "a.b/game"
                                       << "-"
                                       << "a.b/game.sfc";
}

void CopierHeaderToolsTest::outputPath() {
    QFETCH(QString, input);
    QFETCH(QString, folder);
    QFETCH(QString, output);
    // The column holds plain strings, so "-" stands for no folder at all, which means the output
    // goes beside the input.
    const std::optional<std::string> into =
        folder == "-" ? std::nullopt : std::optional(folder.toStdString());
    QCOMPARE(QString::fromStdString(CopierToolOutputPath(input.toStdString(), into, "sfc")),
             output);
}

void CopierHeaderToolsTest::copierHeaderFields_data() {
    QTest::addColumn<RomRecipe>("recipe");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("mode");
    // The size is counted in units of 8 KiB, so 32 KiB give 4. The mode byte is 0x0C for a LoROM
    // image without SRAM.
    QTest::newRow("LoROM, 32 KiB, no SRAM") << RomRecipe{} << 4 << 0x0C;
    // 64 KiB make 8 units. HiROM adds 0x30 to the mode byte and SRAM of 64 Kbit gives 0x04,
    // together 0x34.
    QTest::newRow("HiROM, 64 KiB, 64 Kbit SRAM")
        << RomRecipe{.mapping = Mapping::HiROM, .sramSizeCode = 3} << 8 << 0x34;
    // 0x100000 bytes divided by 0x2000 are 128 units; the SRAM size code 1 stands for 2 KiB, which
    // is 16 Kbit.
    QTest::newRow("LoROM, 1 MiB, 16 Kbit SRAM")
        << RomRecipe{.sramSizeCode = 1, .imageSize = 0x100000} << 128 << 0x08;
    // The largest SRAM size tried here has the value 0x00, so a zero mode byte is a real answer
    // and does not mean that nothing was found.
    QTest::newRow("LoROM, 256 Kbit SRAM") << RomRecipe{.sramSizeCode = 5} << 4 << 0x00;
    // 33792 bytes are 4.125 units, rounded up to 5; rounding down would leave the last 1024 bytes
    // uncounted.
    QTest::newRow("a part of 8 KiB counts whole")
        << RomRecipe{.imageSize = 0x8000 + 1024} << 5 << 0x0C;
}

// The mode byte follows the header the bytes show, whatever byte 299 and the probe letter say.
void CopierHeaderToolsTest::modeByteOfTheScoredHeader_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("mode");
    // 64 KiB, twice the default size, so that there is a byte at 0xFFC0 to put the letter in.
    std::vector<std::uint8_t> letter = BuildRomImage({.imageSize = 0x10000});
    letter[0xFFC0] = 'D'; // LoROM data that happens to begin with a letter at 0xFFC0
    QTest::newRow("LoROM, letter at 0xFFC0") << Bytes(letter) << 0x0C;
    std::vector<std::uint8_t> zero299 = BuildRomImage({.mapping = Mapping::HiROM});
    // The image has no copier header. If the zero were believed, the header would be looked for
    // 512 bytes too far on and the HiROM bits could be lost.
    zero299[299] = 0;
    QTest::newRow("HiROM, byte 299 zero") << Bytes(zero299) << 0x3C;
    // 6 MiB of zeros, large enough for a header beyond the first 4 MiB. The title and the mode
    // byte are all there is to recognise it by.
    std::vector<std::uint8_t> exLoRom(0x600000, 0);
    const std::string title = "EXLOROM TEST";
    std::copy(title.begin(), title.end(), exLoRom.begin() + 0x407FC0);
    // The mode byte lies 0x15 into the header. The LoROM header place is 0x400000 higher than
    // usual, yet the expected value is that of plain LoROM, 0x0C.
    exLoRom[0x407FC0 + 0x15] = 0x32;
    QTest::newRow("ExLoROM") << Bytes(exLoRom) << 0x0C;
    std::vector<std::uint8_t> exHiRom(0x600000, 0);
    std::copy(title.begin(), title.end(), exHiRom.begin() + 0x40FFC0);
    // As above for the HiROM place, 0x40FFC0, where the expected value is that of plain HiROM
    // without SRAM, 0x3C.
    exHiRom[0x40FFC0 + 0x15] = 0x35;
    QTest::newRow("ExHiROM") << Bytes(exHiRom) << 0x3C;
}

void CopierHeaderToolsTest::modeByteOfTheScoredHeader() {
    QFETCH(QByteArray, image);
    QFETCH(int, mode);
    // The argument is a view of the array's own bytes, not a copy, so the image has to stay alive
    // during the call.
    const auto block = CopierHeaderFor(
        {reinterpret_cast<const std::uint8_t*>(image.constData()), std::size_t(image.size())});
    QCOMPARE(int(block[2]), mode);
}

void CopierHeaderToolsTest::copierHeaderFields() {
    QFETCH(RomRecipe, recipe);
    QFETCH(int, units);
    QFETCH(int, mode);
    const std::vector<std::uint8_t> image = BuildRomImage(recipe);
    const auto block = CopierHeaderFor(image);
    // The count is stored low byte first. The shift binds tighter than the OR, so 128 units read
    // as 0x80 | 0 << 8. The high byte is needed from 256 units on, which is 2 MiB.
    QCOMPARE(block[0] | block[1] << 8, units);
    QCOMPARE(int(block[2]), mode);
    // These three bytes are the same in every row, whatever the size, map or SRAM of the image.
    QCOMPARE(int(block[8]), 0xAA);
    QCOMPARE(int(block[9]), 0xBB);
    QCOMPARE(int(block[10]), 0x04);
    // Samples of the remaining bytes: those beside the fields that are set, one in the middle and
    // the last one of the block.
    for (std::size_t i : {3, 4, 5, 6, 7, 11, 100, 511})
        QCOMPARE(int(block[i]), 0);
}

void CopierHeaderToolsTest::addThenStripGivesTheInputBack_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::newRow("LoROM") << Bytes(test::NoisyRomImage({}));
    QTest::newRow("HiROM") << Bytes(test::NoisyRomImage({.mapping = Mapping::HiROM}));
    QTest::newRow("1 MiB") << Bytes(test::NoisyRomImage({.imageSize = 0x100000}));
}

void CopierHeaderToolsTest::addThenStripGivesTheInputBack() {
    QFETCH(QByteArray, image);
    // Three folders, because the first input and the final output are both called game.sfc and an
    // existing output file would be refused.
    QTemporaryDir in;
    QTemporaryDir out;
    QTemporaryDir back;
    QFile file(in.filePath("game.sfc"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    // Closing flushes the bytes to disk before the tool opens the file by its path.
    file.close();

    const CopierToolResult added =
        AddCopierHeader(PathIn(in.path(), "game.sfc"), PathIn(out.path(), "game.smc"));
    QCOMPARE(added.kind, Kind::Written);
    QCOMPARE(QString::fromStdString(added.output), out.filePath("game.smc"));
    const QByteArray withHeader = test::ReadAll(out.filePath("game.smc"));
    QCOMPARE(withHeader.size(), image.size() + 512);
    // The copier header goes in front and the image follows it unaltered.
    QCOMPARE(withHeader.mid(512), image);

    // Takes its input from the path the first result reports, so this also shows that the reported
    // output is a usable file.
    const CopierToolResult stripped =
        StripCopierHeader(added.output, PathIn(back.path(), "game.sfc"));
    QCOMPARE(stripped.kind, Kind::Written);
    QCOMPARE(test::ReadAll(back.filePath("game.sfc")), image);
    // The inputs are as they were.
    QCOMPARE(test::ReadAll(in.filePath("game.sfc")), image);
    QCOMPARE(test::ReadAll(out.filePath("game.smc")), withHeader);
    // The listing would show a temporary or extra file left beside the input.
    QCOMPARE(test::AllEntries(in.path()), QStringList{"game.sfc"});
}

void CopierHeaderToolsTest::refusalsWriteNothing_data() {
    QTest::addColumn<bool>("strip");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    // 32 KiB divide evenly by 1024, so there are no 512 extra bytes to take off.
    QTest::newRow("strip without copier header")
        << true << "plain.sfc"
        << "has no copier header: its size is not 512 bytes over whole";
    QTest::newRow("add to a copier header") << false << "headed.swc"
                                            << "already has a copier header";
    // The file has 0x8003 bytes, which leaves 3 over whole kilobytes: neither a plain image nor
    // one with a copier header.
    QTest::newRow("add to a part of a kilobyte") << false << "odd.sfc"
                                                 << "is no whole number of kilobytes";
    // The output name comes from the input, so taken.smc leads to taken.sfc, which is already
    // there. The next row goes the other way.
    QTest::newRow("strip onto an existing file") << true << "taken.smc"
                                                 << "already exists";
    QTest::newRow("add onto an existing file") << false << "taken.sfc"
                                               << "already exists";
    QTest::newRow("a folder") << true << "folder.smc"
                              << "is not a regular file";
    QTest::newRow("far too large") << true << "huge.smc"
                                   << "is too large for a ROM image";
    QTest::newRow("missing") << false << "missing.sfc"
                             << "Error when reading";
    // The temporary folder does not exist yet when the rows are built, so {dir} holds its place
    // until the test fills it in.
    QTest::newRow("add to an empty file") << false << "empty.sfc"
                                          << "File '{dir}/empty.sfc' is empty";
    QTest::newRow("add to 16 KiB") << false << "small.sfc"
                                   << "is shorter than 32 KiB, so a copier header";
    // 1536 leaves 512 when divided by 1024, so the size rule alone would accept it; the minimum
    // length is what has to stop it.
    QTest::newRow("strip 1536 bytes") << true << "small.smc"
                                      << "has no copier header: it is shorter than 32 KiB";
    // Nothing says which memory map the mode byte should name, nor that the 512 bytes in front
    // are a copier header.
    QTest::newRow("add to an image without a header")
        << false << "blank.sfc"
        << "where its header lies is undecided: no place in it looks like";
    // 0x10200 bytes have the right size for a copier header and 64 KiB behind it, so it is the
    // missing ROM header that decides.
    QTest::newRow("strip an image without a header")
        << true << "blank.smc"
        << "where its header lies is undecided: no place in it looks like";
}

void CopierHeaderToolsTest::refusalsWriteNothing() {
    QFETCH(bool, strip);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Done before the comparison; rows without the placeholder are left as they are.
    message.replace("{dir}", dir.path());
    // Every file is made for every row, so the listing taken below is the same set each time and a
    // row needs only to name its input.
    test::WriteRom(dir.path(), "plain.sfc", {});
    test::WriteRom(dir.path(), "headed.swc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.smc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.sfc", {});
    test::WriteRom(dir.path(), "odd.sfc", {.imageSize = 0x8000 + 3});
    test::WriteBytes(dir.path(), "empty.sfc", {});
    test::WriteBytes(dir.path(), "small.sfc", std::vector<std::uint8_t>(0x4000, 0x41));
    test::WriteBytes(dir.path(), "small.smc", std::vector<std::uint8_t>(1536, 0));
    test::WriteBytes(dir.path(), "blank.sfc", std::vector<std::uint8_t>(0x10000, 0x01));
    test::WriteBytes(dir.path(), "blank.smc", std::vector<std::uint8_t>(0x10200, 0x01));
    QVERIFY(QDir(dir.path()).mkdir("folder.smc"));
    QFile huge(dir.filePath("huge.smc"));
    // 600 MiB set by size alone; no data is written, so the test stays quick and takes next to no
    // disk space.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(600) << 20)); // sparse
    huge.close();
    // Taken after the last file is set up and before the tool runs, so any difference later is the
    // tool's doing.
    const QStringList before = test::AllEntries(dir.path());
    const QByteArray takenSfc = test::ReadAll(dir.filePath("taken.sfc"));
    const QByteArray takenSmc = test::ReadAll(dir.filePath("taken.smc"));

    const std::string path = PathIn(dir.path(), input);
    const CopierToolResult result =
        strip ? StripCopierHeader(path, CopierToolOutputPath(path, std::nullopt, "sfc"))
              : AddCopierHeader(path, CopierToolOutputPath(path, std::nullopt, "smc"));
    // The rows mix refusals with a read error, so the test asks only that nothing was written and
    // leaves the exact kind to the message.
    QVERIFY(result.kind != Kind::Written);
    QVERIFY2(QString::fromStdString(result.message).contains(message), result.message.c_str());
    // The listing catches new or vanished files but not overwritten ones, so the two files that
    // serve as existing outputs are compared by content as well.
    QCOMPARE(test::AllEntries(dir.path()), before);
    QCOMPARE(test::ReadAll(dir.filePath("taken.sfc")), takenSfc);
    QCOMPARE(test::ReadAll(dir.filePath("taken.smc")), takenSmc);
}

void CopierHeaderToolsTest::stripSaysNsrtDataGoesWithTheHeader() {
    QTemporaryDir dir;
    std::vector<std::uint8_t> bytes = BuildRomImage({.copierHeader = true});
    // Written before the letters are put in, so the two inputs differ in those four bytes alone.
    test::WriteBytes(dir.path(), "plain.smc", bytes);
    const std::string nsrt = "NSRT";
    // 0x1E8 is 488, so the four letters end at byte 491, still inside the 512 bytes that are taken
    // off.
    std::copy(nsrt.begin(), nsrt.end(), bytes.begin() + 0x1E8);
    test::WriteBytes(dir.path(), "nsrt.smc", bytes);

    const CopierToolResult plain =
        StripCopierHeader(PathIn(dir.path(), "plain.smc"), PathIn(dir.path(), "plain.sfc"));
    QCOMPARE(plain.kind, Kind::Written);
    QCOMPARE(QString::fromStdString(plain.note), QString());
    const CopierToolResult withNsrt =
        StripCopierHeader(PathIn(dir.path(), "nsrt.smc"), PathIn(dir.path(), "nsrt.sfc"));
    QCOMPARE(withNsrt.kind, Kind::Written);
    // The loss is told in a note and does not stop the strip: the kind is still Written.
    QCOMPARE(QString::fromStdString(withNsrt.note),
             QStringLiteral("the NSRT data at 0x1E8 of its copier header went with the header"));
    // The only difference lay in the copier header, so both outputs must be identical.
    QCOMPARE(test::ReadAll(dir.filePath("nsrt.sfc")), test::ReadAll(dir.filePath("plain.sfc")));
}

void CopierHeaderToolsTest::aFailureLeavesNothingBehind() {
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "game.smc", {.copierHeader = true});
    const QStringList before = test::AllEntries(dir.path());
    // The folder "gone" is never created, so the input passes its checks and the error comes when
    // the output is written.
    const CopierToolResult result =
        StripCopierHeader(PathIn(dir.path(), "game.smc"), PathIn(dir.filePath("gone"), "game.sfc"));
    // An error from writing is Failed, kept apart from a refusal, which is about the input or an
    // output that exists.
    QCOMPARE(result.kind, Kind::Failed);
    QVERIFY2(QString::fromStdString(result.message).startsWith("Error when writing"),
             result.message.c_str());
    QCOMPARE(test::AllEntries(dir.path()), before);
}

void CopierHeaderToolsTest::realStripGivesTheHeaderlessDump() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QTemporaryDir out;
    // The folder holds this demo both with and without a copier header, so the result can be
    // checked against a file that these tools did not make.
    const CopierToolResult result = StripCopierHeader(PathIn(folder, "bsnesdemo_v1.smc"),
                                                      PathIn(out.path(), "bsnesdemo_v1.sfc"));
    QCOMPARE(result.kind, Kind::Written);
    QCOMPARE(test::ReadAll(out.filePath("bsnesdemo_v1.sfc")),
             test::ReadAll(QDir(folder).filePath("bsnesdemo_v1.sfc")));
}

QTEST_GUILESS_MAIN(CopierHeaderToolsTest)
#include "CopierHeaderToolsTest.moc"
