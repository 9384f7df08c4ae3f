// CSV fields, JSON strings and objects for the listing's rows and cartolux-rom: what needs quoting
// or escaping, and bytes that are no UTF-8.
#include "common/DataText.h"

#include <QTest>

using namespace cartolux;

// Texts are held as QByteArray, so bytes that are not UTF-8 reach the functions unchanged and the
// results are compared byte for byte.
class DataTextTest final : public QObject {
    Q_OBJECT

private slots:
    void csvField_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("plain, blanks kept") << QByteArray("GAME  ") << QByteArray("GAME  ");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("comma") << QByteArray("A, B") << QByteArray("\"A, B\"");
        QTest::newRow("quote") << QByteArray("SAY \"HI\"") << QByteArray("\"SAY \"\"HI\"\"\"");
        QTest::newRow("line feed") << QByteArray("A\nB") << QByteArray("\"A\nB\"");
        QTest::newRow("carriage return") << QByteArray("A\rB") << QByteArray("\"A\rB\"");
        QTest::newRow("bytes kept") << QByteArray("caf\xE9") << QByteArray("caf\xE9");
        // A leading = gets an apostrophe before it, which keeps spreadsheets from reading a
        // formula. The field is then quoted and its inner quotes doubled: =HYPERLINK("x") becomes
        // "'=HYPERLINK(""x"")".
        QTest::newRow("formula") << QByteArray("=HYPERLINK(\"x\")")
                                 << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        // The apostrophe brings the quotes with it, even though +1 holds no comma, quote or line
        // break.
        QTest::newRow("plus") << QByteArray("+1") << QByteArray("\"'+1\"");
        QTest::newRow("minus") << QByteArray("-2+3") << QByteArray("\"'-2+3\"");
        QTest::newRow("at") << QByteArray("@SUM(A1)") << QByteArray("\"'@SUM(A1)\"");
        // Only the first character decides: = and - further in change nothing.
        QTest::newRow("sign later is plain") << QByteArray("A=B-C") << QByteArray("A=B-C");
    }
    void csvField() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, csv);
        QCOMPARE(QByteArray::fromStdString(CsvField(field.toStdString())), csv);
    }

    void jsonString_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << QByteArray("GAME") << QByteArray("\"GAME\"");
        QTest::newRow("quote and backslash")
            << QByteArray("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
        QTest::newRow("controls") << QByteArray("\n\t\x1F", 3)
                                  << QByteArray("\"\\u000a\\u0009\\u001f\"");
        // The length is given because the constructor would otherwise stop at the NUL and leave
        // just "A".
        QTest::newRow("NUL") << QByteArray("A\0B", 3) << QByteArray("\"A\\u0000B\"");
        QTest::newRow("UTF-8 kept") << QByteArray("ｽｰﾊﾟｰ é") << QByteArray("\"ｽｰﾊﾟｰ é\"");
        // E9 would begin a three-byte sequence, but a full stop follows. That one byte becomes
        // U+FFFD (EF BF BD) and the full stop is kept.
        QTest::newRow("stray byte")
            << QByteArray("caf\xE9.sfc") << QByteArray("\"caf\xEF\xBF\xBD.sfc\"");
        // Each byte of the unfinished sequence is replaced by itself, so two bytes give two
        // U+FFFD, not one.
        QTest::newRow("cut sequence")
            << QByteArray("\xE3\x82") << QByteArray("\"\xEF\xBF\xBD\xEF\xBF\xBD\"");
        // The literal is split after \x01 because the letters e and f are hex digits and would be
        // read as part of the escape.
        QTest::newRow("plain runs between the others")
            << QByteArray("ab\"cd\x01"
                          "ef\xC3\x89gh\xFFij\\")
            << QByteArray("\"ab\\\"cd\\u0001ef\xC3\x89gh\xEF\xBF\xBDij\\\\\"");
    }
    void jsonString() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, json);
        QCOMPARE(QByteArray::fromStdString(JsonString(text.toStdString())), json);
    }

    // Values go in as they are written; only the keys are made strings here.
    void jsonObject() {
        QCOMPARE(JsonObject({}), std::string("{}"));
        // The size and null must come out without quotes, so a value meant as a string has to pass
        // through JsonString first, as the name does.
        const JsonMember members[] = {
            {"name", JsonString("A \"B\"")}, {"size", "512"}, {"dat", "null"}};
        QCOMPARE(JsonObject(members),
                 std::string("{\"name\": \"A \\\"B\\\"\", \"size\": 512, \"dat\": null}"));
        // Written in place, the same object.
        std::string written = "before ";
        // The writer adds to the string it is given and keeps what was there, hence the "before "
        // in the comparison. text() takes the raw text and escapes it, while member() takes a
        // value already in JSON form; end() comes before the result is read.
        JsonObjectWriter writer(written);
        writer.text("name", "A \"B\"");
        writer.member("size", "512");
        writer.member("dat", "null");
        writer.end();
        QCOMPARE(written, "before " + JsonObject(members));
    }
};

QTEST_GUILESS_MAIN(DataTextTest)
#include "DataTextTest.moc"
