// cartolux-rom report and rename run as a user runs them, over a generated set and its DAT in
// both forms: what the report says is what the set was made to hold, the fixdat is the missing
// set and never replaces a file, what is no DAT file stops the tool at once, and a rename gives
// each matched file its name, keeps what it cannot name and loses no file.
#include "RomToolRun.h"
#include "dat/DatLoad.h"
#include "support/ArchiveFixtures.h"
#include "support/CollectionSet.h"
#include "support/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <map>
#include <sys/stat.h>

using namespace cartolux;
using test::DatForm;

namespace {

using Run = test::RomToolRun;

using test::Lines;

// What is in the folder: each name with its inode and bytes.
std::map<QString, std::pair<ino_t, QByteArray>> FolderState(const QString& folder) {
    // The inode tells a rename from a copy: a file moved within its folder keeps its inode, while
    // one written anew under the new name and then removed under the old would show another.
    std::map<QString, std::pair<ino_t, QByteArray>> state;
    // Hidden files are listed too, so a temporary dot file left behind makes two states differ.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        struct stat status {};
        ::stat(test::NativePath(folder + QLatin1Char('/') + name).c_str(), &status);
        state[name] = {status.st_ino, test::Contents(folder + QLatin1Char('/') + name)};
    }
    return state;
}

} // namespace

// Lets a test data column hold a DatForm. The macro has to stand outside every namespace, and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(cartolux::test::DatForm)

class CollectionToolTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void reportIsWhatTheSetHolds_data();
    void reportIsWhatTheSetHolds();
    void bothFormsReportAlike();
    void csvAndText();
    void fixdatIsTheMissingSetAndNeverReplaces();
    void anUnreadableFileIsNamed();
    void whatIsNoDatStopsAtOnce_data();
    void whatIsNoDatStopsAtOnce();
    void usage_data();
    void usage();
    void quietLeavesOutTheSummary_data();
    void quietLeavesOutTheSummary();
    void dryRunChangesNothing();
    void renameGivesNamesAndLosesNoFile();
    void aZippedWindows1252DatGivesUtf8Everywhere();

private:
    Run run(const QStringList& arguments) {
        return test::RunRomTool(arguments, test::CallKeepingIn(root_->path()));
    }

    // Writes the set's entries in the form asked for and gives the file's path. The two forms have
    // different names, so a test can use both, and they lie beside the "roms" folder, not in it,
    // so that a run over the set does not meet its own DAT as one more file.
    QString dat(DatForm form) {
        const QString path = root_->filePath(form == DatForm::Logiqx ? QStringLiteral("set.xml")
                                                                     : QStringLiteral("set.dat"));
        test::WriteFile(path, test::DatText(form, set_.datName, set_.entries));
        return path;
    }

    std::unique_ptr<QTemporaryDir> root_;
    test::CollectionSet set_;
};

// Qt Test calls this before each test and again before each data row, so a rename in one cannot
// show in the next. The root must be made first, since the set is written inside it; replacing the
// pointer also removes the folder of the row before.
void CollectionToolTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    set_ = test::MakeCollectionSet(root_->filePath(QStringLiteral("roms")));
}

void CollectionToolTest::reportIsWhatTheSetHolds_data() {
    QTest::addColumn<DatForm>("form");
    QTest::newRow("Logiqx XML") << DatForm::Logiqx;
    QTest::newRow("clrmamepro") << DatForm::ClrMamePro;
}

