// cartolux-rom run as a script runs it: verify's JSON, CSV and text, its order and exit
// status, the DAT match, and fix-checksum's refusals.
#include "RomToolRun.h"
#include "support/DumpImages.h"
#include "support/Fixtures.h"
#include "support/WithoutRoot.h"
#include "verify/DumpCheck.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

using Run = test::RomToolRun;

using test::Lines;

} // namespace

// Each test starts the tool as a process and judges it by exit status, standard output and
// standard error, with the files read back where a command may change them. init() lays out the
// same three files every time: a HiROM image with a copier header and a wrong checksum, a LoROM
// image with a right one, and a text file. Where a test needs real hashes or checksums it asks
// CheckDumpFile in its own process and compares. Cache and journal live below root_, so runs of
// one test see each other's records and those of other tests do not.
class RomToolTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void jsonHasExactlyTheKeys();
    void folderInTheListsOrderAndAnUnreadableFile();
    void csvAndText();
    void datMatchBySha1();
    void strictFailsOnABadFile_data();
    void strictFailsOnABadFile();
    void badArguments_data();
    void badArguments();
    void helpAndVersion_data();
    void helpAndVersion();
    void helpOfOneAction();
    void aFlagCanBeAnOptionsValue();
    void progressOnATerminal();
    void controlCharactersInNamesAreEscaped();
    void fixChecksum();
    void undoTakesBackTheLastChangeOnly();
    void refusalsNameTheFileAndTheReason_data();
    void refusalsNameTheFileAndTheReason();
    void whatIsNoRomFile();
    void unsearchableFolderFails();
    void outputThatCannotBeWrittenFails();

private:
    // With a cache of the test's own.
    Run run(const QStringList& arguments, test::RomToolCall call = {}) {
        // `call` is a copy, so the caller's stays as it was. Only these two variables are
        // replaced; a launcher, an output file or other variables set by the test go through to
        // the tool.
        call.environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                                root_->filePath(QStringLiteral("cache")));
        call.environment.insert(QStringLiteral("XDG_DATA_HOME"),
                                root_->filePath(QStringLiteral("data")));
        return test::RunRomTool(arguments, call);
    }

    QString roms() const { return root_->filePath(QStringLiteral("roms")); }

    std::unique_ptr<QTemporaryDir> root_;
    // The bytes of "b hirom.smc" as written to disk, the 512 of its copier header included. Sums
    // and sizes of the image alone must leave those out.
    std::vector<std::uint8_t> hiRom_;
};

// Runs before every test and every data row, so a test may change or spoil the files freely; the
// next one gets new ones.
void RomToolTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QDir(root_->path()).mkdir(QStringLiteral("roms"));
    hiRom_ = test::DumpImage({ScoredMapping::HiROM, 0x180000, true, false});
    // Written before "A lorom.sfc" although the tool is expected to report it after, so the order
    // of creation cannot pass for the right order.
    test::WriteBytes(roms(), QStringLiteral("b hirom.smc"), hiRom_);
    test::WriteBytes(roms(), QStringLiteral("A lorom.sfc"),
                     test::DumpImage({.imageSize = 0x20000}));
    // No ROM by its name: verify leaves it out without a DAT and reports it with one. That is why
    // the tests expect two files in one case and three in the other.
    test::WriteBytes(roms(), QStringLiteral("notes.txt"), {1, 2, 3});
}

