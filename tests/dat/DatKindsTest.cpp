// Each kind of DAT read exactly: clrmamepro's escapes and comment names, parents and clones,
// text that is not UTF-8, software lists, SMDB files, and DATs inside archives.
#include "dat/DatLoad.h"
#include "support/ArchiveFixtures.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace cartolux;

namespace {

// What the tests look at of a DAT, one text a game: "name | description | cloneof | romof"
// and for each rom " / name size crc sha1 status".
QStringList Shown(const DatFile& dat) {
    // Built so that one comparison covers a whole DAT. Values that are absent show as "-" and
    // empty texts as nothing, so a game with only a name and a bare rom reads "P |  |  |  / p -
    // -".
    QStringList games;
    for (const DatGame& game : dat.games()) {
        QString line = QString::fromUtf8(game.name()) + " | " +
                       QString::fromUtf8(game.description()) + " | " +
                       QString::fromUtf8(game.cloneOf()) + " | " + QString::fromUtf8(game.romOf());
        for (const DatRom& rom : game.roms()) {
            // The CRC32 is printed in hex without leading zeros, so 0000000a shows as a. The SHA-1
            // is cut to its first four digits.
            line += " / " + QString::fromUtf8(rom.name()) + " " +
                    (rom.size() ? QString::number(*rom.size()) : QStringLiteral("-")) + " " +
                    (rom.crc32() ? QString::number(*rom.crc32(), 16) : QStringLiteral("-")) + " " +
                    QString::fromStdString(rom.sha1Hex().substr(0, 4)) + " " +
                    QString::fromUtf8(rom.status());
        }
        // Trimming takes off the blanks that an empty SHA-1 and status leave at the end. Those of
        // a rom in the middle stay, which is why expected texts have two blanks before the next "
        // / ".
        games << line.trimmed();
    }
    return games;
}

// Gives an empty DAT unless the text holds exactly one, so a caller's comparison fails with the
// reason already logged. Most callers pass a temporary text, so the DAT must not point into it.
DatFile Only(const QByteArray& text) {
    DatLoad loaded = ParseDatText({text.constData(), static_cast<std::size_t>(text.size())});
    if (!loaded.error.empty())
        qWarning("%s", loaded.error.c_str());
    if (loaded.dats.size() != 1)
        return {};
    return std::move(loaded.dats.front());
}

// 40 digits, the length of a SHA-1 in hex. Shown cuts them to aaaa and bbbb.
const QByteArray kSha1A = QByteArray(40, 'a');
const QByteArray kSha1B = QByteArray(40, 'b');

} // namespace

class DatKindsTest final : public QObject {
    Q_OBJECT

private slots:
    void clrMameProEscapes();
    void clrMameProGameNamedByItsComment();
    void parentsAndClones_data();
    void parentsAndClones();
    void textThatIsNotUtf8_data();
    void textThatIsNotUtf8();
    void softwareLists();
    void smdb_data();
    void smdb();
    void externalEntitiesAreNeverRead();
    void datsInArchives();
    void archivesRefused_data();
    void archivesRefused();

private:
    QString path(const QString& name) const { return folder_.filePath(name); }
    QTemporaryDir folder_;
};

void DatKindsTest::clrMameProEscapes() {
    // Two layers of escapes: C++ takes off the first and the DAT reader the second. The third name
    // is Back\\slash \\\" in the DAT and Back\slash \" once read. The plain game at the end shows
    // that no escaped quote has swallowed what follows it.
    const DatFile dat =
        Only("clrmamepro ( name \"Set \\\"One\\\"\" )\n"
             "game ( name \"Say \\\"Hi\\\" (USA)\" description \"C:\\\\roms\\\\x\"\n"
             "  rom ( name \"Say \\\"Hi\\\" (USA).sfc\" size 4 crc 0000000a ) )\n"
             "game ( name \"Back\\\\slash \\\\\\\"\" rom ( name \"a\\b.sfc\" ) )\n"
             "game ( name After rom ( name after.sfc ) )\n");
    QCOMPARE(dat.name(), std::string_view("Set \"One\""));
    QCOMPARE(Shown(dat), (QStringList{
                             R"(Say "Hi" (USA) | C:\roms\x |  |  / Say "Hi" (USA).sfc 4 a)",
                             // A backslash before anything else is itself.
                             R"(Back\slash \" |  |  |  / a\b.sfc - -)",
                             "After |  |  |  / after.sfc - -",
                         }));
}