void CollectionToolTest::reportIsWhatTheSetHolds() {
    QFETCH(DatForm, form);
    // Here --dat is joined to its value by "=" and --format is followed by it; csvAndText has them
    // the other way round, so both spellings are run for both options.
    const Run result = run({QStringLiteral("report"), QStringLiteral("--dat=") + dat(form),
                            QStringLiteral("--format"), QStringLiteral("json"), set_.folder});
    QVERIFY2(result.exitCode == 0, result.err.constData());
    const QList<QByteArray> lines = Lines(result.out);
    // The JSON form is one object a line, in the order of the expected report. The count is
    // checked first, as the loop below indexes the expected lines by the output's.
    QCOMPARE(lines.size(), qsizetype(set_.report.size()));
    // A field with nothing to tell is expected as JSON null, neither an empty string nor a key
    // left out.
    const auto textOrNull = [](const QString& text) {
        return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const test::ExpectedLine& expected = set_.report[std::size_t(i)];
        const QJsonObject object = QJsonDocument::fromJson(lines[i]).object();
        // QJsonObject gives its keys sorted, so this holds whatever order the tool writes them in,
        // and it asks for all five on each line, null ones included.
        QCOMPARE(object.keys(), (QStringList{"dat", "game", "path", "rom", "status"}));
        QCOMPARE(object[QStringLiteral("status")].toString(), expected.status);
        // A line without a game is a file that no entry matched, so it can name no DAT either.
        QCOMPARE(object[QStringLiteral("dat")],
                 textOrNull(expected.game.isEmpty() ? QString() : set_.datName));
        QCOMPARE(object[QStringLiteral("game")], textOrNull(expected.game));
        QCOMPARE(object[QStringLiteral("rom")], textOrNull(expected.rom));
        // The set keeps bare file names while the report gives the path as reached from the
        // argument, so the folder is put in front. A line with no file, such as a missing game,
        // has null instead.
        QCOMPARE(object[QStringLiteral("path")],
                 textOrNull(expected.file.isEmpty()
                                ? QString()
                                : set_.folder + QLatin1Char('/') + expected.file));
    }
}

void CollectionToolTest::bothFormsReportAlike() {
    const QStringList arguments = {QStringLiteral("--format"), QStringLiteral("json"), set_.folder};
    const Run xml =
        run(QStringList{QStringLiteral("report"), QStringLiteral("--dat"), dat(DatForm::Logiqx)} +
            arguments);
    const Run text = run(
        QStringList{QStringLiteral("report"), QStringLiteral("--dat"), dat(DatForm::ClrMamePro)} +
        arguments);
    // Two runs that both failed would agree on empty output, so the first is asked to have said
    // something.
    QVERIFY(!xml.out.isEmpty());
    QCOMPARE(text.out, xml.out);
}

void CollectionToolTest::csvAndText() {
    const Run csv = run({QStringLiteral("report"), QStringLiteral("--dat"), dat(DatForm::Logiqx),
                         QStringLiteral("--format=csv"), set_.folder});
    QCOMPARE(csv.exitCode, 0);
    const QList<QByteArray> rows = Lines(csv.out);
    // One row more than the report has lines: the header.
    QCOMPARE(rows.size(), qsizetype(set_.report.size() + 1));
    // The rows end in CR LF. Lines are parted at the LF, so the CR is still there to compare.
    QCOMPARE(rows.front(), QByteArray("status,dat,game,rom,path\r"));
    // Row 0 is the header, so row 5 is the fifth line of the report. A missing entry has no file,
    // and the empty path leaves the row ending in a comma.
    QCOMPARE(rows[5], QByteArray("missing,Collection Test,Epsilon (USA),Epsilon (USA).sfc,\r"));

    const Run text = run(
        {QStringLiteral("report"), QStringLiteral("--dat"), dat(DatForm::ClrMamePro), set_.folder});
    QCOMPARE(text.exitCode, 0);
    QVERIFY2(text.out.startsWith("Collection Test (1):\n"), text.out.constData());
    QVERIFY(text.out.contains("Gamma (Japan) [baddump] / Gamma (Japan).sfc"));
    QVERIFY(text.out.contains("\nIn no DAT:\n"));
    QVERIFY(text.out.endsWith("have 7, missing 2, nodump 1, duplicate 1, unknown 3\n"));
}

