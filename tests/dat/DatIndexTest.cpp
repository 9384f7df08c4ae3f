// DAT files: both forms read alike, every entry matched by the rule its hashes call for, and
// anything that is no DAT file (or no file) refused at once with a reason.
#include "dat/DatIndex.h"

#include "dat/DatLoad.h"
#include "support/Files.h"
#include "verify/DatMatches.h"
#include "verify/VerifyTexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cartolux;

namespace {

// A dump of 0x20000 bytes of data behind a copier header, and one of 0x10000 without.
constexpr std::uint64_t kData = 0x20000;

// The size is 131072 + 512 = 131584, the one the "Headered" entry gives. The data and the whole
// file have different hashes, so a test can tell which of them was matched.
DumpCheck Headered() {
    DumpCheck check;
    check.key.size = kData + 512;
    check.copierHeader = true;
    check.digest = {0x11111111,
                    std::string(32, '1'),
                    std::string(40, '1'),
                    0,
                    {0x22222222, std::string(32, '2'), std::string(40, '2')}};
    return check;
}

// The two characters are repeated to full hash length, so 'a' gives a SHA-1 of 40 times a. There
// is no copier header, so the whole file's hashes are the data's own.
DumpCheck Plain(std::uint32_t crc, char md5, char sha1) {
    DumpCheck check;
    check.key.size = 0x10000;
    check.digest = {crc, std::string(32, md5), std::string(40, sha1), 0, {}};
    check.digest.whole = {crc, check.digest.md5, check.digest.sha1};
    return check;
}

// One set of entries in both forms. Every game's rule: by SHA-1 (its CRC32 a decoy's), by
// CRC32 and size, by MD5, by the whole file's CRC32 (a headered DAT), a CRC32 of another size.
const char* const kLogiqx = R"(<?xml version="1.0"?>
<datafile>
  <header><name>Test &amp; Set</name><version>3</version></header>
  <game name="By SHA-1"><description>One</description>
    <rom name="one.sfc" size="65536" crc="33333333" sha1="AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"/>
  </game>
  <game name="By CRC"><rom name="two.sfc" size="65536" crc="33333333" status="baddump"/></game>
  <game name="By MD5"><rom name="three.sfc" md5="cccccccccccccccccccccccccccccccc"/></game>
  <game name="Headered"><rom name="four.smc" size="131584" crc="22222222"/></game>
  <game name="Other size"><rom name="five.sfc" size="65537" crc="44444444"/></game>
  <machine name="No dump"><rom name="six.sfc" size="65536" status="nodump"/></machine>
</datafile>
)";

// The same six entries as kLogiqx in the same order, since bothFormsReadAlike compares them by
// position. Here flags does the work of the status attribute. A change to one text has to be made
// in the other.
const char* const kClrMamePro = R"(clrmamepro (
	name "Test & Set"
	version 3
)

game (
	name "By SHA-1"
	description "One"
	rom ( name one.sfc size 65536 crc 33333333 sha1 AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA )
)
game ( name "By CRC" rom ( name "two.sfc" size 65536 crc 33333333 flags baddump ) )
game ( name "By MD5" rom ( name "three.sfc" md5 cccccccccccccccccccccccccccccccc ) )
game ( name "Headered" rom ( name "four.smc" size 131584 crc 22222222 ) )
game ( name "Other size" rom ( name "five.sfc" size 65537 crc 44444444 ) )
machine ( name "No dump" rom ( name "six.sfc" size 65536 flags nodump ) )
)";

// at(0) throws when the text gave no DAT, so a mistake in a fixture shows at once.
DatFile Parsed(const char* text) {
    DatLoad loaded = ParseDatText(text);
    return std::move(loaded.dats.at(0));
}

// Keeps the order in which DatMatchesOf gives the entries, which the comparison in matching
// depends on.
std::vector<std::string> GamesOf(const DatIndex& index, const DumpCheck& check) {
    std::vector<std::string> games;
    for (const DatEntry& entry : DatMatchesOf(index, check))
        games.emplace_back(index.game(entry).name());
    return games;
}

using Games = std::vector<std::string>;

} // namespace

// Stands outside every namespace, as the macro requires, hence the qualified name. It lets a
// DumpCheck be a data column.
Q_DECLARE_METATYPE(cartolux::DumpCheck)