void RomToolTest::jsonHasExactlyTheKeys() {
    const QString path = roms() + QStringLiteral("/b hirom.smc");
    const Run result =
        run({QStringLiteral("verify"), QStringLiteral("--format"), QStringLiteral("json"), path});
    // The checksum of this file is wrong, yet the status is 0: without --strict it is enough that
    // the file could be read.
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> lines = Lines(result.out);
    QCOMPARE(lines.size(), 1);
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(lines[0], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Both lists are sorted before they are compared, so the order of the keys is free, but a key
    // added, dropped or renamed fails the test.
    QStringList keys = object.keys();
    keys.sort();
    QStringList expected = {"path",          "size",     "copier_header", "mapping",  "interleaved",
                            "header_offset", "checksum", "complement",    "computed", "checksum_ok",
                            "crc32",         "md5",      "sha1",          "dat"};
    expected.sort();
    QCOMPARE(keys, expected);

    int readError = 0;
    // Reads the same file without the tool, to have values to hold the tool's JSON against. Fields
    // known beforehand are compared with constants instead.
    const std::optional<DumpCheck> check = CheckDumpFile(path.toStdString(), readError);
    QVERIFY(check);
    QCOMPARE(object[QStringLiteral("path")].toString(), path);
    QCOMPARE(object[QStringLiteral("size")].toInteger(), qint64(hiRom_.size()));
    QCOMPARE(object[QStringLiteral("copier_header")].toBool(), true);
    QCOMPARE(object[QStringLiteral("mapping")].toString(), QStringLiteral("HiROM"));
    QCOMPARE(object[QStringLiteral("interleaved")].toBool(), false);
    // Counted from the start of the file: a HiROM header lies at 0xFFC0 of the image, and the
    // copier header puts 0x200 bytes before it, 0xFFC0 + 0x200 = 0x101C0.
    QCOMPARE(object[QStringLiteral("header_offset")].toInteger(), qint64(0x101C0));
    QCOMPARE(object[QStringLiteral("checksum")].toInteger(), qint64(*check->checksum));
    QCOMPARE(object[QStringLiteral("complement")].toInteger(), qint64(*check->complement));
    // The sum leaves out the first 512 bytes, as the copier header is no part of the image.
    QCOMPARE(object[QStringLiteral("computed")].toInteger(),
             qint64(test::ExpandedSum(std::span(hiRom_).subspan(512))));
    QCOMPARE(object[QStringLiteral("checksum_ok")].toBool(), false);
    // Padded to eight lower-case digits: a CRC32 of 0xBEEF has to read "0000beef". Without the
    // padding the test would fail for values with leading zeros.
    QCOMPARE(object[QStringLiteral("crc32")].toString(),
             QStringLiteral("%1").arg(check->digest.crc32, 8, 16, QLatin1Char('0')));
    QCOMPARE(object[QStringLiteral("md5")].toString().toStdString(), check->digest.md5);
    QCOMPARE(object[QStringLiteral("sha1")].toString().toStdString(), check->digest.sha1);
    // The key has to be there with the value null. For a missing key Qt gives an undefined value,
    // for which isNull() is false.
    QVERIFY(object[QStringLiteral("dat")].isNull());
}

void RomToolTest::folderInTheListsOrderAndAnUnreadableFile() {
    const Run result = run({QStringLiteral("verify"), QStringLiteral("--format=json"), roms()});
    QCOMPARE(result.exitCode, 0); // "--opt=value" is "--opt value"
    // Two lines for three files in the folder: notes.txt is passed over in silence.
    QCOMPARE(Lines(result.out).size(), 2);
    // The other side of "--opt=value": a flag given a value is a usage error, status 2, even if
    // the value looks like a yes.
    QCOMPARE(run({QStringLiteral("verify"), QStringLiteral("--no-archives=1"), roms()}).exitCode,
             2);

    const QString missing = root_->filePath(QStringLiteral("missing.sfc"));
    // The missing file comes first on the command line, to show that the run goes on to the folder
    // after a failure.
    const Run both =
        run({QStringLiteral("verify"), QStringLiteral("--format=json"), missing, roms()});
    QCOMPARE(both.exitCode, 1);
    QVERIFY2(both.err.startsWith("cartolux-rom: " + missing.toUtf8() + ": No such file"),
             both.err.constData());
    // The missing file counts among the 3, as the unreadable one. Without a DAT, "not in the DAT"
    // stays 0 rather than counting every file.
    QVERIFY2(both.err.endsWith("cartolux-rom: 3 files checked: 1 good, 1 bad checksum, 0 not in "
                               "the DAT, 1 unreadable\n"),
             both.err.constData());
    const QList<QByteArray> lines = Lines(both.out);
    // The missing file has a message on standard error but no line in the report.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains("A lorom.sfc"));
    QVERIFY(lines[1].contains("b hirom.smc"));
}

void RomToolTest::csvAndText() {
    const Run csv =
        run({QStringLiteral("verify"), QStringLiteral("--format"), QStringLiteral("csv"), roms()});
    QCOMPARE(csv.exitCode, 0);
    const QList<QByteArray> rows = Lines(csv.out);
    QCOMPARE(rows.size(), 3);
    // Lines() splits at '\n' alone, so the '\r' of the CSV line ending stays on the row and must
    // be in the expected text.
    QCOMPARE(rows[0], QByteArray("path,size,copier_header,mapping,interleaved,header_offset,"
                                 "checksum,complement,computed,checksum_ok,crc32,md5,sha1,dat\r"));
    // The columns from copier_header to header_offset for the LoROM file: no copier header, not
    // interleaved, and the header at 32704, which is 0x7FC0.
    QVERIFY(rows[1].contains(",false,LoROM,false,32704,"));
    // The other two yes-or-no columns were just seen to be false, so this "true" is the one of
    // checksum_ok.
    QVERIFY(rows[1].contains(",true,"));

    const Run text = run({QStringLiteral("verify"), roms()});
    QCOMPARE(text.exitCode, 0);
    const QList<QByteArray> lines = Lines(text.out);
    // The table has a heading line too, so the files begin at lines[1], the LoROM file first.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].startsWith("good "));
    QVERIFY(lines[2].startsWith("bad (stored "));
}

// Builds a DAT from the files' own hashes, so it fits whatever images DumpImage makes, and checks
// that neither an equal CRC32 nor an equal size is enough for a match.
void RomToolTest::datMatchBySha1() {
    int error = 0;
    const std::optional<DumpCheck> check =
        CheckDumpFile((roms() + QStringLiteral("/A lorom.sfc")).toStdString(), error);
    QVERIFY(check);
    // The decoy shares the CRC32 and size of the HiROM file, the game the LoROM file's SHA-1.
    const std::optional<DumpCheck> hiRom =
        CheckDumpFile((roms() + QStringLiteral("/b hirom.smc")).toStdString(), error);
    const QString dat = root_->filePath(QStringLiteral("games.dat"));
    QFile file(dat);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The decoy's size leaves out the 512 bytes of the copier header, as its hashes would, and its
    // SHA-1 is not the file's. The SHA-1 of the other game is written in upper case, which must
    // not keep it from matching.
    file.write(QStringLiteral("<datafile><game name=\"Decoy\"><rom name=\"d\" size=\"%1\" "
                              "crc=\"%2\" sha1=\"%3\"/></game>"
                              "<game name=\"Lo &amp; Behold\"><rom name=\"l\" sha1=\"%4\"/></game>"
                              "</datafile>")
                   .arg(hiRom_.size() - 512)
                   .arg(QStringLiteral("%1").arg(hiRom->digest.crc32, 8, 16, QLatin1Char('0')))
                   .arg(QString(40, QLatin1Char('0')))
                   .arg(QString::fromStdString(check->digest.sha1).toUpper())
                   .toUtf8());
    // Closing writes out what QFile still buffers; the tool is another process and would otherwise
    // read an incomplete DAT.
    file.close();

    const Run result = run({QStringLiteral("verify"), QStringLiteral("--dat"), dat,
                            QStringLiteral("--format"), QStringLiteral("json"), roms()});
    QCOMPARE(result.exitCode, 0);
    const QList<QByteArray> lines = Lines(result.out);
    // With a DAT every file counts, as the DAT knows files by their hashes: notes.txt too.
    QCOMPARE(lines.size(), 3);
    // The name comes back with "&amp;" read as "&", so it went through XML parsing and not a plain
    // text search.
    QCOMPARE(QJsonDocument::fromJson(lines[0]).object()[QStringLiteral("dat")].toString(),
             QStringLiteral("Lo & Behold"));
    // The HiROM file, whose CRC32 and size the decoy has: no match is reported.
    QVERIFY(QJsonDocument::fromJson(lines[1]).object()[QStringLiteral("dat")].isNull());
    const QJsonObject notes = QJsonDocument::fromJson(lines[2]).object();
    QVERIFY(notes[QStringLiteral("path")].toString().endsWith(QLatin1String("/notes.txt")));
    QVERIFY(notes[QStringLiteral("dat")].isNull());
}

// `exitCode` is the status expected with --strict. Without a DAT the checksum decides; with one, a
// file the DAT does not know fails even if its checksum is good.
void RomToolTest::strictFailsOnABadFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("withDat");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a good checksum") << "A lorom.sfc" << false << 0;
    QTest::newRow("a bad checksum") << "b hirom.smc" << false << 1;
    QTest::newRow("a good checksum in the DAT") << "A lorom.sfc" << true << 0;
    QTest::newRow("a good checksum in no DAT") << "c other.sfc" << true << 1;
}

