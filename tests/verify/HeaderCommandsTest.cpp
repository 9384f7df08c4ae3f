// cartolux-rom info, strip-header and add-header, run as a user runs them.
#include "RomToolRun.h"
#include "common/EscapedText.h"
#include "support/ArchiveFixtures.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

// Lets the enum be a column of test data that QFETCH reads back. It stands outside every namespace
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(cartolux::test::ArchiveFormat)

namespace {

using Run = test::RomToolRun;
using test::RunRomTool;

// The cells of one CSV row, its quotes taken off.
QStringList CsvCells(const QString& row) {
    // Starts with one empty cell so that back() is valid from the first character on; an empty row
    // therefore gives one empty cell, and a trailing comma gives a last empty one.
    QStringList cells{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        // A doubled quote inside quotes is one literal quote, so this case must come before the
        // one that toggles the state. For example, the row "a ""b"", c",d gives the two cells a
        // "b", c and d: the comma within the quotes does not split.
        if (c == '"' && quoted && i + 1 < row.size() && row[i + 1] == '"')
            cells.back() += row[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells << QString();
        else
            cells.back() += c;
    }
    return cells;
}

// Hidden entries are listed too, so a temporary file left behind by a command would make the
// comparisons of a folder's contents fail.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The real ROMs for which info gives a "header_check". The names must stay in QString's
// case-sensitive order, capitals before small letters, because they are compared with a sorted
// list: "BANKHIROM" comes before "BANKHiROMFastROM".
const QStringList kMisread = {"AUDIO.sfc",
                              "Axel-F.sfc",
                              "BANKHIROM.sfc",
                              "BANKHiROMFastROM.sfc",
                              "BANKHiROMSlowROM.sfc",
                              "GreenSpace_745aab2.sfc",
                              "HiColor1241DLair.sfc"};

} // namespace

// A slot whose name ends in _data fills the table for the slot of the same name, which Qt Test
// then runs once for each row. The tests that write files do so in temporary folders of their own,
// so none depends on another having run.
class HeaderCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void stripGivesTheHeaderlessDump();
    void addThenStripGivesTheInputBack();
    void refusalsWriteNothingAndTheOthersAreDone();
    void badArguments_data();
    void badArguments();
    void infoOverTheRealRoms();
    void realRomsShowWhatTheyShowed();
    void infoOfEveryKind_data();
    void infoOfEveryKind();
    void stripAndAddSayWhy();
    void infoOfAFileThatCannotBeRead();
    void infoAsCsv();
    void verifyAndInfoTellOnePlace_data();
    void verifyAndInfoTellOnePlace();
    void infoOfWhatIsNoRom_data();
    void infoOfWhatIsNoRom();
    void infoOfAnArchiveIsThatOfEachRom_data();
    void infoOfAnArchiveIsThatOfEachRom();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
};

void HeaderCommandsTest::stripGivesTheHeaderlessDump() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QTemporaryDir out;
    // The -o folder receives the result under the input's base name with .sfc for .smc, leaving
    // the folder of real ROMs untouched.
    const Run run = RunRomTool({"strip-header", "-o", out.path(), folder + "/bsnesdemo_v1.smc"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, "wrote " + out.filePath("bsnesdemo_v1.sfc").toUtf8() + "\n");
    // The real ROMs hold the same dump with and without its copier header, so the result is
    // checked against an independent file and not against bytes cut off by the test itself.
    QCOMPARE(test::ReadAll(out.filePath("bsnesdemo_v1.sfc")),
             test::ReadAll(folder + "/bsnesdemo_v1.sfc"));
}

