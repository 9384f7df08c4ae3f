// Names and titles shown among our own lines: control characters can neither break a line nor
// drive the terminal, and every other byte stays.
#include "common/EscapedText.h"

#include <QTest>

using namespace cartolux;

// Each row pairs a raw text with the form it is shown in. Both columns are byte arrays, because
// some rows hold a NUL or bytes that are no UTF-8.
class EscapedTextTest final : public QObject {
    Q_OBJECT

private slots:
    void escapes_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("b hirom.smc") << QByteArray("b hirom.smc");
        QTest::newRow("line break fakes no line")
            << QByteArray("a.smc\nbad  b.smc") << QByteArray("a.smc\\nbad  b.smc");
        QTest::newRow("escape sequence") << QByteArray("\x1b[2Jx") << QByteArray("\\x1b[2Jx");
        // The length of 4 carries the NUL and the DEL into the array; without it the text would
        // end after the return.
        QTest::newRow("tab, return, NUL, DEL")
            << QByteArray("\t\r\0\x7f", 4) << QByteArray("\\t\\r\\x00\\x7f");
        // A backslash is doubled, so a name that really holds a backslash and an n cannot pass for
        // an escaped line break.
        QTest::newRow("backslash") << QByteArray("a\\nb") << QByteArray("a\\\\nb");
        // The literal is split because a hex escape takes in every hex digit after it, the 2
        // included. Bytes C2 9B encode U+009B.
        QTest::newRow("C1 in UTF-8") << QByteArray("\xc2\x9b"
                                                   "2J")
                                     << QByteArray("\\u009b2J");
        QTest::newRow("UTF-8 kept") << QByteArray("ｽｰﾊﾟｰ é") << QByteArray("ｽｰﾊﾟｰ é");
        QTest::newRow("bytes that are no UTF-8 kept")
            << QByteArray("caf\xe9\xc2") << QByteArray("caf\xe9\xc2");
    }
    void escapes() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(QByteArray::fromStdString(EscapedText(text.toStdString())), shown);
    }
};

QTEST_GUILESS_MAIN(EscapedTextTest)
#include "EscapedTextTest.moc"