// --strict, like sha1sum -c, lets a script stop on a bad dump; without it every file read is
// done. The report and the summary are the same either way.
void RomToolTest::strictFailsOnABadFile() {
    QFETCH(QString, file);
    QFETCH(bool, withDat);
    QFETCH(int, exitCode);
    // Written for every row, though only the last one checks it. Its size differs from that of the
    // LoROM image, so the DAT below, which holds that image alone, does not know it.
    test::WriteBytes(roms(), QStringLiteral("c other.sfc"),
                     test::DumpImage({.imageSize = 0x40000}));
    const QString path = roms() + QLatin1Char('/') + file;
    int error = 0;
    const std::optional<DumpCheck> lorom =
        CheckDumpFile((roms() + QStringLiteral("/A lorom.sfc")).toStdString(), error);
    QVERIFY(lorom);
    const QString dat = root_->filePath(QStringLiteral("games.dat"));
    QFile datFile(dat);
    QVERIFY(datFile.open(QIODevice::WriteOnly));
    datFile.write(QStringLiteral("<datafile><game name=\"Lo\"><rom name=\"l\" sha1=\"%1\"/>"
                                 "</game></datafile>")
                      .arg(QString::fromStdString(lorom->digest.sha1))
                      .toUtf8());
    datFile.close();
    // Without a DAT this is an empty list, which adds nothing to the command line, so both runs
    // below are put together the same way in every row.
    const QStringList dats = withDat ? QStringList{QStringLiteral("--dat"), dat} : QStringList{};
    const Run plain = run(QStringList{QStringLiteral("verify")} + dats + QStringList{path});
    // Status 0 in all four rows, the bad checksum and the file in no DAT included.
    QCOMPARE(plain.exitCode, 0);
    const Run strict = run(QStringList{QStringLiteral("verify"), QStringLiteral("--strict")} +
                           dats + QStringList{path});
    QCOMPARE(strict.exitCode, exitCode);
    QCOMPARE(strict.out, plain.out);
    QCOMPARE(strict.err, plain.err);
}