void HeaderCommandsTest::addThenStripGivesTheInputBack() {
    QTemporaryDir dir;
    test::WriteBytes(dir.path(), "game.sfc", test::NoisyRomImage({.mapping = Mapping::HiROM}));
    const QByteArray original = test::ReadAll(dir.filePath("game.sfc"));
    QCOMPARE(RunRomTool({"add-header", dir.filePath("game.sfc")}).exitCode, 0);
    // A copier header is 512 bytes, so the ROM must follow unchanged from offset 512. What the
    // added header itself contains is not checked here.
    QCOMPARE(test::ReadAll(dir.filePath("game.smc")).mid(512), original);
    // The original game.sfc is still in the first folder, and strip-header refuses to overwrite an
    // existing file, so the way back needs a folder of its own.
    QVERIFY(QDir(dir.path()).mkdir("back"));
    QCOMPARE(
        RunRomTool({"strip-header", "-o", dir.filePath("back"), dir.filePath("game.smc")}).exitCode,
        0);
    QCOMPARE(test::ReadAll(dir.filePath("back/game.sfc")), original);
    // add-header writes a new .smc file beside its input and must leave the input itself as it
    // was.
    QCOMPARE(test::ReadAll(dir.filePath("game.sfc")), original);
}

void HeaderCommandsTest::refusalsWriteNothingAndTheOthersAreDone() {
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "plain.sfc", {});
    test::WriteRom(dir.path(), "headed.smc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.smc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.sfc", {});
    // Kept from before the run, to show later that the refused output was not overwritten.
    const QByteArray taken = test::ReadAll(dir.filePath("taken.sfc"));

    // The two inputs to be refused come before the good one, so headed.sfc is written only if the
    // command carries on after a failure.
    const Run run = RunRomTool({"strip-header", dir.filePath("plain.sfc"),
                                dir.filePath("taken.smc"), dir.filePath("headed.smc")});
    // One refusal is enough for exit code 1, even though another file was written.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cartolux-rom: " + dir.filePath("plain.sfc").toUtf8() +
                              ": it has no copier header"),
             run.err.constData());
    // This message names the output that is in the way, taken.sfc, whereas the refusal of
    // plain.sfc names the input.
    QVERIFY(run.err.contains("cartolux-rom: " + dir.filePath("taken.sfc").toUtf8() +
                             ": it already exists\n"));
    QCOMPARE(run.out, "wrote " + dir.filePath("headed.sfc").toUtf8() + "\n");
    QCOMPARE(test::ReadAll(dir.filePath("taken.sfc")), taken);
    // The four files set up above and headed.sfc make five; a partial or temporary file from a
    // refused input would be a sixth.
    QCOMPARE(Entries(dir.path()),
             (QStringList{"headed.sfc", "headed.smc", "plain.sfc", "taken.sfc", "taken.smc"}));

    // headed.smc still has its header, since stripping wrote to a new file. The count of five
    // below shows that this refusal adds nothing to the folder.
    const Run add = RunRomTool({"add-header", dir.filePath("headed.smc")});
    QCOMPARE(add.exitCode, 1);
    QVERIFY(add.err.contains("already has a copier header"));
    QCOMPARE(add.out, QByteArray());
    QCOMPARE(Entries(dir.path()).size(), 5);
}

void HeaderCommandsTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("strip, no file")
        << QStringList{"strip-header"} << QByteArray("cartolux-rom: no FILE given\n");
    // Here -o is the last argument and so has no value; the missing value is what gets reported,
    // although x.sfc was given.
    QTest::newRow("add, -o alone") << QStringList{"add-header", "x.sfc", "-o"}
                                   << QByteArray("cartolux-rom: option '-o' needs a value\n");
    QTest::newRow("unknown option") << QStringList{"strip-header", "--force", "x.smc"}
                                    << QByteArray("cartolux-rom: unknown option '--force'\n");
    QTest::newRow("info, bad format")
        << QStringList{"info", "--format", "xml", "x.sfc"}
        << QByteArray("cartolux-rom: --format takes text, csv or json, not xml\n");
    QTest::newRow("info, no file")
        << QStringList{"info"} << QByteArray("cartolux-rom: no FILE given\n");
}