void DatKindsTest::clrMameProGameNamedByItsComment() {
    // The first game has no name, so its first comment serves as one and the second is ignored. In
    // the other game the name wins, although the comment comes before it.
    const DatFile dat = Only("game ( comment \"Named (Japan)\" comment \"Second\"\n"
                             "  rom ( name x.sfc size 1 ) )\n"
                             "game ( comment \"Not this\" name \"Own (USA)\" rom ( name y ) )\n");
    QCOMPARE(Shown(dat),
             (QStringList{"Named (Japan) |  |  |  / x.sfc 1 -", "Own (USA) |  |  |  / y - -"}));
}

// There is no column for the result, because both forms must give the same two games.
void DatKindsTest::parentsAndClones_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Logiqx") << QByteArray(
        "<datafile><game name=\"P\"><rom name=\"p\"/></game>"
        "<game name=\"C\" cloneof=\"P\" romof=\"P\"><rom name=\"c\"/></game></datafile>");
    QTest::newRow("clrmamepro") << QByteArray("game ( name P rom ( name p ) )\n"
                                              "game ( name C cloneof P romof P rom ( name c ) )\n");
}

void DatKindsTest::parentsAndClones() {
    QFETCH(QByteArray, text);
    // The clone has no description, so its second field is empty, and P follows once for cloneof
    // and once for romof.
    QCOMPARE(Shown(Only(text)), (QStringList{"P |  |  |  / p - -", "C |  | P | P / c - -"}));
}

void DatKindsTest::textThatIsNotUtf8_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("game");
    // "Été (France)" in Windows-1252, and "Ü" at the far end of a text longer than the first
    // piece it is read in, so the whole text is read again.
    const QByteArray ete("\xC9t\xE9 (France)");
    // XML without a declaration is taken as UTF-8. Here the byte C9 would start a two-byte
    // character, but the t after it cannot continue one, so the text must be read as Windows-1252
    // instead.
    QTest::newRow("Logiqx, no declaration")
        << QByteArray("<datafile><game name=\"" + ete + "\"><rom name=\"x\"/></game></datafile>")
        << QStringLiteral("Été (France)");
    QTest::newRow("Logiqx, declared Latin-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<datafile><game name=\"" +
                      ete + "\"><rom name=\"x\"/></game></datafile>")
        << QStringLiteral("Été (France)");
    QTest::newRow("clrmamepro") << QByteArray("game ( name \"" + ete + "\" rom ( name x ) )")
                                << QStringLiteral("Été (France)");
    // In ISO-8859-1 these bytes are control characters; only Windows-1252 makes them a euro sign,
    // letters and a trade mark sign.
    QTest::newRow("the 1252 letters")
        << QByteArray("game ( name \"\x80 \x8C\x9C \x99\" )") << QStringLiteral("€ Œœ ™");
    // Guards against the opposite mistake: valid UTF-8 read as Windows-1252 would turn each
    // accented letter into two characters.
    QTest::newRow("UTF-8 stays") << QByteArray("game ( name \"Été (France)\" )")
                                 << QStringLiteral("Été (France)");
    // Valid UTF-8 counts for more than what the declaration says.
    QTest::newRow("UTF-8 declared Latin-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<datafile><game "
                      "name=\"Été (France)\"/></datafile>")
        << QStringLiteral("Été (France)");
    // The 400000 blanks keep the only byte that is not ASCII far away from the start. The column
    // holds the first game; the last one is checked in the test itself.
    QTest::newRow("far down") << QByteArray("game ( name \"First\" )\n" + QByteArray(400000, ' ') +
                                            "\ngame ( name \"\xDC\" )")
                              << QStringLiteral("First");
}