// `reason` is only the middle of the message; badArguments() puts the program's name before it and
// the hint after it.
void RomToolTest::badArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no command") << QStringList{} << QByteArray("no COMMAND given");
    QTest::newRow("unknown command")
        << QStringList{"check"} << QByteArray("unknown command 'check'");
    QTest::newRow("mistyped command")
        << QStringList{"verfy", "x.sfc"}
        << QByteArray("unknown command 'verfy'; did you mean 'verify'?");
    // "fix" is the beginning of a command rather than a misspelling: the suggestion has to work
    // for names cut short as well.
    QTest::newRow("command begun")
        << QStringList{"fix", "x.sfc"}
        << QByteArray("unknown command 'fix'; did you mean 'fix-checksum'?");
    QTest::newRow("mistyped action")
        << QStringList{"patch", "aply", "a", "b"}
        << QByteArray("patch has no action aply; did you mean 'apply'?");
    QTest::newRow("unknown option")
        << QStringList{"--force"} << QByteArray("unknown option '--force'");
    QTest::newRow("no path") << QStringList{"verify"} << QByteArray("no PATH given");
    QTest::newRow("unknown format") << QStringList{"verify", "--format", "xml", "x.sfc"}
                                    << QByteArray("--format takes text, csv or json, not xml");
    // Both spellings of the option must give the same message as the row before.
    QTest::newRow("unknown format after =")
        << QStringList{"verify", "--format=xml", "x.sfc"}
        << QByteArray("--format takes text, csv or json, not xml");
    // --dat stands last, after the path, so there is no argument left that could be its value.
    QTest::newRow("dat without file")
        << QStringList{"verify", "x.sfc", "--dat"} << QByteArray("option '--dat' needs a value");
    QTest::newRow("flag with a value") << QStringList{"verify", "--quiet=yes", "x.sfc"}
                                       << QByteArray("option '--quiet' takes no value");
    QTest::newRow("fix without file") << QStringList{"fix-checksum"} << QByteArray("no FILE given");
}

// One line says why, one where the usage is; never the whole usage.
void RomToolTest::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, reason);
    // x.sfc exists in none of the rows, but the message is about the arguments: they are checked
    // before any file is opened.
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
    QCOMPARE(result.err,
             "cartolux-rom: " + reason + "\nTry 'cartolux-rom --help' for more information.\n");
}