void CollectionToolTest::fixdatIsTheMissingSetAndNeverReplaces() {
    const QString out = root_->filePath(QStringLiteral("fix.dat"));
    // Kept in a variable because the same command is run a second time below, where the fixdat it
    // made is in the way.
    const QStringList arguments = {QStringLiteral("report"),
                                   QStringLiteral("--dat"),
                                   dat(DatForm::ClrMamePro),
                                   QStringLiteral("--fixdat"),
                                   out,
                                   set_.folder};
    QCOMPARE(run(arguments).exitCode, 0);

    // Read back with the toolkit's XML reader, not ours.
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString header;
    QStringList games;
    std::vector<std::map<QString, QString>> roms;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only the header has an element called "name"; games and roms carry theirs as an
        // attribute, so this text cannot be overwritten further down.
        if (xml.name() == QLatin1String("name"))
            header = xml.readElementText();
        else if (xml.name() == QLatin1String("game"))
            games << xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("rom")) {
            // The attributes go into a map, so their order in the file does not matter, but one
            // too many or one too few does.
            roms.emplace_back();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                roms.back()[attribute.name().toString()] = attribute.value().toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(header, set_.datName + QStringLiteral(" (fixdat)"));
    QStringList missing;
    std::vector<std::map<QString, QString>> missingRoms;
    // The expected fixdat is worked out from the set: for each line reported missing, the game's
    // name and the entries of that game, in the report's order. The comparisons below are of
    // lists, so the order of the fixdat counts as well.
    for (const test::ExpectedLine& line : set_.report) {
        if (line.status != QLatin1String("missing"))
            continue;
        missing << line.game;
        for (const test::DatRomSpec& entry : set_.entries) {
            if (entry.game != line.game)
                continue;
            // Only what the DAT knows of a ROM is expected. An entry with no size or no md5 must
            // come out without that attribute, not with an empty one.
            std::map<QString, QString> attributes{{QStringLiteral("name"), entry.rom}};
            if (entry.size)
                attributes[QStringLiteral("size")] = QString::number(*entry.size);
            for (const auto& [key, value] :
                 {std::pair{"crc", entry.crc}, std::pair{"md5", entry.md5},
                  std::pair{"sha1", entry.sha1}, std::pair{"status", entry.status}})
                if (!value.isEmpty())
                    attributes[QLatin1String(key)] = value;
            missingRoms.push_back(attributes);
        }
    }
    QCOMPARE(games, missing);
    QVERIFY(roms == missingRoms);
    file.close();

    // A second run leaves the fixdat there as it was, and says so before any work.
    const QByteArray before = test::Contents(out);
    const Run again = run(arguments);
    QCOMPARE(again.exitCode, 2);
    // Exit code 2 with no report at all: the file in the way is found before the set is read, not
    // when the fixdat is due to be written.
    QVERIFY(again.out.isEmpty());
    QCOMPARE(again.err, "cartolux-rom: " + out.toUtf8() + ": File exists\n");
    QCOMPARE(test::Contents(out), before);
    // Folders are not counted, hidden files are, so a half-written temporary file from either run
    // would make it three.
    QCOMPARE(QDir(root_->path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // DAT, fixdat
}

void CollectionToolTest::anUnreadableFileIsNamed() {
    // This path is never made. It is given ahead of the folder, so the test also shows that the
    // run goes on after it: exit code 1 and the path on the error output, yet a report as long as
    // that of the set alone.
    const QString gone = root_->filePath(QStringLiteral("gone.sfc"));
    const Run result = run({QStringLiteral("report"), QStringLiteral("--dat"), dat(DatForm::Logiqx),
                            QStringLiteral("--format=json"), gone, set_.folder});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(gone.toUtf8()), result.err.constData());
    QCOMPARE(Lines(result.out).size(), qsizetype(set_.report.size()));
}

void CollectionToolTest::quietLeavesOutTheSummary_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("report") << QStringList{QStringLiteral("report")};
    // The rename has to be a dry run, because the command is run twice over the same folder: a
    // real one would leave the second run other names to report.
    QTest::newRow("rename") << QStringList{QStringLiteral("rename"), QStringLiteral("--dry-run")};
}