void HeaderCommandsTest::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run run = RunRomTool(arguments);
    // Exit code 2 stands for a command line that cannot be used, as opposed to 1 for files that
    // could not be handled. Scripts can tell the two apart, so the codes must not be merged.
    QCOMPARE(run.exitCode, 2);
    // Checked before the full text because QVERIFY2 prints the whole error output when it fails.
    QVERIFY2(run.err.startsWith(message), run.err.constData());
    QCOMPARE(run.err, message + "Try 'cartolux-rom --help' for more information.\n");
    QCOMPARE(run.out, QByteArray());
}

void HeaderCommandsTest::infoOverTheRealRoms() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    const QStringList names = QDir(folder).entryList({"*.sfc", "*.smc"}, QDir::Files);
    QStringList paths;
    for (const QString& name : names)
        paths << QDir(folder).filePath(name);
    // All paths go into a single run, which prints one JSON object on a line for each file; the
    // count below would reveal a file left out or an object spread over several lines.
    const Run json = RunRomTool(QStringList{"info", "--format", "json"} + paths);
    QCOMPARE(json.exitCode, 0);
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    QCOMPARE(lines.size(), names.size());
    QStringList checked;
    for (const QByteArray& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        QVERIFY2(!object.isEmpty(), line.constData());
        const QString name = QFileInfo(object["path"].toString()).fileName();
        // The presence of the key is what counts: it is given only for a ROM whose header check
        // has something to say, so a ROM newly gaining or losing it changes the list.
        if (object.contains("header_check"))
            checked << name;
        if (name.startsWith("GSU"))
            QCOMPARE(object["chip"].toString(), QStringLiteral("SuperFX (GSU)"));
        // This ROM shows two readings that disagree. The title is HiROM's, padded with spaces to
        // 21 characters, while "located" gives LoROM behind a copier header: 0x7FC0 plus the 0x200
        // bytes of such a header is 0x81C0.
        if (name == "BANKHIROM.sfc") {
            QCOMPARE(object["title"].toString(), QStringLiteral("HIROM BANKING TEST   "));
            QCOMPARE(object["mapping"].toString(), QStringLiteral("HiROM, SlowROM (0x21)"));
            QCOMPARE(object["located"].toString(),
                     QStringLiteral("LoROM with a copier header, at 0x81C0"));
            QCOMPARE(object["located_type"].toString(), QStringLiteral("LoROM/ROM"));
        }
    }
    // The list was filled in the folder's order, which need not be the order of kMisread.
    checked.sort();
    QCOMPARE(checked, kMisread);

    const Run text = RunRomTool({"info", QDir(folder).filePath("BANKHIROM.sfc")});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains("\nHeader check:       Looks like HiROM without a copier header\n"));
    // The located title is 21 zero bytes, which a terminal is not sent.
    QVERIFY(text.out.contains("\nLocated title:      " + QByteArray("\\x00").repeated(21) + "\n"));
}

// What info and verify showed of each real ROM before the scored reading knew ExLoROM and
// interleaved images (data/real-roms-shown.jsonl): every one of those fields reads the same.
void HeaderCommandsTest::realRomsShowWhatTheyShowed() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QFile shown(QStringLiteral(CARTOLUX_TEST_DATA "/real-roms-shown.jsonl"));
    QVERIFY(shown.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = shown.readAll().trimmed().split('\n');
    // Fixes the number of recorded ROMs, so a shortened data file fails here and does not quietly
    // test less.
    QCOMPARE(rows.size(), 40);
    QTemporaryDir cache;
    test::RomToolCall call;
    // Gives the runs an empty cache folder for the length of this test, so they neither read from
    // nor write to the cache of the user running it.
    call.environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    for (const QByteArray& row : rows) {
        const QJsonObject before = QJsonDocument::fromJson(row).object();
        const QString path = QDir(folder).filePath(before["name"].toString());
        const QJsonObject info =
            QJsonDocument::fromJson(RunRomTool({"info", "--format", "json", path}, call).out)
                .object();
        const QJsonObject verify =
            QJsonDocument::fromJson(RunRomTool({"verify", "--format", "json", path}, call).out)
                .object();
        for (const auto& [part, now] : {std::pair{"info", info}, std::pair{"verify", verify}}) {
            // The loop goes over the recorded fields only, so new keys may be added to the output
            // freely. A recorded key that has since gone reads as undefined, which differs from
            // any recorded value, null included, and fails.
            const QJsonObject then = before[QLatin1String(part)].toObject();
            for (auto field = then.begin(); field != then.end(); ++field)
                QVERIFY2(now[field.key()] == field.value(),
                         qPrintable(path + ": " + part + " " + field.key()));
        }
    }
}