void RomToolTest::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: cartolux-rom COMMAND");
    QTest::newRow("-h") << QStringList{"-h"} << QByteArray("Usage: cartolux-rom COMMAND");
    // The version is joined to the text as a neighbouring string literal, so CARTOLUX_VERSION has
    // to be defined as a quoted string.
    QTest::newRow("--version") << QStringList{"--version"}
                               << QByteArray("cartolux-rom " CARTOLUX_VERSION "\n");
    QTest::newRow("after a command")
        << QStringList{"verify", "--help"} << QByteArray("Usage: cartolux-rom verify [--dat FILE]");
    // Help wins over everything around it: neither the missing x.sfc nor the unknown option --bad
    // after it is complained about.
    QTest::newRow("among files") << QStringList{"info", "x.sfc", "-h", "--bad"}
                                 << QByteArray("Usage: cartolux-rom info ");
    QTest::newRow("strip-header") << QStringList{"strip-header", "--help"}
                                  << QByteArray("Usage: cartolux-rom strip-header ");
    // Asks for the version even after a command and with a file still to come, so x.sfc is not
    // opened.
    QTest::newRow("--version after a command") << QStringList{"verify", "--version", "x.sfc"}
                                               << QByteArray("cartolux-rom " CARTOLUX_VERSION "\n");
    QTest::newRow("--version after an action") << QStringList{"patch", "apply", "--version"}
                                               << QByteArray("cartolux-rom " CARTOLUX_VERSION "\n");
}

void RomToolTest::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    // Only the beginning is compared, so the rest of a usage text can be reworded without touching
    // the rows.
    QVERIFY2(result.out.startsWith(start), result.out.constData());
    QCOMPARE(result.err, QByteArray());
}

// patch has two actions: after one of them, --help gives its usage alone.
void RomToolTest::helpOfOneAction() {
    const Run apply = run({QStringLiteral("patch"), QStringLiteral("apply"), QStringLiteral("-h")});
    QVERIFY2(apply.out.startsWith("Usage: cartolux-rom patch apply "), apply.out.constData());
    QVERIFY(!apply.out.contains("create"));
    const Run create =
        run({QStringLiteral("patch"), QStringLiteral("create"), QStringLiteral("--help")});
    QVERIFY(create.out.startsWith("Usage: cartolux-rom patch create "));
    QVERIFY(!create.out.contains("patch apply"));
    const Run both = run({QStringLiteral("patch"), QStringLiteral("--help")});
    QVERIFY(both.out.startsWith("Usage: cartolux-rom patch apply "));
    // Without an action both usages are shown, the second introduced by "or:" on a line of its
    // own.
    QVERIFY(both.out.contains("\n  or:  cartolux-rom patch create "));
    // The main help's own lines end where their sentences do.
    const Run main = run({QStringLiteral("--help")});
    QVERIFY(main.out.contains(
        "  -h, --help     show this text, or after a COMMAND the usage of that command\n"));
}

// A DAT that cannot be used is a file problem; the argument after --dat is the DAT's name,
// whatever it looks like.
void RomToolTest::aFlagCanBeAnOptionsValue() {
    // --no-archives is a flag of verify, but here it stands where --dat expects its value and so
    // is taken as a file name.
    const Run result = run({QStringLiteral("verify"), QStringLiteral("--dat"),
                            QStringLiteral("--no-archives"), roms()});
    // A DAT that cannot be used gives 2, where a ROM that cannot be read gives 1.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.startsWith("cartolux-rom: --no-archives: "), result.err.constData());
    // One line only: the hint about --help belongs to usage errors and is missing here.
    QCOMPARE(result.err.count('\n'), 1);
}