class DatIndexTest final : public QObject {
    Q_OBJECT

private slots:
    void bothFormsReadAlike();
    void matching_data();
    void matching();
    void everyMatchOfEveryDat();
    void whatIsNoDat_data();
    void whatIsNoDat();
    void whatIsNoFile_data();
    void whatIsNoFile();

private:
    // Gives back the path in the std::string form that DatIndex::load takes.
    std::string write(const QString& name, const QByteArray& text) {
        const QString path = folder_.filePath(name);
        test::WriteFile(path, text);
        return test::NativePath(path);
    }

    // The order of adding settles the DAT numbers: the Logiqx one is 0 and the clrmamepro one 1,
    // as everyMatchOfEveryDat expects.
    DatIndex both() {
        DatIndex index;
        index.add(Parsed(kLogiqx));
        index.add(Parsed(kClrMamePro));
        return index;
    }

    QTemporaryDir folder_;
};

// The two DATs are compared with each other field by field. A few values are then compared with
// literals, because two readers that both dropped a field would still agree.
void DatIndexTest::bothFormsReadAlike() {
    const DatFile xml = Parsed(kLogiqx);
    const DatFile text = Parsed(kClrMamePro);
    QCOMPARE(xml.name(), std::string_view("Test & Set"));
    QCOMPARE(text.name(), xml.name());
    QCOMPARE(text.version(), std::string_view("3"));
    // Five games and one machine, which counts as a game too. Equal sizes are settled before the
    // loop, as it indexes both lists with one counter and a failed QCOMPARE returns.
    QCOMPARE(text.games().size(), std::size_t(6));
    QCOMPARE(text.games().size(), xml.games().size());
    for (std::size_t g = 0; g < xml.games().size(); ++g) {
        const DatGame& a = xml.games()[g];
        const DatGame& b = text.games()[g];
        QCOMPARE(b.name(), a.name());
        QCOMPARE(b.description(), a.description());
        QCOMPARE(b.roms().size(), std::size_t(1));
        const DatRom& x = a.roms().front();
        const DatRom& y = b.roms().front();
        QCOMPARE(y.name(), x.name());
        QCOMPARE(y.size(), x.size());
        QCOMPARE(y.crc32(), x.crc32());
        QCOMPARE(y.md5(), x.md5());
        QCOMPARE(y.sha1(), x.sha1());
        QCOMPARE(y.status(), x.status());
    }
    // The texts write this hash in capitals; sha1Hex gives it in lower case.
    QCOMPARE(xml.games()[0].roms()[0].sha1Hex(), std::string(40, 'a'));
    QCOMPARE(xml.games()[1].roms()[0].status(), std::string_view("baddump"));
    QCOMPARE(xml.games()[5].roms()[0].status(), std::string_view("nodump"));
}

void DatIndexTest::matching_data() {
    QTest::addColumn<DumpCheck>("check");
    QTest::addColumn<Games>("games");
    // Its CRC32 and size are those of "By SHA-1" too, which only its SHA-1 can match.
    QTest::newRow("crc and size, sha1 decoy") << Plain(0x33333333, '0', '0') << Games{"By CRC"};
    // The CRC32 of 0 and the MD5 of zeros are in no entry, which leaves the SHA-1 alone to match.
    QTest::newRow("sha1") << Plain(0, '0', 'a') << Games{"By SHA-1"};
    // The entry for this game gives neither size nor CRC32, so the MD5 has to be enough.
    QTest::newRow("md5") << Plain(0, 'c', '0') << Games{"By MD5"};
    // 0x44444444 is the CRC32 of "Other size", but that entry says 65537 bytes and the dump has
    // 65536. A CRC32 counts only together with its size.
    QTest::newRow("nothing") << Plain(0x44444444, '0', '0') << Games{};
    // The data's CRC32, 0x11111111, is in no entry. The match comes from the whole file's
    // 0x22222222 with the size of 131584.
    QTest::newRow("whole file of a headered dump") << Headered() << Games{"Headered"};
    // Still 131584 bytes, but with no copier header and no hashes of the whole file. What remains
    // is 0x11111111, which no entry has.
    DumpCheck unheadered = Headered();
    unheadered.copierHeader = false;
    unheadered.digest.whole = {};
    QTest::newRow("same crc without a copier header") << unheadered << Games{};
}

