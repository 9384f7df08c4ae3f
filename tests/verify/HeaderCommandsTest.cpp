// cartolux-rom info, strip-header and add-header, run as a user runs them.
#include "RomToolRun.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

using Run = test::RomToolRun;
using test::RunRomTool;

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

const QStringList kMisread = {"AUDIO.sfc",
                              "Axel-F.sfc",
                              "BANKHIROM.sfc",
                              "BANKHiROMFastROM.sfc",
                              "BANKHiROMSlowROM.sfc",
                              "GreenSpace_745aab2.sfc",
                              "HiColor1241DLair.sfc"};

} // namespace

class HeaderCommandsTest final : public QObject {
    Q_OBJECT

private slots:
    void stripGivesTheHeaderlessDump();
    void addThenStripGivesTheInputBack();
    void refusalsWriteNothingAndTheOthersAreDone();
    void badArguments_data();
    void badArguments();
    void infoOverTheRealRoms();
    void infoOfAFileThatCannotBeRead();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
};

void HeaderCommandsTest::stripGivesTheHeaderlessDump() {
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    QTemporaryDir out;
    const Run run = RunRomTool({"strip-header", "-o", out.path(), folder + "/bsnesdemo_v1.smc"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, "wrote " + out.filePath("bsnesdemo_v1.sfc").toUtf8() + "\n");
    QCOMPARE(test::ReadAll(out.filePath("bsnesdemo_v1.sfc")),
             test::ReadAll(folder + "/bsnesdemo_v1.sfc"));
}

void HeaderCommandsTest::addThenStripGivesTheInputBack() {
    QTemporaryDir dir;
    test::WriteBytes(dir.path(), "game.sfc", test::NoisyRomImage({.mapping = Mapping::HiROM}));
    const QByteArray original = test::ReadAll(dir.filePath("game.sfc"));
    QCOMPARE(RunRomTool({"add-header", dir.filePath("game.sfc")}).exitCode, 0);
    QCOMPARE(test::ReadAll(dir.filePath("game.smc")).mid(512), original);
    QVERIFY(QDir(dir.path()).mkdir("back"));
    QCOMPARE(
        RunRomTool({"strip-header", "-o", dir.filePath("back"), dir.filePath("game.smc")}).exitCode,
        0);
    QCOMPARE(test::ReadAll(dir.filePath("back/game.sfc")), original);
    QCOMPARE(test::ReadAll(dir.filePath("game.sfc")), original);
}

void HeaderCommandsTest::refusalsWriteNothingAndTheOthersAreDone() {
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "plain.sfc", {});
    test::WriteRom(dir.path(), "headed.smc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.smc", {.copierHeader = true});
    test::WriteRom(dir.path(), "taken.sfc", {});
    const QByteArray taken = test::ReadAll(dir.filePath("taken.sfc"));

    const Run run = RunRomTool({"strip-header", dir.filePath("plain.sfc"),
                                dir.filePath("taken.smc"), dir.filePath("headed.smc")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cartolux-rom: File '" + dir.filePath("plain.sfc").toUtf8() +
                              "' has no copier header"),
             run.err.constData());
    QVERIFY(run.err.contains("File '" + dir.filePath("taken.sfc").toUtf8() + "' already exists"));
    QCOMPARE(run.out, "wrote " + dir.filePath("headed.sfc").toUtf8() + "\n");
    QCOMPARE(test::ReadAll(dir.filePath("taken.sfc")), taken);
    QCOMPARE(Entries(dir.path()),
             (QStringList{"headed.sfc", "headed.smc", "plain.sfc", "taken.sfc", "taken.smc"}));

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
    QTest::newRow("add, -o alone") << QStringList{"add-header", "x.sfc", "-o"}
                                   << QByteArray("cartolux-rom: option '-o' needs a value\n");
    QTest::newRow("unknown option") << QStringList{"strip-header", "--force", "x.smc"}
                                    << QByteArray("cartolux-rom: unknown option '--force'\n");
    QTest::newRow("info, bad format") << QStringList{"info", "--format", "csv", "x.sfc"}
                                      << QByteArray("cartolux-rom: --format takes text or json\n");
    QTest::newRow("info, no file")
        << QStringList{"info"} << QByteArray("cartolux-rom: no FILE given\n");
}

void HeaderCommandsTest::badArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run run = RunRomTool(arguments);
    QCOMPARE(run.exitCode, 2);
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
    const Run json = RunRomTool(QStringList{"info", "--format", "json"} + paths);
    QCOMPARE(json.exitCode, 0);
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    QCOMPARE(lines.size(), names.size());
    QStringList checked;
    for (const QByteArray& line : lines) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        QVERIFY2(!object.isEmpty(), line.constData());
        const QString name = QFileInfo(object["path"].toString()).fileName();
        if (object.contains("header_check"))
            checked << name;
        if (name.startsWith("GSU"))
            QCOMPARE(object["chip"].toString(), QStringLiteral("SuperFX (GSU)"));
        if (name == "BANKHIROM.sfc") {
            QCOMPARE(object["title"].toString(), QStringLiteral("HIROM BANKING TEST   "));
            QCOMPARE(object["mapping"].toString(), QStringLiteral("HiROM, SlowROM (0x21)"));
            QCOMPARE(object["located"].toString(),
                     QStringLiteral("LoROM with a copier header, at 0x81C0"));
            QCOMPARE(object["located_type"].toString(), QStringLiteral("LoROM/ROM"));
        }
    }
    checked.sort();
    QCOMPARE(checked, kMisread);

    const Run text = RunRomTool({"info", QDir(folder).filePath("BANKHIROM.sfc")});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains("\nHeader check:       Looks like HiROM without a copier header\n"));
    // The located title is 21 zero bytes, which a terminal is not sent.
    QVERIFY(text.out.contains("\nLocated title:      " + QByteArray("\\x00").repeated(21) + "\n"));
}

void HeaderCommandsTest::infoOfAFileThatCannotBeRead() {
    QTemporaryDir dir;
    test::WriteRom(dir.path(), "good.sfc", {.title = "GOOD"});
    const Run run = RunRomTool({"info", dir.filePath("gone.sfc"), dir.filePath("good.sfc")});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "cartolux-rom: " + dir.filePath("gone.sfc").toUtf8() +
                          ": No such file or directory\n");
    QVERIFY(run.out.contains("Title:              GOOD"));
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
    if (arguments.first() != "--help")
        arguments << dir.filePath("game.sfc");
    test::RomToolCall toFullDisk;
    toFullDisk.outputFile = QStringLiteral("/dev/full");
    const Run run = RunRomTool(arguments, toFullDisk);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QByteArray("cartolux-rom: cannot write standard output: No space left on device\n"));
}

QTEST_GUILESS_MAIN(HeaderCommandsTest)
#include "HeaderCommandsTest.moc"