// On a terminal the run shows how far it is; the summary ends it there too, and --quiet leaves
// standard error to the problems.
void RomToolTest::progressOnATerminal() {
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        QSKIP("skipped: script(1), which gives the tool a terminal, is not installed");
    // Runs verify under script(1) and returns what the terminal received. The tool's standard
    // output goes to /dev/null inside the command, so what is left is its standard error. The
    // folder is put in single quotes because a shell reads the command.
    const auto onTerminal = [&](const QString& extra) {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           root_->filePath(QStringLiteral("cache")));
        script.setProcessEnvironment(environment);
        script.start(
            QStringLiteral("script"),
            {QStringLiteral("-qec"),
             QStringLiteral(CARTOLUX_ROM_TOOL " verify %1 '%2' >/dev/null").arg(extra, roms()),
             QStringLiteral("/dev/null")});
        script.waitForFinished(60000);
        return script.readAllStandardOutput();
    };
    // Progress overwrites itself on a screen, but script keeps all of it, so the last state, the
    // file name and the summary can be looked for in one text.
    const QByteArray shown = onTerminal({});
    QVERIFY2(shown.contains("[2/2] 100%") && shown.contains("files/s"), shown.constData());
    QVERIFY(shown.contains("b hirom.smc"));
    QVERIFY(
        shown.contains("2 files checked: 1 good, 1 bad checksum, 0 not in the DAT, 0 unreadable"));
    // Both files could be read, so there is no problem to report and nothing at all may appear.
    QCOMPARE(onTerminal(QStringLiteral("--quiet")), QByteArray());

    // Not on a terminal: no progress, the summary alone.
    const Run piped = run({QStringLiteral("verify"), roms()});
    QCOMPARE(piped.err, QByteArray("cartolux-rom: 2 files checked: 1 good, 1 bad checksum, 0 not "
                                   "in the DAT, 0 unreadable\n"));
}

// A name with a line break or an escape sequence can neither fake a line of the table nor
// drive the terminal; JSON keeps it exactly.
void RomToolTest::controlCharactersInNamesAreEscaped() {
    // A real line feed and a real escape character, both allowed in a Linux file name.
    const QString name = QStringLiteral("evil\n\x1b[2J.sfc");
    test::WriteBytes(roms(), name, test::DumpImage({.imageSize = 0x20000}));
    const QString path = roms() + QLatin1Char('/') + name;
    const Run text = run({QStringLiteral("verify"), path});
    // The heading and one file. A line break printed as it is would make three lines.
    QCOMPARE(Lines(text.out).size(), 2);
    QVERIFY2(text.out.contains("evil\\n\\x1b[2J.sfc\n"), text.out.constData());
    const Run json = run({QStringLiteral("verify"), QStringLiteral("--format=json"), path});
    // Parsing the JSON has to give back the path with its control characters, as a script needs it
    // to open the file.
    QCOMPARE(QJsonDocument::fromJson(json.out).object()[QStringLiteral("path")].toString(), path);
    // The added "x" makes a path that does not exist, so the name is shown in an error message,
    // which has to escape it too.
    const Run gone = run({QStringLiteral("info"), path + QStringLiteral("x")});
    QVERIFY2(gone.err.startsWith("cartolux-rom: " + roms().toUtf8() + "/evil\\n\\x1b[2J.sfcx: "),
             gone.err.constData());
}

// One file that can be fixed and one that cannot in the same run: the first is repaired, the
// second is named and left alone, and the status is 1.
void RomToolTest::fixChecksum() {
    const QString bad = roms() + QStringLiteral("/b hirom.smc");
    const QString blank = roms() + QStringLiteral("/blank.sfc");
    // 0x20000 bytes of the value 1, with round brackets: braces would make a vector of just two
    // elements.
    test::WriteBytes(roms(), QStringLiteral("blank.sfc"), std::vector<std::uint8_t>(0x20000, 1));
    const QByteArray blankBefore = test::ReadAll(blank);

    const Run result = run({QStringLiteral("fix-checksum"), bad, blank});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.contains(bad.toUtf8()));
    QVERIFY2(result.err.contains(blank.toUtf8()), result.err.constData());
    QCOMPARE(test::ReadAll(blank), blankBefore);
    int error = 0;
    // Reads the file anew from disk, so the repair is checked by its result and not by what the
    // tool said.
    QVERIFY(CheckDumpFile(bad.toStdString(), error)->checksumOk());

    // A file whose checksum is already right is no failure; fixing it again gives 0.
    QCOMPARE(run({QStringLiteral("fix-checksum"), bad}).exitCode, 0);
}