void DatIndexTest::matching() {
    QFETCH(DumpCheck, check);
    QFETCH(Games, games);
    // Each form gets an index of its own; in a shared one every expected game would turn up twice.
    for (const char* text : {kLogiqx, kClrMamePro}) {
        DatIndex index;
        index.add(Parsed(text));
        QCOMPARE(GamesOf(index, check), games);
    }
}

void DatIndexTest::everyMatchOfEveryDat() {
    const DatIndex index = both();
    // "By CRC" is in both DATs, so there is one match from each, in the order the DATs were added.
    const std::vector<DatEntry> matches = DatMatchesOf(index, Plain(0x33333333, '0', '0'));
    QCOMPARE(matches.size(), std::size_t(2));
    QCOMPARE(matches[0].dat, std::size_t(0));
    QCOMPARE(matches[1].dat, std::size_t(1));
    // The text names the first match with its status and only counts the others: two matches give
    // "+1".
    QCOMPARE(DatMatchesText(index, matches), std::string("By CRC [baddump] +1"));
    QCOMPARE(DatGameText(index, Plain(0, '0', '0')), std::string("not in the DAT"));
}

void DatIndexTest::whatIsNoDat_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason");
    // The reason for text that looks like none of the known forms. It has no line number, as no
    // single line is at fault.
    const QString noDat = QString::fromLatin1(kNotADatFile);
    // The line given is the last one with text in it, not the empty one after the final line
    // break.
    QTest::newRow("broken XML") << QByteArray("<datafile>\n<game name=\"x\">\n")
                                << QStringLiteral("line 2: the text ends inside <game> of line 2");
    QTest::newRow("mismatched XML")
        << QByteArray("<datafile>\n<game name=\"x\">\n</machine>\n</datafile>\n")
        << QStringLiteral("line 3: malformed XML (Opening and ending tag mismatch: game line 2 "
                          "and machine)");
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>")
                               << QStringLiteral("line 2: XML of another kind (<html>), not a "
                                                 "DAT file");
    // The length is given because the text holds zero bytes; without it QByteArray would stop at
    // the first one.
    QTest::newRow("UTF-16 with a mark")
        << QByteArray("\xFF\xFE<\0d\0", 6)
        << QStringLiteral("line 1: UTF-16 text, which is not read (a DAT may be UTF-8 or "
                          "Windows-1252)");
    // The other byte order, with the zero byte first. With no mark to go by, the zero bytes have
    // to give it away.
    QTest::newRow("UTF-16 without")
        << QByteArray("\0<\0d\0a", 6)
        << QStringLiteral("line 1: UTF-16 text, which is not read (a DAT may be UTF-8 or "
                          "Windows-1252)");
    QTest::newRow("empty") << QByteArray() << noDat;
    QTest::newRow("blanks") << QByteArray(" \n\t") << noDat;
    QTest::newRow("plain text") << QByteArray("hello world\n") << noDat;
    // The block is well formed, but its name is none that a DAT uses.
    QTest::newRow("other blocks") << QByteArray("emulator ( name x )") << noDat;
    // The rom block is closed and the game block is not. The reason gives both the line where the
    // text ends and the one where the block began.
    QTest::newRow("unclosed block")
        << QByteArray("game ( name \"x\"\n  rom ( name y )\n")
        << QStringLiteral("line 2: the 'game' block of line 1 is not closed");
    QTest::newRow("unclosed quote") << QByteArray("clrmamepro ( name Set )\n\ngame ( name \"x )\n")
                                    << QStringLiteral("line 3: unclosed quote");
    QTest::newRow("closing too many")
        << QByteArray("game ( name x )\n)") << QStringLiteral("line 2: ')' closes no block");
    QTest::newRow("key without value")
        << QByteArray("game ( name )") << QStringLiteral("line 1: 'name' has no value");
    // With the parenthesis missing, rom takes the next word as its value. The pairs become "name
    // x", "rom name" and "y size", and then 1 is followed by a parenthesis instead of a value.
    QTest::newRow("typo of a parenthesis") << QByteArray("game ( name x rom  name y size 1 ) )\n")
                                           << QStringLiteral("line 1: '1' has no value");
    QTest::newRow("pair at the top") << QByteArray("game ( name y )\nname x\n")
                                     << QStringLiteral("line 2: 'name' stands outside any block");
    // The first parenthesis belongs to game and the second has no name before it. The text is
    // refused there, before any nesting can build up.
    QTest::newRow("deep") << QByteArray("game ") + QByteArray(64, '(') + QByteArray(64, ')')
                          << QStringLiteral("line 1: '(' without a name before it");
    // The first line is complete with five fields, the size being optional. The second ends after
    // its SHA-1, which makes three.
    QTest::newRow("SMDB fields")
        << QByteArray(QByteArray(64, 'a') + "\ta.sfc\t" + QByteArray(40, 'b') + "\t" +
                      QByteArray(32, 'c') + "\t01234567\n" + QByteArray(64, 'a') + "\tb.sfc\t" +
                      QByteArray(40, 'b') + "\n")
        << QStringLiteral("line 2: 3 fields where an SMDB line has 5 or 6 (SHA-256, path, SHA-1, "
                          "MD5, CRC32, size), parted by tabs");
    // One digit short of 40, with all the other fields at their right length, so only the SHA-1
    // can be the reason.
    QTest::newRow("SMDB hash") << QByteArray(QByteArray(64, 'a') + "\ta.sfc\t" +
                                             QByteArray(39, 'b') + "\t" + QByteArray(32, 'c') +
                                             "\t01234567\n")
                               << QStringLiteral("line 1: the SHA-1 is not 40 hex digits");
    // Line numbers go on across the pieces the text is read in.
    QTest::newRow("far down")
        << QByteArray("clrmamepro ( name Set )\n") +
               QByteArray("game ( name x rom ( name y size 1 ) )\n").repeated(20000) +
               QByteArray("game ( name \"z )\n")
        << QStringLiteral("line 20002: unclosed quote");
}

