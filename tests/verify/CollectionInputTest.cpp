// What cartolux-rom reads of a collection, run as a user runs it: a tree of three levels with
// and without -r and with a link loop, every file for the DAT commands (a TOSEC ".bin"), a
// file named twice taken once, the place of a file to make checked before any work, and
// dir2dat, whose DAT a report over the same folder has whole.
#include "RomToolRun.h"
#include "support/ArchiveFixtures.h"
#include "support/DumpImages.h"
#include "support/Files.h"
#include "support/Fixtures.h"
#include "support/Hashes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <fstream>

using namespace cartolux;
using test::Lines;
using test::RomToolRun;

namespace {

std::vector<std::uint8_t> Image(int k, bool copierHeader = false) {
    return test::DumpImage(
        {.imageSize = 0x10000 + 0x8000 * std::size_t(k), .copierHeader = copierHeader});
}

QString Sha1Of(const std::vector<std::uint8_t>& bytes) {
    return QString::fromStdString(test::Hash(bytes, QCryptographicHash::Sha1));
}

// A DAT of one game for each name and image.
QByteArray DatOf(const std::vector<std::pair<QString, std::vector<std::uint8_t>>>& games) {
    QByteArray text = "<datafile><header><name>Set</name></header>";
    for (const auto& [name, bytes] : games)
        text += QStringLiteral("<game name=\"%1\"><rom name=\"%1.bin\" size=\"%2\" sha1=\"%3\"/>"
                               "</game>")
                    .arg(name)
                    .arg(bytes.size())
                    .arg(Sha1Of(bytes))
                    .toUtf8();
    return text + "</datafile>";
}

} // namespace

class CollectionInputTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void aTreeWithAndWithoutRecursion_data();
    void aTreeWithAndWithoutRecursion();
    void aBinFileIsMatched();
    void aFileNamedTwiceIsTakenOnce();
    void theFileToMakeIsCheckedFirst_data();
    void theFileToMakeIsCheckedFirst();
    void dir2datIsHadWhole();

private:
    RomToolRun run(const QStringList& arguments) {
        test::RomToolCall call;
        call.environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        call.environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        return test::RunRomTool(arguments, call);
    }
    QString path(const char* below) const { return root_->filePath(QLatin1String(below)); }
    // The bytes as `name` in the folder below the root, made as needed.
    void write(const char* folder, const QString& name, const std::vector<std::uint8_t>& bytes) {
        QVERIFY(QDir().mkpath(path(folder)));
        test::WriteBytes(path(folder), name, bytes);
    }

    // top/a.sfc, top/one/b.sfc, top/one/two/c.bin, top/other/notes.txt; top/loop -> . and
    // top/one/up -> .. lead back up the tree. c.bin's game is in dat.xml.
    void makeTree() {
        write("top", QStringLiteral("a.sfc"), Image(0));
        write("top/one", QStringLiteral("b.sfc"), Image(1));
        write("top/one/two", QStringLiteral("c.bin"), Image(2));
        test::WriteFile(path("top/other/notes.txt"), "what I have\n");
        QVERIFY(QFile::link(QStringLiteral("."), path("top/loop")));
        QVERIFY(QFile::link(QStringLiteral(".."), path("top/one/up")));
        test::WriteFile(path("dat.xml"), DatOf({{QStringLiteral("Deep"), Image(2)}}));
    }

    std::unique_ptr<QTemporaryDir> root_;
};

void CollectionInputTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
}

void CollectionInputTest::aTreeWithAndWithoutRecursion_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("unread"); // subfolders holding files the command would take
    QTest::addColumn<bool>("everyFile");
    const QString dat = QStringLiteral("--dat={root}/dat.xml");
    QTest::newRow("verify") << QStringList{"verify"} << 1 << false;
    QTest::newRow("verify with a DAT") << QStringList{"verify", dat} << 2 << true;
    QTest::newRow("report") << QStringList{"report", dat} << 2 << true;
    QTest::newRow("rename") << QStringList{"rename", "--dry-run", "--verbose", dat} << 2 << true;
    QTest::newRow("dir2dat") << QStringList{"dir2dat"} << 2 << true;
}