// Both read every file as verify does, and take its --quiet: the same output, no summary.
void CollectionToolTest::quietLeavesOutTheSummary() {
    QFETCH(QStringList, command);
    const QStringList arguments = {QStringLiteral("--dat"), dat(DatForm::Logiqx), set_.folder};
    const Run told = run(command + arguments);
    const Run quiet = run(command + QStringList{QStringLiteral("--quiet")} + arguments);
    QVERIFY2(told.err.contains(" files checked: "), told.err.constData());
    QVERIFY2(!quiet.err.contains(" files checked: "), quiet.err.constData());
    QCOMPARE(quiet.exitCode, told.exitCode);
    QCOMPARE(quiet.out, told.out);
}

void CollectionToolTest::whatIsNoDatStopsAtOnce_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dat");
    QTest::addColumn<QByteArray>("reason");
    for (const char* command : {"report", "rename", "verify"}) {
        const auto row = [command](const char* what) {
            // The lambda gives a pointer because an auto return type would drop the reference that
            // newRow gives; through it, the values streamed in below reach the row itself.
            return &QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(command), QLatin1String(what))));
        };
        *row("FIFO") << command << QStringLiteral("{root}/fifo")
                     << QByteArray("not a regular file");
        *row("folder") << command << QStringLiteral("{root}")
                       << QByteArray("is a folder, not a DAT file");
        *row("text") << command << QStringLiteral("{root}/notes.txt") << QByteArray(kNotADatFile);
        *row("typo") << command << QStringLiteral("{root}/typo.dat")
                     << QByteArray("line 2: unclosed quote");
        *row("device") << command << QStringLiteral("/dev/zero")
                       << QByteArray("not a regular file");
    }
}

void CollectionToolTest::whatIsNoDatStopsAtOnce() {
    QFETCH(QString, command);
    QFETCH(QString, dat);
    QFETCH(QByteArray, reason);
    // Nobody writes to this FIFO, so a plain open for reading would wait without end. The tool has
    // to see what kind of file it is before it reads, as with /dev/zero, which never comes to an
    // end.
    QCOMPARE(::mkfifo(test::NativePath(root_->filePath(QStringLiteral("fifo"))).c_str(), 0600), 0);
    test::WriteFile(root_->filePath(QStringLiteral("notes.txt")), "Games I have\n");
    test::WriteFile(root_->filePath(QStringLiteral("typo.dat")),
                    "clrmamepro ( name Set )\ngame ( name \"Game (USA) )\n");
    // The rows carry {root} because Qt Test runs the data function before init, when this row's
    // folder does not exist yet.
    dat.replace(QStringLiteral("{root}"), root_->path());
    QElapsedTimer timer;
    timer.start();
    const Run result = run({command, QStringLiteral("--dat"), dat, set_.folder});
    QCOMPARE(result.exitCode, 2);
    QVERIFY(timer.elapsed() < 30000); // a blocked open would run into the tool's timeout
    QVERIFY(result.out.isEmpty());
    // Compared whole, so the DAT's complaint is the one thing said: no summary and no second
    // message about the files of the set.
    QCOMPARE(result.err, "cartolux-rom: " + dat.toUtf8() + ": " + reason + "\n");
}

void CollectionToolTest::usage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    const QByteArray tryHelp("\nTry 'cartolux-rom --help' for more information.\n");
    QTest::newRow("report without DAT")
        << QStringList{"report", "x"} << 2 << "cartolux-rom: no --dat given" + tryHelp;
    QTest::newRow("rename without path")
        << QStringList{"rename", "--dat", "d"} << 2 << "cartolux-rom: no PATH given" + tryHelp;
    // No --dat is given here either. The expected message shows that the bad option is told before
    // what is absent.
    QTest::newRow("flag with a value")
        << QStringList{"rename", "--dry-run=yes", "x"} << 2
        << "cartolux-rom: option '--dry-run' takes no value" + tryHelp;
    QTest::newRow("report help") << QStringList{"report", "--help"} << 0 << QByteArray();
    // Help is answered although a path stands before it and the --dat that a rename needs is not
    // there.
    QTest::newRow("rename help") << QStringList{"rename", "x", "--help"} << 0 << QByteArray();
}