void HeaderCommandsTest::infoOfEveryKind_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The QByteArray constructor copies the bytes, so the image passed in may be a temporary that
    // is gone after the call.
    const auto bytes = [](const std::vector<std::uint8_t>& image) {
        return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    };
    QByteArray swc = bytes(BuildRomImage({.copierHeader = true}));
    // The length 11 is given explicitly because the bytes contain zeros, at the first of which a
    // plain C string would end. The byte at offset 2 is the 0x3C that the expected text reports as
    // the mode byte.
    swc.replace(0, 11, QByteArray("\x04\x00\x3C\0\0\0\0\0\xAA\xBB\x04", 11));
    QTest::newRow("SWC") << swc << "copier_header"
                         << "SWC/SMC, mode byte 0x3C (HiROM, no SRAM)";
    // Two marks in one header: the name at offset 8 and "NSRT" at 0x1E8, that is 488, still within
    // the 512 bytes. Info must report both in the one field.
    QByteArray ufo = bytes(BuildRomImage({.copierHeader = true}));
    ufo.replace(8, 8, "SUPERUFO");
    ufo.replace(0x1E8, 4, "NSRT");
    QTest::newRow("Super UFO, NSRT") << ufo << "copier_header"
                                     << "Super UFO (SUPERUFO), NSRT data at 0x1E8";
    // The image is 6 MiB, and its header lies at 0x400000 + 0x7FC0 = 0x407FC0, beyond the first 4
    // MiB.
    QTest::newRow("ExLoROM") << bytes(test::DumpImage({ScoredMapping::ExLoROM, 0x600000}))
                             << "scored"
                             << "ExLoROM without a copier header, at 0x407FC0";
    QTest::newRow("interleaved") << bytes(test::DumpImage(
                                        {ScoredMapping::HiROM, 0x200000, false, true, true}))
                                 << "header_check"
                                 << "Looks like interleaved HiROM without a copier header";
    // Copies the 64 header bytes at LoROM's place, 0x7FC0, to HiROM's at 0xFFC0, then sets the
    // copy's mapping byte at 0xFFC0 + 0x15 = 0xFFD5 to 0x21, a HiROM value. Each place now holds a
    // header that fits it, so neither wins.
    QByteArray twins = bytes(BuildRomImage({.imageSize = 0x20000}));
    twins.replace(0xFFC0, 0x40, twins.mid(0x7FC0, 0x40));
    twins[0xFFC0 + 0x15] = 0x21;
    QTest::newRow("both places alike")
        << twins << "scored"
        << "Undecided: its LoROM and HiROM places look alike; the fields below are read at "
           "LoROM without a copier header, at 0x7FC0";
}

void HeaderCommandsTest::infoOfEveryKind() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    test::WriteBytes(dir.path(), "game.smc", {bytes.begin(), bytes.end()});
    const Run run = RunRomTool({"info", "--format", "json", dir.filePath("game.smc")});
    QCOMPARE(run.exitCode, 0);
    // A missing key would read as an empty string, which no row expects, so an absent field fails
    // as well.
    QCOMPARE(QJsonDocument::fromJson(run.out).object()[key].toString(), value);
}