// fix-checksum then undo gives the file back byte for byte; a second undo has nothing left, and
// an undo after a change made elsewhere refuses and writes nothing.
void RomToolTest::undoTakesBackTheLastChangeOnly() {
    const QString rom = roms() + QStringLiteral("/b hirom.smc");
    const QString undo = QStringLiteral("undo");
    const QByteArray original = test::ReadAll(rom);
    QCOMPARE(run({QStringLiteral("fix-checksum"), rom}).exitCode, 0);
    // Makes sure the fix changed something. Otherwise the comparison after the undo would pass
    // without anything having been undone.
    QVERIFY(test::ReadAll(rom) != original);

    const Run undone = run({undo, rom});
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(undone.out, "undone " + rom.toUtf8() + "\n");
    QCOMPARE(test::ReadAll(rom), original);
    const Run again = run({undo, rom});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, "cartolux-rom: " + rom.toUtf8() + ": no change to undo\n");

    QCOMPARE(run({QStringLiteral("fix-checksum"), rom}).exitCode, 0);
    QByteArray changedSince = test::ReadAll(rom);
    // XOR with 0xFF changes the byte whatever it was, 0x00 to 0xFF for example. Offset 0x10 lies
    // inside the 512-byte copier header, so even a change outside the image has to be noticed.
    changedSince[0x10] = static_cast<char>(changedSince[0x10] ^ 0xFF);
    QFile file(rom);
    // ReadWrite does not cut the file off, and as many bytes are written as it already has, so
    // exactly one byte differs afterwards.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.write(changedSince) == changedSince.size());
    file.close();
    const Run refused = run({undo, rom});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err, "cartolux-rom: " + rom.toUtf8() + ": changed since; not undone\n");
    // The change made elsewhere is still there, so the refusal came before anything was written.
    QCOMPARE(test::ReadAll(rom), changedSince);
}

// Each command that changes or makes a file says "cartolux-rom: FILE: reason", on one line and
// without the window's sentence around it, and leaves the file as it was.
void RomToolTest::refusalsNameTheFileAndTheReason_data() {
    // Qt Test calls this before init(), so the folder of a row does not exist yet. Rows therefore
    // hold bare file names and the mark "ROMS/", which the test replaces.
    QTest::addColumn<QStringList>("command"); // before the file; "ROMS/" stands for roms()
    QTest::addColumn<QString>("file");        // in roms(); "blank.sfc" is 128 KiB of one byte
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    const QStringList fix{"fix-checksum"};
    const QStringList undo{"undo"};
    const QStringList strip{"strip-header"};
    const QStringList add{"add-header"};
    const QString missing = "No such file or directory";
    const QString undecided =
        "where its header lies is undecided: no place in it looks like a header";
    QTest::newRow("fix-checksum, read-only") << fix << "b hirom.smc" << true << "Read-only";
    QTest::newRow("fix-checksum, missing") << fix << "gone.sfc" << false << missing;
    QTest::newRow("fix-checksum, undecided") << fix << "blank.sfc" << false << undecided;
    // game.zip is never written, and still the reason is the archive and not a missing file: the
    // name alone is enough for the refusal.
    QTest::newRow("fix-checksum, archive")
        << fix << "game.zip" << false << "an archive; extract its ROMs first";
    QTest::newRow("undo, missing") << undo << "gone.sfc" << false << missing;
    QTest::newRow("undo, nothing done") << undo << "A lorom.sfc" << false << "no change to undo";
    QTest::newRow("strip-header, missing") << strip << "gone.smc" << false << missing;
    // The file has 0x20000 = 131072 bytes, exactly 128 kilobytes with nothing over; a copier
    // header would leave 512.
    QTest::newRow("strip-header, none")
        << strip << "A lorom.sfc" << false
        << "it has no copier header: its size is not 512 bytes over whole kilobytes";
    QTest::newRow("add-header, undecided") << add << "blank.sfc" << false << undecided;
    QTest::newRow("add-header, empty") << add << "empty.sfc" << false << "it is empty";
    // The command brings its first file along, which exists; the missing one is added as the last
    // argument and has to be the one named.
    QTest::newRow("patch create, missing")
        << QStringList{"patch", "create", "ROMS/A lorom.sfc"} << "gone.sfc" << false << missing;
}

void RomToolTest::refusalsNameTheFileAndTheReason() {
    QFETCH(QStringList, command);
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    test::WriteBytes(roms(), QStringLiteral("blank.sfc"), std::vector<std::uint8_t>(0x20000, 1));
    test::WriteBytes(roms(), QStringLiteral("empty.sfc"), {});
    const QString path = roms() + "/" + file;
    // The read-only attribute is the file's mode, which holds for root too.
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    // For a file that does not exist there is nothing to keep, and the empty value is not used
    // below.
    const QByteArray before = QFile::exists(path) ? test::ReadAll(path) : QByteArray();
    // The names in the folder before the run, to catch a backup, a patch or a half-written file
    // that a refused command leaves behind.
    const QStringList entries = QDir(roms()).entryList(QDir::Files);

    command.replaceInStrings(QRegularExpression("^ROMS/"), roms() + "/");
    const Run result = run(command << path);
    QCOMPARE(result.exitCode, 1);
    // Compared as a whole: one line and nothing after it, such as a summary or a hint about
    // --help.
    QCOMPARE(result.err, "cartolux-rom: " + path.toUtf8() + ": " + reason.toUtf8() + "\n");
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(QDir(roms()).entryList(QDir::Files), entries);
    if (QFile::exists(path))
        QCOMPARE(test::ReadAll(path), before);
}