void CollectionToolTest::usage() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    const Run result = run(arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.err, err);
    // The first argument is the command, so its own usage is asked for, such as "Usage:
    // cartolux-rom rename", not the general one.
    if (exitCode == 0)
        QVERIFY(result.out.startsWith("Usage: cartolux-rom " + arguments.front().toUtf8()));
}

void CollectionToolTest::dryRunChangesNothing() {
    const auto before = FolderState(set_.folder);
    const Run result = run({QStringLiteral("rename"), QStringLiteral("--dat"), dat(DatForm::Logiqx),
                            QStringLiteral("--dry-run"), set_.folder});
    QCOMPARE(result.exitCode, 1); // the names that are taken
    QVERIFY(FolderState(set_.folder) == before);
    for (const QString& renamed : set_.renamed) {
        // The set holds "old -> new" as bare names, while the tool prints both with their folder.
        // With the folder /r, "a -> b" becomes "would rename /r/a -> /r/b". The replace changes
        // its string in place, so it works on a copy.
        const QString line = QStringLiteral("would rename %1/").arg(set_.folder) +
                             QString(renamed).replace(QStringLiteral(" -> "),
                                                      QStringLiteral(" -> %1/").arg(set_.folder));
        QVERIFY2(Lines(result.out).contains(line.toUtf8()), qPrintable(line));
    }
}

void CollectionToolTest::renameGivesNamesAndLosesNoFile() {
    const auto before = FolderState(set_.folder);
    const Run result = run({QStringLiteral("rename"), QStringLiteral("--dat"),
                            dat(DatForm::ClrMamePro), QStringLiteral("--verbose"), set_.folder});
    QCOMPARE(result.exitCode, 1);
    const QList<QByteArray> lines = Lines(result.out);
    QCOMPARE(lines.size(), qsizetype(before.size())); // a line for every file

    // Every file is still there with its inode and bytes, under its old name or its new one.
    std::map<QString, QString> newName;
    for (const QString& renamed : set_.renamed) {
        const QStringList names = renamed.split(QStringLiteral(" -> "));
        newName[names[0]] = names[1];
        // The folder fills both %1. Giving the three texts in a single arg call also keeps a
        // percent sign in a file name from being taken for a place to fill.
        QVERIFY2(lines.contains(QStringLiteral("renamed %1/%2 -> %1/%3")
                                    .arg(set_.folder, names[0], names[1])
                                    .toUtf8()),
                 result.out.constData());
    }
    // The state the folder should now have: each file from before, with its old inode and bytes,
    // under its new name if the set gives it one and else under its own. An overwritten, copied or
    // lost file makes the comparison fail.
    std::map<QString, std::pair<ino_t, QByteArray>> expected;
    for (const auto& [name, file] : before)
        expected[newName.contains(name) ? newName[name] : name] = file;
    QVERIFY(FolderState(set_.folder) == expected);

    // A file whose name cannot be given is told twice: the reason on the error output, and "kept"
    // among the results. The run goes on with the others, which is why the exit code is 1 while
    // the renames above are done.
    for (const QString& refused : set_.refused) {
        const QByteArray path = (set_.folder + QLatin1Char('/') + refused).toUtf8();
        QVERIFY2(result.err.contains("cartolux-rom: " + path + ": "), result.err.constData());
        QVERIFY(lines.contains("kept " + path));
    }
    QVERIFY(lines.contains("kept " + (set_.folder + QStringLiteral("/Theta (USA).sfc")).toUtf8()));
    QVERIFY(lines.contains("unknown " + (set_.folder + QStringLiteral("/stranger.sfc")).toUtf8()));
    // A line for each refused file, then the summary of what was read.
    const QList<QByteArray> complaints = Lines(result.err);
    QCOMPARE(complaints.size(), set_.refused.size() + 1);
    QVERIFY2(complaints.back().contains(" files checked: "), result.err.constData());

    // Run again, everything that could be named has its name.
    const Run again =
        run({QStringLiteral("rename"), QStringLiteral("--dat"), dat(DatForm::Logiqx), set_.folder});
    QVERIFY(!again.out.contains("renamed"));
    QVERIFY(FolderState(set_.folder) == expected);
}