void HeaderCommandsTest::stripAndAddSayWhy() {
    QTemporaryDir dir;
    std::vector<std::uint8_t> nsrt = BuildRomImage({.copierHeader = true});
    // Copies the four letters without the literal's closing zero. The offset lies inside the
    // copier header, so stripping the header loses this data.
    std::copy_n("NSRT", 4, nsrt.begin() + 0x1E8);
    test::WriteBytes(dir.path(), "nsrt.smc", nsrt);
    test::WriteBytes(dir.path(), "empty.sfc", {});
    const Run strip = RunRomTool({"strip-header", dir.filePath("nsrt.smc")});
    QCOMPARE(strip.exitCode, 0);
    // Losing the NSRT data is no error: the exit code stays 0 and the note stands on the line that
    // reports the written file.
    QCOMPARE(strip.out, "wrote " + dir.filePath("nsrt.sfc").toUtf8() +
                            " (the NSRT data at 0x1E8 of its copier header went with the "
                            "header)\n");
    const Run add = RunRomTool({"add-header", dir.filePath("empty.sfc")});
    QCOMPARE(add.exitCode, 1);
    QCOMPARE(add.err, "cartolux-rom: " + dir.filePath("empty.sfc").toUtf8() + ": it is empty\n");
    // A refused input must not leave an output file behind, not even an empty one.
    QVERIFY(!QFile::exists(dir.filePath("empty.smc")));
}

void HeaderCommandsTest::infoOfAFileThatCannotBeRead() {
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "good.sfc", {.title = "GOOD"});
    // The missing file comes first, so the second one's title appears only if info goes on after
    // the error.
    const Run run = RunRomTool({"info", dir.filePath("gone.sfc"), dir.filePath("good.sfc")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "cartolux-rom: " + dir.filePath("gone.sfc").toUtf8() +
                          ": No such file or directory\n");
    QVERIFY(run.out.contains("Title:              GOOD"));
}

// One column for every key a file can have, the keys some files lack left empty; each cell is
// the value JSON gives, its control characters escaped as in the text.
void HeaderCommandsTest::infoAsCsv() {
    QTemporaryDir dir;
    // The comma and the quotes in the title force the CSV cell to be quoted and its quotes
    // doubled, which CsvCells has to undo.
    test::WriteRom(dir.path(), "plain.sfc", {.title = "PLAIN, \"QUOTED\""});
    // This file brings the maker_code and copier_header keys into play. The heading must therefore
    // be made from the keys of all files and not from those of the first alone.
    test::WriteRom(dir.path(), "maker.smc",
                   {.copierHeader = true, .licenseeByte = 0x33, .makerCode = "A4"});
    const QStringList files = {dir.filePath("plain.sfc"), dir.filePath("maker.smc")};
    const Run csv = RunRomTool(QStringList{"info", "--format", "csv"} + files);
    QCOMPARE(csv.exitCode, 0);
    // Rows end in CR LF. Three are expected: the heading and one for each file, in the order
    // given.
    const QStringList rows = QString::fromUtf8(csv.out).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 3);
    const QStringList columns = CsvCells(rows[0]);
    QVERIFY(columns.contains("maker_code") && columns.contains("copier_header"));
    for (int i = 0; i < files.size(); ++i) {
        const QJsonObject json =
            QJsonDocument::fromJson(RunRomTool({"info", "--format", "json", files[i]}).out)
                .object();
        const QStringList cells = CsvCells(rows[i + 1]);
        QCOMPARE(cells.size(), columns.size());
        // A key this file lacks reads from the JSON as undefined and so as an empty string, which
        // demands an empty cell in that column.
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(cells[c], QString::fromStdString(
                                   EscapedText(json[columns[c]].toString().toStdString())));
        // The other direction: a key that JSON gives but the CSV has no column for would go
        // unnoticed by the loop over the columns.
        for (const QString& key : json.keys())
            QVERIFY2(columns.contains(key), qPrintable(key));
    }
}