void RomToolTest::whatIsNoRomFile() {
    // A FIFO must not hang the run, a folder named like a ROM is no file, and the good file
    // beside them is still reported.
    const QString fifo = root_->filePath(QStringLiteral("pipe.smc"));
    // Opening a FIFO for reading waits until someone writes to it, and here nobody does. A tool
    // that simply opened it would stand still until RunRomTool gives up after 60 seconds.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString folder = root_->filePath(QStringLiteral("folder.sfc"));
    QVERIFY(QDir().mkdir(folder));
    const QString good = roms() + QStringLiteral("/A lorom.sfc");
    const Run result = run(
        {QStringLiteral("verify"), QStringLiteral("--format"), QStringLiteral("csv"), fifo, good});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.contains(fifo.toUtf8()));
    // The CSV heading and the good file; the FIFO has a message but no row.
    QCOMPARE(Lines(result.out).size(), 2);
    QVERIFY(Lines(result.out)[1].startsWith(good.toUtf8()));
    // fix-checksum gets both and must name both, so the first refusal does not end the run.
    const Run fix = run({QStringLiteral("fix-checksum"), fifo, folder});
    QCOMPARE(fix.exitCode, 1);
    QVERIFY(fix.err.contains(fifo.toUtf8()) && fix.err.contains(folder.toUtf8()));
}

// Mode 644: the names can be read but not what they are, which must not pass for a folder
// without ROMs.
void RomToolTest::unsearchableFolderFails() {
    test::OpenToOthers(root_->path(), roms());
    // Read permission lets the names be listed; without the execute permission the entries
    // themselves cannot be examined.
    QVERIFY(QFile::setPermissions(roms(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    // Root searches any folder; setpriv runs the tool as nobody instead.
    test::RomToolCall asNobody;
    // For other users the launcher stays empty and the tool is started directly, as the mode
    // already binds them.
    if (::geteuid() == 0)
        asNobody.launcher = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const Run result = run({QStringLiteral("verify"), QStringLiteral("--quiet"),
                            QStringLiteral("--format"), QStringLiteral("json"), roms()},
                           asNobody);
    // Put back before anything is judged, because a failed check or QSKIP leaves the function at
    // once and the temporary folder could then not be cleared away.
    QVERIFY(QFile::setPermissions(roms(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A message beginning with "setpriv:" comes from the launcher and not from the tool, and -1 is
    // what RunRomTool gives when the process did not start or end by itself. Neither says anything
    // about the folder.
    if (result.err.startsWith("setpriv:") || result.exitCode < 0)
        QSKIP(qPrintable("skipped: the tool cannot be run as another user here, and for root "
                         "the folder is searchable: " +
                         QString::fromLocal8Bit(result.err)));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, "cartolux-rom: " + QFile::encodeName(roms()) + ": Permission denied\n");
    // No report of zero files either: an empty output with status 0 would look like a folder that
    // simply holds no ROMs.
    QCOMPARE(result.out, QByteArray());
}

void RomToolTest::outputThatCannotBeWrittenFails() {
    test::RomToolCall toFullDisk;
    // Every write to /dev/full fails as on a full disk, so the failure needs no real disk to be
    // filled.
    toFullDisk.outputFile = QStringLiteral("/dev/full");
    // --quiet keeps the summary away, so the message about the output is the only line on standard
    // error and can be compared whole.
    const Run result =
        run({QStringLiteral("verify"), QStringLiteral("--quiet"), roms()}, toFullDisk);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err,
             QByteArray("cartolux-rom: cannot write standard output: No space left on device\n"));
}

// Makes a main() with a QCoreApplication, so the tests need no display. The .moc include after it
// is needed because the Q_OBJECT class stands in this source file and not in a header.
QTEST_GUILESS_MAIN(RomToolTest)
#include "RomToolTest.moc"