// As DAT sites hand out older DATs: zipped, in Windows-1252. The report, the fixdat (which an XML
// reader must accept) and the names a rename gives are all UTF-8.
void CollectionToolTest::aZippedWindows1252DatGivesUtf8Everywhere() {
    // A folder of its own, apart from the generated set, so that the report has just the two games
    // of this DAT.
    const QString folder = root_->filePath(QStringLiteral("french"));
    // 0x8000 is 32768, the size written in the DAT text below; the two have to change together,
    // while the SHA-1 is worked out from the bytes.
    const QByteArray rom(0x8000, 'r');
    test::WriteFile(folder + QStringLiteral("/x.sfc"), rom);
    const QByteArray sha1 = QCryptographicHash::hash(rom, QCryptographicHash::Sha1).toHex();
    // The literals are broken after some escapes because a hex escape takes in each hex digit that
    // follows: \xE7 and then "ais" in one piece would be read as \xE7A. In Windows-1252 the bytes
    // E7, C9, E9, C7 and C0 are ç, É, é, Ç and À. No file matches the second game, so it ends up
    // in the fixdat, where its "&" must be escaped.
    const QByteArray text =
        "clrmamepro ( name \"Jeux fran\xE7"
        "ais\" )\n"
        "game ( name \"\xC9t\xE9 (France)\" rom ( name \"\xC9t\xE9 (France).sfc\" "
        "size 32768 sha1 " +
        sha1 +
        " ) )\n"
        "game ( name \"\xC7"
        "a & \xC0 (France)\" rom ( name \"\xC7"
        "a.sfc\" size 1 "
        "crc 0000000a ) )\n";
    const QString zip = root_->filePath(QStringLiteral("Jeux.zip"));
    test::WriteArchive(zip, test::ArchiveFormat::ZipDeflated,
                       {{"Jeux.dat", std::vector<std::uint8_t>(text.begin(), text.end())}});

    const QString fixdat = root_->filePath(QStringLiteral("fix.xml"));
    const Run report =
        run({QStringLiteral("report"), QStringLiteral("--dat"), zip, QStringLiteral("--format"),
             QStringLiteral("json"), QStringLiteral("--fixdat"), fixdat, folder});
    QCOMPARE(report.exitCode, 0);
    const QList<QByteArray> lines = Lines(report.out);
    // One line for the game that x.sfc matches and one for the missing game, in the order of the
    // DAT.
    QCOMPARE(lines.size(), qsizetype(2));
    const QJsonObject had = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(had[QStringLiteral("dat")].toString(), QStringLiteral("Jeux français"));
    QCOMPARE(had[QStringLiteral("game")].toString(), QStringLiteral("Été (France)"));
    QCOMPARE(had[QStringLiteral("status")].toString(), QStringLiteral("have"));

    QFile file(fixdat);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList games;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("game"))
            games << xml.attributes().value(QLatin1String("name")).toString();
    }
    // A reader stops with an error at bytes that do not fit the file's encoding and at a bare "&",
    // so this covers both the conversion and the escaping.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(games, QStringList{QStringLiteral("Ça & À (France)")});

    const Run rename = run({QStringLiteral("rename"), QStringLiteral("--dat"), zip, folder});
    QCOMPARE(rename.exitCode, 0);
    // The new name comes from the DAT's rom entry, turned from Windows-1252 into UTF-8, and it is
    // the only file left, so x.sfc was moved and not copied.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Été (France).sfc")});
}

QTEST_GUILESS_MAIN(CollectionToolTest)
#include "CollectionToolTest.moc"
