/*
 * Checks ProfileLookup and ProfileAssign, which work on a whole INI text in memory. The lookup
 * gives the value of a key in a section, or nothing if there is no such key; the assignment gives
 * back the text with one key line replaced or added. Each assigned text is also fed to the lookup,
 * so the two must agree on case, blanks, quotes and duplicates. The rows travel as byte arrays,
 * which Bytes and Text convert by length, so NUL and other binary bytes survive.
 */
#include "common/IniText.h"

#include <QTest>

using namespace std::string_literals;

namespace {

QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

std::string Text(const QByteArray& bytes) {
    return bytes.toStdString();
}

} // namespace

class IniTextTest : public QObject {
    Q_OBJECT

private slots:
    void lookup_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("value");

        QTest::newRow("plain") << Bytes("[General]\nPath=Zsnes.exe\n") << Bytes("General")
                               << Bytes("Path") << true << Bytes("Zsnes.exe");
        QTest::newRow("names ignore case") << Bytes("[GENERAL]\npath=x\n") << Bytes("General")
                                           << Bytes("PATH") << true << Bytes("x");
        // Blanks go at both ends of the section name, the key and the value, but the one inside "a
        // b" stays.
        QTest::newRow("blanks around name and value")
            << Bytes("  [ General ]  \n  Path \t=  a b \t\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("a b");
        // Only the outer pair goes, so the value still has quotes of its own. The assignment
        // relies on this when it puts a value inside one more pair.
        QTest::newRow("enclosing quotes removed once")
            << Bytes("[General]\nPath=\"\"C:/x y\"\"\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("\"C:/x y\"");
        // One quote cannot be both the opening and the closing one, so it takes at least two
        // characters to make a pair.
        QTest::newRow("lone quote stays") << Bytes("[General]\nPath=\"\n") << Bytes("General")
                                          << Bytes("Path") << true << Bytes("\"");
        QTest::newRow("inner quotes stay")
            << Bytes("[General]\nCommand=-a \"b c\"\n") << Bytes("General") << Bytes("Command")
            << true << Bytes("-a \"b c\"");
        // A semicolon starts a comment only at the beginning of a line, and only the first equals
        // sign splits the line: the value is everything after it.
        QTest::newRow("semicolon and equals inside a value")
            << Bytes("[General]\nCommand=a;b=c\n") << Bytes("General") << Bytes("Command") << true
            << Bytes("a;b=c");
        // An empty value is still found, which sets it apart from a missing key.
        QTest::newRow("empty value") << Bytes("[General]\nPath=\n") << Bytes("General")
                                     << Bytes("Path") << true << Bytes("");
        QTest::newRow("CR LF line ends") << Bytes("[General]\r\nPath=x\r\nRom=/r\r\n")
                                         << Bytes("General") << Bytes("Path") << true << Bytes("x");
        QTest::newRow("last line without line end")
            << Bytes("[General]\nRom=/roms") << Bytes("General") << Bytes("Rom") << true
            << Bytes("/roms");
        QTest::newRow("duplicate keys: first wins")
            << Bytes("[General]\nPath=first\nPath=second\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("first");
        // The search does not end with the first section of that name: [General] has no Path, so
        // the one under [general] is found.
        QTest::newRow("duplicate sections read as one")
            << Bytes("[General]\nRom=/r\n[Other]\nPath=o\n[general]\nPath=second\n")
            << Bytes("General") << Bytes("Path") << true << Bytes("second");
        QTest::newRow("duplicate sections: first wins")
            << Bytes("[General]\nPath=a\n[General]\nPath=b\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("a");
        // Blanks before the semicolon do not turn a comment into a key.
        QTest::newRow("comment is no key")
            << Bytes("[General]\n;Path=c\n  ; Rom=d\nPath=x\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("x");
        QTest::newRow("line without equals is no key")
            << Bytes("[General]\nPath\nPath=x\n") << Bytes("General") << Bytes("Path") << true
            << Bytes("x");
        QTest::newRow("key of another section")
            << Bytes("[Other]\nPath=o\n[General]\nRom=r\n") << Bytes("General") << Bytes("Path")
            << false << Bytes("");
        QTest::newRow("key before any section")
            << Bytes("Path=x\n[General]\nRom=r\n") << Bytes("General") << Bytes("Path") << false
            << Bytes("");
        QTest::newRow("section name is no prefix")
            << Bytes("[Generally]\nPath=x\n") << Bytes("General") << Bytes("Path") << false
            << Bytes("");
        QTest::newRow("key name is no prefix") << Bytes("[General]\nPaths=x\n") << Bytes("General")
                                               << Bytes("Path") << false << Bytes("");
        // Without its closing bracket the line opens no section, so Path belongs to none.
        QTest::newRow("unclosed section header") << Bytes("[General\nPath=x\n") << Bytes("General")
                                                 << Bytes("Path") << false << Bytes("");
        // The s suffix makes a string of the literal's full length; as a plain literal the text
        // would end at the first NUL, before the section.
        QTest::newRow("binary bytes around")
            << Bytes("\xff\xfe\x00\x01\x80\n[General]\n\x1b\x7f=\x90\nPath=x\n\xc3\n"s)
            << Bytes("General") << Bytes("Path") << true << Bytes("x");
        QTest::newRow("NUL kept in value") << Bytes("[General]\nPath=a\0b\n"s) << Bytes("General")
                                           << Bytes("Path") << true << Bytes("a\0b"s);
        // No line length may cut the text or split a line, or the key after it would be lost.
        QTest::newRow("long line before the key")
            << Bytes("[General]\n" + std::string(10000, 'x') + "\nPath=x\n") << Bytes("General")
            << Bytes("Path") << true << Bytes("x");
        QTest::newRow("empty text")
            << Bytes("") << Bytes("General") << Bytes("Path") << false << Bytes("");
        QTest::newRow("byte-order mark before the section")
            << Bytes("\xEF\xBB\xBF[General]\r\nPath=x\r\n") << Bytes("General") << Bytes("Path")
            << true << Bytes("x");
        // Past the very start the three mark bytes are ordinary text. They become part of the
        // key's name, which then no longer equals Path.
        QTest::newRow("byte-order mark only at the start")
            << Bytes("[General]\n\xEF\xBB\xBFPath=x\n") << Bytes("General") << Bytes("Path")
            << false << Bytes("");
    }
    void lookup() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(bool, found);
        QFETCH(QByteArray, value);
        const auto result = cartolux::ProfileLookup(Text(text), Text(section), Text(key));
        QCOMPARE(result.has_value(), found);
        // A row without a find has nothing to compare, and reading an empty optional would be
        // undefined, so its value column is only a filler.
        if (found)
            QCOMPARE(Bytes(*result), value);
    }

    // The last column is the complete text expected, so each row also shows that nothing but the
    // key's line, a new header or a missing line end has changed.
    void assign_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("after");

        // An empty text has no line end to take over, so LF is used.
        QTest::newRow("new text gets LF")
            << Bytes("") << Bytes("General") << Bytes("Path") << Bytes("Zsnes.exe")
            << Bytes("[General]\nPath=Zsnes.exe\n");
        QTest::newRow("value replaced, CR LF kept")
            << Bytes("[General]\r\nPath=old\r\nRom=/r\r\n") << Bytes("General") << Bytes("Path")
            << Bytes("new") << Bytes("[General]\r\nPath=new\r\nRom=/r\r\n");
        // A replaced line keeps its own end: Path=old ended in CR LF and so does Path=new,
        // although the header above it ends in LF.
        QTest::newRow("mixed line ends kept")
            << Bytes("; mine\r\n[General]\nPath=old\r\nRom=/r\n") << Bytes("General")
            << Bytes("Path") << Bytes("new") << Bytes("; mine\r\n[General]\nPath=new\r\nRom=/r\n");
        // The line is written anew in the caller's spelling, so the indent and the blanks around
        // the equals sign go. The header keeps its own spelling.
        QTest::newRow("key matched without regard to case")
            << Bytes("[GENERAL]\n  path = old \n") << Bytes("General") << Bytes("Path")
            << Bytes("new") << Bytes("[GENERAL]\nPath=new\n");
        // The lookup reads the first duplicate, so changing that one is enough for the new value
        // to be read.
        QTest::newRow("only the first duplicate replaced")
            << Bytes("[General]\nPath=a\nPath=b\n") << Bytes("General") << Bytes("Path")
            << Bytes("x") << Bytes("[General]\nPath=x\nPath=b\n");
        // The new line goes behind the section's last line with text, not behind the empty line,
        // which goes on separating the two sections.
        QTest::newRow("key added at the end of its section")
            << Bytes("[General]\nRom=/r\n\n[Other]\nA=1\n") << Bytes("General") << Bytes("Path")
            << Bytes("x") << Bytes("[General]\nRom=/r\nPath=x\n\n[Other]\nA=1\n");
        QTest::newRow("key added with the file's CR LF")
            << Bytes("[General]\r\nRom=/r\r\n") << Bytes("General") << Bytes("Path") << Bytes("x")
            << Bytes("[General]\r\nRom=/r\r\nPath=x\r\n");
        // The last line has to be ended first, or the new key would become part of its value and
        // give Rom=/rPath=x.
        QTest::newRow("key added after a last line without line end")
            << Bytes("[General]\nRom=/r") << Bytes("General") << Bytes("Path") << Bytes("x")
            << Bytes("[General]\nRom=/r\nPath=x\n");
        QTest::newRow("key added to the first of duplicate sections")
            << Bytes("[General]\nRom=/r\n[General]\nA=1\n") << Bytes("General") << Bytes("Path")
            << Bytes("x") << Bytes("[General]\nRom=/r\nPath=x\n[General]\nA=1\n");
        // All sections of that name are searched for the key before one is added. Adding it to the
        // first section at once would leave the old Path=a behind in the second.
        QTest::newRow("key in a later duplicate section replaced there")
            << Bytes("[General]\nRom=/r\n[General]\nPath=a\n") << Bytes("General") << Bytes("Path")
            << Bytes("x") << Bytes("[General]\nRom=/r\n[General]\nPath=x\n");
        // Neither ;Path=c nor the bare Path counts as the key for the lookup, so the assignment
        // must not overwrite them and adds a line of its own.
        QTest::newRow("comment and key without equals left alone")
            << Bytes("[General]\n;Path=c\nPath\n") << Bytes("General") << Bytes("Path")
            << Bytes("x") << Bytes("[General]\n;Path=c\nPath\nPath=x\n");
        // The text's only line end is CR LF. The unfinished line, the new header and the new key
        // all take it.
        QTest::newRow("section added after a last line without line end")
            << Bytes("[Other]\r\nA=1") << Bytes("General") << Bytes("Path") << Bytes("x")
            << Bytes("[Other]\r\nA=1\r\n[General]\r\nPath=x\r\n");
        // The CR stays out of the last line's value only as the start of a CR LF.
        QTest::newRow("key added after a last line that ends in CR alone")
            << Bytes("[General]\r\nCommand=-a -e\r") << Bytes("General") << Bytes("Rom")
            << Bytes("/r") << Bytes("[General]\r\nCommand=-a -e\r\nRom=/r\r\n");
        // The lone CR is completed to one CR LF; a whole CR LF after it would leave a stray CR in
        // the value.
        QTest::newRow("section added after a last line that ends in CR alone")
            << Bytes("[Other]\r\nA=1\r") << Bytes("General") << Bytes("Path") << Bytes("x")
            << Bytes("[Other]\r\nA=1\r\n[General]\r\nPath=x\r\n");
        // Again the s suffix keeps the NUL and what follows it in the text, both before and after
        // the change.
        QTest::newRow("binary lines kept byte for byte")
            << Bytes("\xff\x00junk\x80\n[General]\nPath=a\n\xfe\r\n"s) << Bytes("General")
            << Bytes("Path") << Bytes("x")
            << Bytes("\xff\x00junk\x80\n[General]\nPath=x\n\xfe\r\n"s);
        // The mark must not hide the header. If it did, a second [General] would be added at the
        // end and the old value would stay.
        QTest::newRow("byte-order mark kept, value replaced")
            << Bytes("\xEF\xBB\xBF[General]\r\nPath=old\r\n") << Bytes("General") << Bytes("Path")
            << Bytes("new") << Bytes("\xEF\xBB\xBF[General]\r\nPath=new\r\n");
        QTest::newRow("byte-order mark kept, key added to its section")
            << Bytes("\xEF\xBB\xBF[General]\nPath=p\n") << Bytes("General") << Bytes("Rom")
            << Bytes("/r") << Bytes("\xEF\xBB\xBF[General]\nPath=p\nRom=/r\n");
        // A second mark is a line's text to the lookup, so the section cannot follow it.
        QTest::newRow("two byte-order marks, section on a line of its own")
            << Bytes("\xEF\xBB\xBF\xEF\xBB\xBF") << Bytes("General") << Bytes("Path") << Bytes("x")
            << Bytes("\xEF\xBB\xBF\xEF\xBB\xBF\n[General]\nPath=x\n");
        QTest::newRow("long line kept")
            << Bytes("[General]\n" + std::string(10000, 'y') + "\nPath=a\n") << Bytes("General")
            << Bytes("Path") << Bytes("b")
            << Bytes("[General]\n" + std::string(10000, 'y') + "\nPath=b\n");
    }
    // A value that reading would trim or unquote goes inside one more pair of quotes.
    void assignQuotesWhatReadingWouldChange_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << Bytes("-a -e") << Bytes("Command=-a -e");
        // The blank would be trimmed on reading. Inside quotes it is no longer at the end, and the
        // lookup takes off just that pair.
        QTest::newRow("ends in a blank")
            << Bytes("/roms/trail ") << Bytes("Command=\"/roms/trail \"");
        QTest::newRow("ends in a tab") << Bytes("x\t") << Bytes("Command=\"x\t\"");
        QTest::newRow("begins with a blank") << Bytes(" -a") << Bytes("Command=\" -a\"");
        QTest::newRow("only blanks") << Bytes("  ") << Bytes("Command=\"  \"");
        // Written as it is, the value would lose its own quotes on reading; with one more pair
        // only the added ones go.
        QTest::newRow("in quotes") << Bytes("\"two words\"") << Bytes("Command=\"\"two words\"\"");
        // Two quotes are a pair with nothing inside and would read as an empty value, so four are
        // written.
        QTest::newRow("two quotes") << Bytes("\"\"") << Bytes("Command=\"\"\"\"");
        // A quote at one end only makes no pair. Reading leaves it alone, so it needs no
        // protection.
        QTest::newRow("quote at the start only") << Bytes("\"a b") << Bytes("Command=\"a b");
        QTest::newRow("lone quote") << Bytes("\"") << Bytes("Command=\"");
        // The value neither begins nor ends with a quote, so the ones inside are not touched by
        // reading.
        QTest::newRow("inner quotes") << Bytes("-t \"a b\" -x") << Bytes("Command=-t \"a b\" -x");
    }
    void assignQuotesWhatReadingWouldChange() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, line);
        const std::string text = cartolux::ProfileAssign("", "General", "Command", Text(value));
        QCOMPARE(Bytes(text), "[General]\n" + line + "\n");
        // "-" is no row's value, so a key that is not found fails the comparison.
        QCOMPARE(Bytes(cartolux::ProfileLookup(text, "General", "Command").value_or("-")), value);
    }

    void assign() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        const std::string result =
            cartolux::ProfileAssign(Text(before), Text(section), Text(key), Text(value));
        QCOMPARE(Bytes(result), after);
        // The text may look right and still be read differently, so the lookup has the last word.
        // It also shows that a changed duplicate is the one that gets read.
        const auto readBack = cartolux::ProfileLookup(result, Text(section), Text(key));
        QVERIFY(readBack.has_value());
        QCOMPARE(Bytes(*readBack), value);
    }
};

QTEST_GUILESS_MAIN(IniTextTest)
#include "IniTextTest.moc"