void DatKindsTest::textThatIsNotUtf8() {
    QFETCH(QByteArray, text);
    QFETCH(QString, game);
    const DatFile dat = Only(text);
    // Only gives an empty DAT when the text is refused, and front() must not be called on an empty
    // list.
    QVERIFY(!dat.games().empty());
    QCOMPARE(QString::fromUtf8(dat.games().front().name()), game);
    // The byte DC occurs in the row "far down" alone, so the other rows skip this check.
    if (text.contains('\xDC'))
        QCOMPARE(QString::fromUtf8(dat.games().back().name()), QStringLiteral("Ü"));
}

// A list of the Super NES as the software lists give it: a parent, a clone with two roms in
// its data area (the second continued by a piece without a name), a rom never dumped.
void DatKindsTest::softwareLists() {
    // Begins at the root element, without a declaration, because it is also placed inside
    // <softwarelists> below, where a declaration would not be allowed.
    const QByteArray list =
        "<softwarelist name=\"snes\" description=\"Nintendo Super NES cartridges\">\n"
        "  <software name=\"parent\">\n"
        "    <description>Parent (USA)</description><year>1992</year>\n"
        "    <part name=\"cart\" interface=\"snes_cart\">\n"
        "      <dataarea name=\"rom\" size=\"1048576\">\n"
        "        <rom name=\"parent.sfc\" size=\"1048576\" crc=\"0000000a\" sha1=\"" +
        kSha1A +
        "\" offset=\"0\"/>\n"
        "      </dataarea>\n"
        "    </part>\n"
        "  </software>\n"
        "  <software name=\"clone\" cloneof=\"parent\" supported=\"partial\">\n"
        "    <description>Clone (Japan)</description>\n"
        "    <part name=\"cart\" interface=\"snes_cart\">\n"
        "      <dataarea name=\"rom\" size=\"2097152\">\n"
        "        <rom name=\"clone-a.sfc\" size=\"1048576\" crc=\"0000000b\" sha1=\"" +
        kSha1B +
        "\" offset=\"0\"/>\n"
        "        <rom name=\"clone-b.sfc\" size=\"524288\" crc=\"0000000c\" sha1=\"" +
        kSha1B +
        "\" offset=\"0x100000\"/>\n"
        "        <rom size=\"524288\" offset=\"0x180000\" loadflag=\"continue\"/>\n"
        "      </dataarea>\n"
        "      <dataarea name=\"nvram\" size=\"8192\"></dataarea>\n"
        "    </part>\n"
        "  </software>\n"
        "  <software name=\"lost\"><description>Lost</description>\n"
        "    <part name=\"cart\" interface=\"snes_cart\"><dataarea name=\"rom\" size=\"1\">\n"
        "      <rom name=\"lost.sfc\" size=\"1\" status=\"nodump\"/></dataarea></part>\n"
        "  </software>\n"
        "</softwarelist>\n";
    // The DOCTYPE names a DTD file that the test does not provide, so the list has to be read
    // without it.
    const DatFile dat = Only("<?xml version=\"1.0\"?>\n<!DOCTYPE softwarelist SYSTEM "
                             "\"softwarelist.dtd\">\n" +
                             list);
    // The name comes from the description, not from the short name "snes".
    QCOMPARE(dat.name(), std::string_view("Nintendo Super NES cartridges"));
    // The clone's data area has three rom elements, but the one without a name is no rom of its
    // own, nor is its size added to clone-b, which stays at 524288. The empty nvram area adds
    // nothing. For the lost one the missing SHA-1 leaves two blanks before its status.
    QCOMPARE(Shown(dat),
             (QStringList{"parent | Parent (USA) |  |  / parent.sfc 1048576 a aaaa",
                          "clone | Clone (Japan) | parent |  / clone-a.sfc 1048576 b bbbb  / "
                          "clone-b.sfc 524288 c bbbb",
                          "lost | Lost |  |  / lost.sfc 1 -  nodump"}));

    // Several lists in one file are a DAT each.
    QByteArray other = list;
    // The copy shares its bytes with list until this replace, which changes other alone.
    other.replace("Nintendo Super NES cartridges", "Other");
    // The joined text is gone at the end of this statement, so the DATs must hold what the checks
    // below read from them.
    const DatLoad both = ParseDatText(
        QByteArray("<softwarelists>" + list + other + "</softwarelists>").toStdString());
    QVERIFY2(both.error.empty(), both.error.c_str());
    QCOMPARE(both.dats.size(), std::size_t(2));
    QCOMPARE(both.dats[1].name(), std::string_view("Other"));
    QCOMPARE(both.dats[1].games().size(), std::size_t(3));
}

