/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions. Single characters
 * are compared with what Qt's encoder gives, all 256 bytes are sent there and back in one string,
 * and UTF-8 that is malformed or has no byte in the code page must be refused as a whole.
 */
#include "header/AnsiCodePage.h"

#include <QTest>

using namespace cartolux;

namespace {

QByteArray ToUtf8(const QByteArray& ansi) {
    return QByteArray::fromStdString(AnsiToUtf8(ansi.toStdString()));
}

// The UTF-8 form of one character, from Qt's own encoder.
QByteArray Utf8Of(char32_t character) {
    return QString::fromUcs4(&character, 1).toUtf8();
}

} // namespace

class AnsiCodePageTest : public QObject {
    Q_OBJECT

private slots:
    void character_data();
    void character();
    void everyByteRoundTrips();
    void refused_data();
    void refused();
};

void AnsiCodePageTest::character_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<uint>("character");

    // Windows-1252 from 0x80 to 0x9F; the five unassigned bytes stand for the C1 control of
    // their own value.
    const uint highBlock[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int i = 0; i < 32; ++i)
        QTest::addRow("0x%02X", 0x80 + i) << 0x80 + i << highBlock[i];
    // Outside 0x80 to 0x9F a byte and its character have the same number, so 0xE9 stands for
    // U+00E9.
    for (const int byte : {0x00, 0x41, 0x7F, 0xA0, 0xA9, 0xE9, 0xFF})
        QTest::addRow("0x%02X", byte) << byte << uint(byte);
}

void AnsiCodePageTest::character() {
    QFETCH(int, byte);
    QFETCH(uint, character);

    // Built with a length of 1, so that byte 0x00 is a string of one character and not an empty
    // one.
    const QByteArray ansi(1, static_cast<char>(byte));
    const QByteArray utf8 = Utf8Of(character);
    QCOMPARE(ToUtf8(ansi), utf8);
    QCOMPARE(Utf8ToAnsi(utf8.toStdString()), std::optional<std::string>(ansi.toStdString()));
}

void AnsiCodePageTest::everyByteRoundTrips() {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));

    const std::string utf8 = AnsiToUtf8(all);
    // Each byte must become exactly one character. None lies past U+FFFF, so 256 bytes give 256
    // UTF-16 units.
    QCOMPARE(QString::fromUtf8(utf8.data(), utf8.size()).size(), 256);
    QCOMPARE(Utf8ToAnsi(utf8), std::optional<std::string>(all));
}

void AnsiCodePageTest::refused_data() {
    QTest::addColumn<QByteArray>("utf8");

    // Byte 0x80 is the euro sign, which leaves U+0080 without a byte, whereas U+0081 has one.
    QTest::newRow("U+0080, which 0x80 does not stand for") << Utf8Of(0x80);
    QTest::newRow("U+0100") << Utf8Of(0x100);
    QTest::newRow("U+20AD, beside the euro sign") << Utf8Of(0x20AD);
    QTest::newRow("character past U+FFFF") << Utf8Of(0x1F600);
    // One bad character refuses the whole text; the good part in front is not returned.
    QTest::newRow("after good characters") << "ABC" + Utf8Of(0x3042);
    QTest::newRow("lone continuation byte") << QByteArray("\x80");
    // The literal is split because a hex escape takes every hex digit that follows, and the A
    // would become part of it.
    QTest::newRow("lead byte before a letter") << QByteArray("\xC3"
                                                             "A");
    QTest::newRow("cut off sequence") << QByteArray("A\xE2\x82");
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80");
    // Decoded without a check for the shortest form, these three bytes would give 0x41, the letter
    // A.
    QTest::newRow("overlong A") << QByteArray("\xE0\x81\x81");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
    QTest::newRow("byte 0xFF") << QByteArray("\xFF");
}

void AnsiCodePageTest::refused() {
    QFETCH(QByteArray, utf8);

    QCOMPARE(Utf8ToAnsi(utf8.toStdString()), std::nullopt);
}

QTEST_GUILESS_MAIN(AnsiCodePageTest)
#include "AnsiCodePageTest.moc"