// Without -r the subfolders are said, never silently passed by; with it every level is read,
// each file once however many links lead back up.
void CollectionInputTest::aTreeWithAndWithoutRecursion() {
    QFETCH(QStringList, command);
    QFETCH(int, unread);
    QFETCH(bool, everyFile);
    makeTree();
    command.replaceInStrings(QStringLiteral("{root}"), root_->path());
    const QByteArray top = path("top").toUtf8();

    const RomToolRun alone = run(command + QStringList{path("top")});
    QVERIFY2(alone.exitCode == 0, alone.err.constData());
    QVERIFY2(alone.err.contains("cartolux-rom: " + top + ": " + QByteArray::number(unread) +
                                (unread == 1 ? " subfolder" : " subfolders") +
                                " not read (use -r)\n"),
             alone.err.constData());
    QCOMPARE(alone.out.count("a.sfc"), qsizetype(1));
    QVERIFY(!alone.out.contains("b.sfc"));

    const RomToolRun whole = run(command + QStringList{QStringLiteral("-r"), path("top")});
    QVERIFY2(whole.exitCode == 0, whole.err.constData());
    QVERIFY2(!whole.err.contains("not read"), whole.err.constData());
    QCOMPARE(whole.out.count("a.sfc"), qsizetype(1));
    QCOMPARE(whole.out.count("b.sfc"), qsizetype(1));
    QCOMPARE(whole.out.count("c.bin"), qsizetype(everyFile ? 1 : 0));
    QCOMPARE(whole.out.count("notes.txt"), qsizetype(everyFile ? 1 : 0));
    QVERIFY(!whole.out.contains("/loop/") && !whole.out.contains("/up/"));
    QCOMPARE(run(command + QStringList{QStringLiteral("--recursive"), path("top")}).out, whole.out);
}

// DAT matching is by the hashes: a file named as no ROM pattern names is matched all the same.
void CollectionInputTest::aBinFileIsMatched() {
    const std::vector<std::uint8_t> game = Image(3);
    write("tosec", QStringLiteral("Game (1993)(Maker).bin"), game);
    test::WriteFile(path("dat.xml"), DatOf({{QStringLiteral("Game (1993)(Maker)"), game}}));
    const RomToolRun report =
        run({QStringLiteral("report"), QStringLiteral("--dat"), path("dat.xml"),
             QStringLiteral("--format=json"), path("tosec")});
    QVERIFY2(report.exitCode == 0, report.err.constData());
    const QJsonObject line = QJsonDocument::fromJson(report.out).object();
    QCOMPARE(line[QStringLiteral("status")].toString(), QStringLiteral("have"));
    QCOMPARE(line[QStringLiteral("path")].toString(),
             path("tosec") + QStringLiteral("/Game (1993)(Maker).bin"));

    const RomToolRun verify =
        run({QStringLiteral("verify"), QStringLiteral("--dat"), path("dat.xml"),
             QStringLiteral("--format=json"), path("tosec")});
    QCOMPARE(QJsonDocument::fromJson(verify.out).object()[QStringLiteral("dat")].toString(),
             QStringLiteral("Game (1993)(Maker)"));
}

// A file reached by a folder and by its own path, or by the folder twice, is one file: not its
// own duplicate, and renamed once.
void CollectionInputTest::aFileNamedTwiceIsTakenOnce() {
    const std::vector<std::uint8_t> game = Image(4);
    write("roms", QStringLiteral("x.sfc"), game);
    test::WriteFile(path("dat.xml"), DatOf({{QStringLiteral("Game (USA)"), game}}));
    const QString dat = QStringLiteral("--dat=") + path("dat.xml");

    const RomToolRun report = run({QStringLiteral("report"), dat, QStringLiteral("--format=csv"),
                                   path("roms"), path("roms") + QStringLiteral("/")});
    QCOMPARE(report.exitCode, 0);
    QCOMPARE(Lines(report.out).size(), qsizetype(2)); // the header and the one "have"
    QVERIFY2(report.out.contains("have,Set,Game (USA)"), report.out.constData());

    const QString file = path("roms") + QStringLiteral("/x.sfc");
    const RomToolRun dryRun =
        run({QStringLiteral("rename"), QStringLiteral("--dry-run"), dat, path("roms"), file});
    QCOMPARE(dryRun.exitCode, 0);
    QCOMPARE(Lines(dryRun.out), QList<QByteArray>{"would rename " + file.toUtf8() + " -> " +
                                                  path("roms").toUtf8() + "/Game (USA).sfc"});
    const RomToolRun renamed = run({QStringLiteral("rename"), dat, path("roms"), file});
    QVERIFY2(renamed.exitCode == 0, renamed.err.constData());
    QCOMPARE(QDir(path("roms")).entryList(QDir::Files), QStringList{"Game (USA).sfc"});
}