void DatKindsTest::smdb_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("games");
    // The start of an SMDB line: SHA-256, path, SHA-1 and MD5, each followed by a tab. %1 marks
    // the place of the path.
    const QByteArray hashes =
        QByteArray(64, '1') + '\t' + "%1" + '\t' + kSha1A + '\t' + QByteArray(32, 'c') + '\t';
    // Works on a copy because replace changes the array it is called on. The rest is the CRC32,
    // with a tab and the size after it where a row has one.
    const auto line = [&hashes](const char* path, const char* rest) {
        return QByteArray(hashes).replace("%1", path) + rest + "\n";
    };
    // A game is named by the path without its extension, folder included; the rom keeps the full
    // path.
    QTest::newRow("with sizes") << line("Set/A (USA).sfc", "0000000a\t1024") +
                                       line("Set/B (USA).sfc", "0000000b\t2048")
                                << QStringList{
                                       "Set/A (USA) |  |  |  / Set/A (USA).sfc 1024 a aaaa",
                                       "Set/B (USA) |  |  |  / Set/B (USA).sfc 2048 b aaaa"};
    // The carriage return must not end up in the CRC32, the last field here. Only the last
    // extension is taken off, so B.v1.0.sfc becomes B.v1.0.
    QTest::newRow("without sizes, CRLF")
        << QByteArray(line("A.sfc", "0000000a\r") + line("B.v1.0.sfc", "0000000b\r"))
        << QStringList{"A |  |  |  / A.sfc - a aaaa", "B.v1.0 |  |  |  / B.v1.0.sfc - b aaaa"};
    // Two files of one game, the second further down, make one game of two roms.
    QTest::newRow("one game, two files")
        << line("G.sfc", "0000000a\t1") + line("H.sfc", "0000000b\t2") +
               line("G.srm", "0000000c\t3") + line(".hidden", "0000000d")
        << QStringList{"G |  |  |  / G.sfc 1 a aaaa  / G.srm 3 c aaaa",
                       "H |  |  |  / H.sfc 2 b aaaa", ".hidden |  |  |  / .hidden - d aaaa"};
}

void DatKindsTest::smdb() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, games);
    const DatFile dat = Only(text);
    // Games come in the order of their first line, so G stays before H although G.srm is the third
    // line. A name whose only dot is its first character is kept whole, or .hidden would have no
    // name at all.
    QCOMPARE(Shown(dat), games);
    // Shown leaves the SHA-256 out, so it is checked here. Every row's lines have the same one.
    QCOMPARE(dat.roms().front().sha256Hex(), std::string(64, '1'));
}

// A DAT is read on its own: an entity that names a file brings nothing of it in.
void DatKindsTest::externalEntitiesAreNeverRead() {
    // The file really exists, so an empty description means that the entity was not followed and
    // not that there was nothing to read.
    const QString secret = path(QStringLiteral("secret.txt"));
    test::WriteFile(secret, "SECRET");
    // The entity y is defined in the text itself and must still be replaced, while x gives nothing
    // and does not cause the DAT to be refused.
    const DatFile dat =
        Only("<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [<!ENTITY x SYSTEM \"file://" +
             QFile::encodeName(secret) +
             "\"><!ENTITY y \"inside\">]>\n<datafile><game name=\"a &y;\"><description>&x;"
             "</description><rom name=\"r\"/></game></datafile>\n");
    QCOMPARE(Shown(dat), QStringList{QStringLiteral("a inside |  |  |  / r - -")});
}