void HeaderCommandsTest::verifyAndInfoTellOnePlace_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("scored");    // how info's "scored" begins
    QTest::addColumn<QString>("mapping");   // verify's, empty for null
    QTest::addColumn<QByteArray>("column"); // in verify's text
    const auto bytes = [](const std::vector<std::uint8_t>& image) {
        return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
    };
    // The same header at both places, with 0x21 as the mapping byte of the second, so that nothing
    // decides between LoROM and HiROM.
    QByteArray twins = bytes(BuildRomImage({.imageSize = 0x20000}));
    twins.replace(0xFFC0, 0x40, twins.mid(0x7FC0, 0x40));
    twins[0xFFC0 + 0x15] = 0x21;
    QTest::newRow("both places alike")
        << twins << "Undecided: its LoROM and HiROM places look alike"
        << "" << QByteArray(" undecided ");
    QTest::newRow("HiROM") << bytes(test::DumpImage({ScoredMapping::HiROM, 0x40000})) << "HiROM"
                           << "HiROM" << QByteArray(" HiROM ");
}

// One reading decides where the header is, and both commands report what it decided: verify's
// mapping is null, and its column says so, where info says the place is undecided.
void HeaderCommandsTest::verifyAndInfoTellOnePlace() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, scored);
    QFETCH(QString, mapping);
    QFETCH(QByteArray, column);
    QTemporaryDir dir;
    test::WriteBytes(dir.path(), "game.sfc", {bytes.begin(), bytes.end()});
    const QString path = dir.filePath("game.sfc");
    const QJsonObject info =
        QJsonDocument::fromJson(RunRomTool({"info", "--format", "json", path}).out).object();
    QVERIFY2(info["scored"].toString().startsWith(scored), qPrintable(info["scored"].toString()));
    const QJsonObject verify =
        QJsonDocument::fromJson(RunRomTool({"verify", "--format", "json", path}).out).object();
    // Null has to be checked on its own, since both null and an empty string give "" in the
    // comparison below.
    QCOMPARE(verify["mapping"].isNull(), mapping.isEmpty());
    QCOMPARE(verify["mapping"].toString(), mapping);
    // An undecided ROM still gets an offset: LoROM's 0x7FC0, the place from which info reads its
    // fields in that case.
    QCOMPARE(verify["header_offset"].toInteger(), qint64(mapping == "HiROM" ? 0xFFC0 : 0x7FC0));
    const Run text = RunRomTool({"verify", path});
    QVERIFY2(test::Lines(text.out).value(1).contains(column), text.out.constData());
}

void HeaderCommandsTest::infoOfWhatIsNoRom_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    // The text is 32 bytes repeated 30 times, 960 in all, and like the 100 bytes below it ends
    // long before 0x7FC0. The 64 KiB of zeros do reach both 0x7FC0 and 0xFFC0, but hold nothing
    // there that looks like a header.
    QTest::newRow("a short text") << QByteArray("root:x:0:0:root:/root:/bin/bash\n").repeated(30)
                                  << "text";
    QTest::newRow("100 bytes, JSON") << QByteArray(100, 'A') << "json";
    QTest::newRow("64 KiB of zeros") << QByteArray(0x10000, '\0') << "text";
}

// Nothing in the file looks like a header: info makes up no fields, names the file and fails,
// and the other files are still shown.
void HeaderCommandsTest::infoOfWhatIsNoRom() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QTemporaryDir dir;
    test::WriteBytes(dir.path(), "passwd", {bytes.begin(), bytes.end()});
    test::WriteRom(dir.path(), "good.sfc", {.title = "GOOD"});
    const Run run =
        RunRomTool({"info", "--format", format, dir.filePath("passwd"), dir.filePath("good.sfc")});
    QCOMPARE(run.exitCode, 1);
    // The whole error output is compared, so the good file must not cause a message of its own.
    QCOMPARE(run.err, "cartolux-rom: " + dir.filePath("passwd").toUtf8() + ": no header found\n");
    QVERIFY(!run.out.contains("passwd"));
    QVERIFY(run.out.contains("GOOD"));
}