void DatIndexTest::whatIsNoDat() {
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    DatIndex index;
    std::string error;
    // A failed load must do two things: give the reason through the pointer and leave the index
    // empty.
    QVERIFY(!index.load(write(QStringLiteral("bad.dat"), text), &error));
    QCOMPARE(QString::fromStdString(error), reason);
    QVERIFY(index.empty());
}

// whatIsNoFile puts the temporary folder's path in place of {folder}.
void DatIndexTest::whatIsNoFile_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("FIFO") << QStringLiteral("{folder}/fifo")
                          << QStringLiteral("not a regular file");
    QTest::newRow("folder") << QStringLiteral("{folder}")
                            << QStringLiteral("is a folder, not a DAT file");
    // Reading it would give an empty text. The reason shows that it is refused for its kind and
    // not for its content.
    QTest::newRow("/dev/null") << QStringLiteral("/dev/null")
                               << QStringLiteral("not a regular file");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero")
                               << QStringLiteral("not a regular file");
    // 512 MiB are 536870912 bytes, and the file is one byte longer.
    QTest::newRow("huge") << QStringLiteral("{folder}/huge.dat")
                          << QStringLiteral("too large (536870913 bytes; a DAT file may hold at "
                                            "most 512 MiB)");
    QTest::newRow("missing") << QStringLiteral("{folder}/missing.dat")
                             << QStringLiteral("No such file or directory");
}

// Each is refused at once: a FIFO without a writer would block an open, /dev/zero never ends.
void DatIndexTest::whatIsNoFile() {
    QFETCH(QString, path);
    QFETCH(QString, error);
    // The folder is shared by all rows. From the second row on mkfifo finds the FIFO already there
    // and changes nothing, and the open below takes the existing file.
    const std::string folder = test::NativePath(folder_.path());
    ::mkfifo((folder + "/fifo").c_str(), 0600);
    const int huge = ::open((folder + "/huge.dat").c_str(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(huge >= 0);
    QCOMPARE(::ftruncate(huge, static_cast<off_t>(kLargestDatFile + 1)), 0); // sparse
    ::close(huge);

    path.replace(QStringLiteral("{folder}"), folder_.path());
    const DatLoad loaded = LoadDatFiles(test::NativePath(path));
    QVERIFY(loaded.dats.empty());
    QCOMPARE(QString::fromStdString(loaded.error), error);
}

QTEST_GUILESS_MAIN(DatIndexTest)
#include "DatIndexTest.moc"