void DatKindsTest::datsInArchives() {
    const std::string logiqx = "<datafile><header><name>First</name></header><game name=\"A\">"
                               "<rom name=\"a\"/></game></datafile>";
    // Has no header and so no name of its own, which makes the DAT take that of its archive entry.
    const std::string clrmamepro = "game ( name B rom ( name b ) )\ngame ( name C )\n";
    const auto bytes = [](const std::string& text) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
    const QString zip = path(QStringLiteral("Sets.zip"));
    // Two DATs with entries around them that are none. Neither the "sets" entry nor the readme may
    // add a DAT or set an error.
    test::WriteArchive(zip, test::ArchiveFormat::ZipDeflated,
                       {{"sets", {}, true},
                        {"sets/First.xml", bytes(logiqx)},
                        {"readme.txt", bytes("Thanks for downloading.\n")},
                        {"sets/Second (\xC3\xA9).dat", bytes(clrmamepro)}});
    const DatLoad loaded = LoadDatFiles(test::NativePath(zip));
    QVERIFY2(loaded.error.empty(), loaded.error.c_str());
    QCOMPARE(loaded.dats.size(), std::size_t(2));
    QCOMPARE(loaded.dats[0].name(), std::string_view("First"));
    // The path of a DAT in an archive is the archive's own, a slash and the entry's path.
    QCOMPARE(loaded.dats[0].path(), test::NativePath(zip) + "/sets/First.xml");
    // Without a header the name is the last part of the entry's path, extension included, with the
    // accented letter as UTF-8.
    QCOMPARE(loaded.dats[1].name(), std::string_view("Second (\xC3\xA9).dat"));
    QCOMPARE(loaded.dats[1].games().size(), std::size_t(2));

    // A 7z as well, whatever its file is called.
    const QString sevenZip = path(QStringLiteral("set.bin"));
    // This DAT has no header either, and the archive holds nothing else, so exactly one DAT must
    // come out.
    test::WriteArchive(sevenZip, test::ArchiveFormat::SevenZip, {{"x.dat", bytes(clrmamepro)}});
    const DatLoad seven = LoadDatFiles(test::NativePath(sevenZip));
    QVERIFY2(seven.error.empty(), seven.error.c_str());
    QCOMPARE(seven.dats.size(), std::size_t(1));
}

void DatKindsTest::archivesRefused_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // The reason starts with the entry's name, and the line is counted within that entry.
    QTest::newRow("a broken DAT") << QStringLiteral("Set.dat")
                                  << QByteArray("game ( name x )\ngame ( name \"y )\n")
                                  << QStringLiteral("Set.dat: line 2: unclosed quote");
    // The extension does not excuse it: text that begins like a DAT is read as one and its error
    // reported, while the plain greeting in the next row is only passed by.
    QTest::newRow("a broken text")
        << QStringLiteral("notes.txt") << QByteArray("game ( name \"y )\n")
        << QStringLiteral("notes.txt: line 1: unclosed quote");
    QTest::newRow("no DAT, a text") << QStringLiteral("readme.txt") << QByteArray("Hello\n")
                                    << QStringLiteral("an archive that holds no DAT file");
    // An empty entry name makes the test leave the text out, so only the binary entry is in the
    // archive.
    QTest::newRow("nothing") << QString() << QByteArray()
                             << QStringLiteral("an archive that holds no DAT file");
}

void DatKindsTest::archivesRefused() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const QString zip = path(QStringLiteral("refused.zip"));
    std::vector<test::ArchiveMember> members;
    // The braces build the entry's bytes from the text's iterators.
    if (!entry.isEmpty())
        members.push_back({entry.toStdString(), {text.begin(), text.end()}});
    // Comes last in every row, so a reason found in the entry before it has to outlast it.
    members.push_back({"game.sfc", std::vector<std::uint8_t>(512, 0)});
    // All rows use this file name in one folder, so the archive of the row before is removed
    // first. In the first row there is none, and remove just returns false.
    QFile::remove(zip);
    test::WriteArchive(zip, test::ArchiveFormat::ZipDeflated, members);
    const DatLoad loaded = LoadDatFiles(test::NativePath(zip));
    QVERIFY(loaded.dats.empty());
    // The binary entry is passed by like the text; the first reason is kept.
    QCOMPARE(QString::fromStdString(loaded.error), reason);
}

QTEST_GUILESS_MAIN(DatKindsTest)
#include "DatKindsTest.moc"