void HeaderCommandsTest::infoOfAnArchiveIsThatOfEachRom_data() {
    QTest::addColumn<test::ArchiveFormat>("format");
    QTest::newRow("zip") << test::ArchiveFormat::ZipDeflated;
    QTest::newRow("7z") << test::ArchiveFormat::SevenZip;
}

// The entries' headers are read in one walk over the archive, more than a zip reads in its
// listing's own walk among them: each entry shows what the same ROM shows loose.
void HeaderCommandsTest::infoOfAnArchiveIsThatOfEachRom() {
    QFETCH(test::ArchiveFormat, format);
    QTemporaryDir dir;
    // The three recipes take turns over the 24 members, so neighbouring entries differ and a
    // header credited to the wrong entry shows up in the comparison.
    const test::DumpRecipe kinds[] = {{},
                                      {ScoredMapping::HiROM, 0x40000, true},
                                      {ScoredMapping::HiROM, 0x200000, false, true, true}};
    const test::DumpRecipe exLoRom = {ScoredMapping::ExLoROM, 0x600000};
    std::vector<test::ArchiveMember> members;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "rom" + std::to_string(i) + ".sfc";
        // Only the third member is the 6 MiB ExLoROM image. Its header, past 4 MiB, is read from
        // the middle of the archive, with more entries following it.
        members.push_back({name, test::DumpImage(i == 2 ? exLoRom : kinds[i % 3])});
        // The same bytes are also written as a loose file, which is the reference for the entry
        // below.
        test::WriteBytes(dir.path(), QString::fromStdString(name), members.back().bytes);
    }
    // The name ends in .zip for the 7z row too, so reading it cannot rest on the extension alone.
    const QString archive = dir.filePath("roms.zip");
    test::WriteArchive(archive, format, members);
    const Run packed = RunRomTool({"info", "--format", "json", archive});
    QCOMPARE(packed.exitCode, 0);
    const QList<QByteArray> lines = test::Lines(packed.out);
    QCOMPARE(lines.size(), qsizetype(members.size()));
    for (std::size_t i = 0; i < members.size(); ++i) {
        const QString name = QString::fromStdString(members[i].name);
        QJsonObject inside = QJsonDocument::fromJson(lines[qsizetype(i)]).object();
        // take() checks the path and removes it in one step. The path is the one field that must
        // differ between an entry and its loose copy, so it is removed from both before the
        // objects are compared whole.
        QCOMPARE(inside.take("path").toString(), archive + "/" + name);
        const Run loose = RunRomTool({"info", "--format", "json", dir.filePath(name)});
        QJsonObject alone = QJsonDocument::fromJson(loose.out).object();
        alone.remove("path");
        QCOMPARE(inside, alone);
    }
}

void HeaderCommandsTest::outputThatCannotBeWrittenFails_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("info") << QStringList{"info"};
    QTest::newRow("add-header") << QStringList{"add-header"};
    QTest::newRow("help") << QStringList{"--help"};
}

// The work may be done, but a script that reads what was done must hear that it was not told.
void HeaderCommandsTest::outputThatCannotBeWrittenFails() {
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "game.sfc", {});
    // --help stands alone; the other commands need a file, or they would end with a usage error
    // before having anything to print.
    if (arguments.first() != "--help")
        arguments << dir.filePath("game.sfc");
    test::RomToolCall toFullDisk;
    // On Linux, opening this device succeeds but every write to it fails with "No space left on
    // device". Output is often buffered, so such an error may surface only when the buffer is
    // flushed, and the command has to check for it before it exits.
    toFullDisk.outputFile = QStringLiteral("/dev/full");
    const Run run = RunRomTool(arguments, toFullDisk);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QByteArray("cartolux-rom: cannot write standard output: No space left on device\n"));
}

QTEST_GUILESS_MAIN(HeaderCommandsTest)
#include "HeaderCommandsTest.moc"
