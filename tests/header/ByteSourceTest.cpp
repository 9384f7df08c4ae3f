/*
 * Checks that a ByteSource gives the same bytes whether it reads from memory or from a file, and
 * that whatever lies past the end reads as zeros and not as an error. initTestCase writes the
 * sample to a temporary folder once, and each row is then read from both sources.
 */
#include "header/ByteSource.h"

#include "header/RomFile.h"
#include "support/Fixtures.h"
#include "support/ReadFrom.h"

#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace cartolux;

namespace {

// 64 bytes, none of them 0, so a zero can only come from reading past the end.
std::vector<std::uint8_t> SampleBytes() {
    // The values run from 1 to 64, so the byte at offset n is n + 1 and the last one is 0x40.
    std::vector<std::uint8_t> bytes(64);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

} // namespace

// The same reads against bytes in memory and against the same bytes in a file.
class ByteSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void read_data();
    void read();

private:
    QTemporaryDir folder_;
    std::vector<std::uint8_t> bytes_ = SampleBytes();
};

void ByteSourceTest::initTestCase() {
    QVERIFY(folder_.isValid());
    test::WriteBytes(folder_.path(), "sample.sfc", bytes_);
}

void ByteSourceTest::read_data() {
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("start") << quint64{0} << 4 << QByteArray::fromHex("01020304");
    QTest::newRow("last byte") << quint64{63} << 1 << QByteArray::fromHex("40");
    // Offsets 62 and 63 still hold 0x3F and 0x40; the two bytes behind them are filled with zeros.
    QTest::newRow("across the end") << quint64{62} << 4 << QByteArray::fromHex("3f400000");
    QTest::newRow("at the end") << quint64{64} << 2 << QByteArray::fromHex("0000");
    QTest::newRow("header place of a long ROM") << quint64{0x101C0} << 3 << QByteArray(3, '\0');
    // Too large for a signed 64-bit file offset. Losing the top bit would turn it into offset 5
    // and return 0x06 and 0x07.
    QTest::newRow("past any file offset")
        << quint64{0x8000000000000005} << 2 << QByteArray(2, '\0');
    // Offset plus size wraps round to 1 here, so an end computed by plain addition would seem to
    // lie inside the data.
    QTest::newRow("largest offset") << quint64{0xFFFFFFFFFFFFFFFF} << 2 << QByteArray(2, '\0');
    QTest::newRow("nothing asked") << quint64{8} << 0 << QByteArray();
}

void ByteSourceTest::read() {
    QFETCH(quint64, offset);
    QFETCH(int, size);
    QFETCH(QByteArray, expected);

    SpanByteSource memory(bytes_);
    QCOMPARE(test::ReadFrom(memory, offset, size), expected);

    RomFile file(QDir(folder_.path()).filePath("sample.sfc").toStdString());
    QCOMPARE(test::ReadFrom(file, offset, size), expected);
    QCOMPARE(file.error(), 0); // reading past the end is no failure
}

QTEST_GUILESS_MAIN(ByteSourceTest)
#include "ByteSourceTest.moc"
