/*
 * Pins down the texts for a file count and a folder size. FolderSizeText divides the bytes by
 * 1,049,088, cuts the quotient to about four characters without rounding and adds the unit; a
 * second argument replaces the decimal point.
 */
#include "library/StatusTexts.h"

#include <QTest>

class StatusTextsTest : public QObject {
    Q_OBJECT

private slots:
    void fileCountText_data() {
        QTest::addColumn<qulonglong>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << 0ull << "0 File(s)";
        QTest::newRow("one") << 1ull << "1 File(s)";
        QTest::newRow("no grouping") << 12345ull << "12345 File(s)";
    }
    void fileCountText() {
        QFETCH(qulonglong, count);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(cartolux::FileCountText(count)), expected);
    }

    void folderSizeText_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << 0ull << "0 MB";
        QTest::newRow("half") << 524'544ull << "0.5 MB";
        // The divisor is 1024 * 1024 + 512, so a true binary megabyte comes out slightly below 1.
        QTest::newRow("divisor is 1,049,088") << 1'049'088ull << "1 MB";
        // 2,097,152 / 1,049,088 is about 1.999; rounding would show 2.00, cutting shows 1.99.
        QTest::newRow("two binary MB") << 2'097'152ull << "1.99 MB";
        // The quotient is about 127.94. Four characters hold "127." and the point stays although
        // no digit follows it.
        QTest::newRow("trailing point kept") << 134'217'728ull << "127. MB";
        QTest::newRow("four whole digits") << 2'000'000'000ull << "1906 MB";
        // Whole digits are never cut, even when there are more than four of them.
        QTest::newRow("five whole digits kept") << 20'000'000'000ull << "19064 MB";
        QTest::newRow("tiny has no exponent") << 100ull << "0.00 MB";
        QTest::newRow("one byte") << 1ull << "0.00 MB";
        QTest::newRow("just below one") << 1'049'087ull << "0.99 MB";
        QTest::newRow("ten") << 10'490'880ull << "10 MB";
        QTest::newRow("ten and a half") << 11'015'424ull << "10.5 MB";
        // The largest total has 14 whole digits and still no exponent.
        QTest::newRow("largest total") << 18'446'744'073'709'551'615ull << "17583600302081 MB";
    }
    void folderSizeText() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(cartolux::FolderSizeText(bytes)), expected);
    }

    // The separator changes but the cutting does not: a fraction cut away completely still leaves
    // its comma, and an exact whole number shows none.
    void decimalSeparatorUsed_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fraction") << 2'097'152ull << "1,99 MB";
        QTest::newRow("trailing separator") << 134'217'728ull << "127, MB";
        QTest::newRow("whole number has none") << 1'049'088ull << "1 MB";
    }
    void decimalSeparatorUsed() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(cartolux::FolderSizeText(bytes, ',')), expected);
    }
};

QTEST_GUILESS_MAIN(StatusTextsTest)
#include "StatusTextsTest.moc"