void CollectionInputTest::theFileToMakeIsCheckedFirst_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    const QByteArray tryHelp("\nTry 'cartolux-rom --help' for more information.\n");
    const QStringList report = {"report", "--dat={root}/dat.xml"};
    QTest::newRow("fixdat empty") << report + QStringList{"--fixdat", ""}
                                  << "cartolux-rom: option '--fixdat' needs a file name" + tryHelp;
    QTest::newRow("fixdat in no folder")
        << report + QStringList{"--fixdat={root}/no/fix.dat"}
        << QByteArray("cartolux-rom: {root}/no/fix.dat: No such file or directory\n");
    QTest::newRow("fixdat below a file")
        << report + QStringList{"--fixdat", "{root}/dat.xml/fix.dat"}
        << QByteArray("cartolux-rom: {root}/dat.xml/fix.dat: Not a directory\n");
    QTest::newRow("dir2dat empty") << QStringList{"dir2dat", "-o", ""}
                                   << "cartolux-rom: option '-o' needs a file name" + tryHelp;
    QTest::newRow("dir2dat in no folder")
        << QStringList{"dir2dat", "-o", "{root}/no/out.dat"}
        << QByteArray("cartolux-rom: {root}/no/out.dat: No such file or directory\n");
    QTest::newRow("dir2dat over a file")
        << QStringList{"dir2dat", "-o", "{root}/dat.xml"}
        << QByteArray("cartolux-rom: {root}/dat.xml: File exists\n");
}

// A usage error, told before a single file is read: the run that would end in it never starts.
void CollectionInputTest::theFileToMakeIsCheckedFirst() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    write("roms", QStringLiteral("x.sfc"), Image(5));
    test::WriteFile(path("dat.xml"), DatOf({}));
    arguments.replaceInStrings(QStringLiteral("{root}"), root_->path());
    const RomToolRun result = run(arguments + QStringList{path("roms")});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.err, err.replace("{root}", root_->path().toUtf8()));
    QVERIFY(result.out.isEmpty());
    QVERIFY(!QFileInfo::exists(path("cache/cartolux/verify.sqlite")));
}

// Every file of a tree, loose, headered, inside an archive, named with markup and bytes that are
// no UTF-8: the DAT is XML any reader takes, a game a file or an archive, and a report with it
// over the same tree has every entry.
void CollectionInputTest::dir2datIsHadWhole() {
    write("set", QStringLiteral("Plain.sfc"), Image(0));
    write("set", QStringLiteral("Headered.smc"), Image(1, true));
    write("set/deeper", QStringLiteral("Demo & \"Friends\" <1>.bin"), Image(2));
    test::WriteArchive(path("set/Pair.zip"), test::ArchiveFormat::ZipDeflated,
                       {{"one.sfc", Image(3), false}, {"two.sfc", Image(4), false}});
    const std::vector<std::uint8_t> odd = Image(5);
    std::ofstream(test::NativePath(path("set")) + "/Caf\xE9\x01.sfc", std::ios::binary)
        .write(reinterpret_cast<const char*>(odd.data()), std::streamsize(odd.size()));
    const QString out = path("set.dat");

    const RomToolRun made = run(
        {QStringLiteral("dir2dat"), QStringLiteral("-r"), QStringLiteral("-o"), out, path("set")});
    QVERIFY2(made.exitCode == 0, made.err.constData());
    QVERIFY(made.out.isEmpty());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString name;
    QStringList games;
    int roms = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            name = xml.readElementText();
        else if (xml.name() == QLatin1String("game"))
            games << xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("rom"))
            ++roms;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(name, QStringLiteral("set"));
    QCOMPARE(games, (QStringList{QStringLiteral("Caf\uFFFD\uFFFD"), "Headered", "Pair", "Plain",
                                 "Demo & \"Friends\" <1>"}));
    QCOMPARE(roms, 6);

    const RomToolRun report = run({QStringLiteral("report"), QStringLiteral("--dat"), out,
                                   QStringLiteral("-r"), path("set")});
    QVERIFY2(report.exitCode == 0, report.err.constData());
    QVERIFY2(report.out.endsWith("have 6, missing 0, duplicate 0, unknown 0\n"),
             report.out.constData());

    // Never over a file: the DAT made stays as it was.
    const QByteArray before = test::Contents(out);
    const RomToolRun again = run({QStringLiteral("dir2dat"), QStringLiteral("--name=Other"),
                                  QStringLiteral("-o"), out, path("set")});
    QCOMPARE(again.exitCode, 2);
    QCOMPARE(test::Contents(out), before);
    const RomToolRun named = run({QStringLiteral("dir2dat"), QStringLiteral("--name=Other"),
                                  QStringLiteral("--quiet"), QStringLiteral("-r"), path("set")});
    QVERIFY(named.out.contains("<name>Other</name>"));
    QVERIFY(named.err.isEmpty());
}

QTEST_GUILESS_MAIN(CollectionInputTest)
#include "CollectionInputTest.moc"
