// The internal checksum against the image written out the long way, in any chunking.
#include "verify/InternalChecksum.h"

#include "support/DumpImages.h"

#include <QTest>

using namespace cartolux;

namespace {

// Compares the 16-bit checksum code with a reference sum over the image written out in full, and
// with small sums worked out by hand. Pseudo-random images go through ChecksumAccumulator in
// pieces and, for the default rule, through InternalChecksum in one call. The accumulator gets the
// total size, and where needed the rule and byte order, before its first byte. It then takes the
// bytes in file order through add and is asked for sum at the end. Each _data method fills the
// table for the test of the same name, and the tests share no state.
constexpr std::size_t kMiB = 0x100000;

// A linear congruential generator: the same seed gives the same bytes, so a failure can be
// repeated. The byte comes from bits 16 to 23, as the low bits of such a generator repeat after a
// few steps. From seed 0 the states are 1 and 22695478, giving bytes 0 and 90.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        seed = seed * 22695477u + 1u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

} // namespace

class InternalChecksumTest final : public QObject {
    Q_OBJECT

private slots:
    void againstTheExpandedImage_data();
    void againstTheExpandedImage();
    void byHand();
    void weightOfEachPart();
    void rules_data();
    void rules();
    void ruleOfEachImage_data();
    void ruleOfEachImage();
    void interleavedIsSummedInOrder_data();
    void interleavedIsSummedInOrder();
};

void InternalChecksumTest::againstTheExpandedImage_data() {
    // QFETCH needs the exact type of the column, hence the quint64 casts in the rows below.
    QTest::addColumn<quint64>("size");
    QTest::addColumn<int>("chunk");
    // The loop over the chunks does not run here, so sum is asked for without a single add.
    QTest::newRow("empty") << quint64(0) << 4096;
    QTest::newRow("1 MiB") << quint64(kMiB) << 65536;
    // Chunks of 1000 do not divide 1 MiB, so one chunk spans the point where the weight goes from
    // 1 to 2.
    QTest::newRow("1.5 MiB") << quint64(kMiB * 3 / 2) << 1000;
    QTest::newRow("2.5 MiB") << quint64(kMiB * 5 / 2) << 65536;
    QTest::newRow("3 MiB") << quint64(3 * kMiB) << 7777;
    QTest::newRow("5 MiB") << quint64(5 * kMiB) << (1 << 20);
    QTest::newRow("6 MiB") << quint64(6 * kMiB) << 333333;
    QTest::newRow("7 MiB, three parts") << quint64(7 * kMiB) << 65536;
    // 98305 is 3 * 32768 + 1, so the last chunk is a single byte.
    QTest::newRow("96 KiB + 1 byte") << quint64(0x18001) << 3;
}

void InternalChecksumTest::againstTheExpandedImage() {
    QFETCH(quint64, size);
    QFETCH(int, chunk);
    const std::vector<std::uint8_t> image = Noise(size, static_cast<std::uint32_t>(size));
    // The size has to be known first: how often a byte counts depends on the length of the whole
    // image.
    ChecksumAccumulator accumulator(size);
    for (std::size_t at = 0; at < image.size(); at += static_cast<std::size_t>(chunk))
        accumulator.add(std::span(image).subspan(
            at, std::min<std::size_t>(static_cast<std::size_t>(chunk), image.size() - at)));
    QCOMPARE(accumulator.sum(), test::ExpandedSum(image));
    QCOMPARE(InternalChecksum(image), test::ExpandedSum(image));
}

void InternalChecksumTest::byHand() {
    // 3 bytes: the first two, then the third twice, up to 4: 1 + 2 + 3 + 3.
    const std::vector<std::uint8_t> three = {1, 2, 3};
    QCOMPARE(InternalChecksum(three), std::uint16_t(9));
    // 6 bytes of 0xFF: 4 of them, then 2 twice: 8 * 0xFF.
    const std::vector<std::uint8_t> six(6, 0xFF);
    QCOMPARE(InternalChecksum(six), std::uint16_t(0x7F8));
    // The sum is kept to 16 bits: 0x10000 bytes of 0xFF give 0xFF0000, of which 0x0000 stays.
    const std::vector<std::uint8_t> bank(0x10000, 0xFF);
    QCOMPARE(InternalChecksum(bank), std::uint16_t(0x0000));
}

void InternalChecksumTest::weightOfEachPart() {
    // 7 MiB: 4 MiB once, 2 MiB once, the last 1 MiB twice, filling 8 MiB.
    const ChecksumAccumulator accumulator(7 * kMiB);
    QCOMPARE(accumulator.weightAt(0), quint64(1));
    QCOMPARE(accumulator.weightAt(5 * kMiB), quint64(1));
    QCOMPARE(accumulator.weightAt(6 * kMiB), quint64(2));
    // One past the last byte weighs nothing, so the parts are half-open ranges.
    QCOMPARE(accumulator.weightAt(7 * kMiB), quint64(0));
    // 2.5 MiB: the last half MiB four times.
    QCOMPARE(ChecksumAccumulator(kMiB * 5 / 2).weightAt(2 * kMiB + 1), quint64(4));
}

void InternalChecksumTest::rules_data() {
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("expected");
    // 6 bytes of 1: mirrored 4 + 2 twice, plain 6, doubled 12.
    QTest::newRow("mirrored") << int(ChecksumRule::Mirrored) << 8;
    QTest::newRow("plain") << int(ChecksumRule::Plain) << 6;
    QTest::newRow("doubled") << int(ChecksumRule::Doubled) << 12;
}

void InternalChecksumTest::rules() {
    QFETCH(int, rule);
    QFETCH(int, expected);
    // With every byte 1, the sum is the total of the weights, which shows the rule directly.
    const std::vector<std::uint8_t> six(6, 1);
    QCOMPARE(int(InternalChecksum(six, ChecksumRule(rule))), expected);
}

void InternalChecksumTest::ruleOfEachImage_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<bool>("spc7110");
    QTest::addColumn<int>("rule");
    QTest::newRow("1 MiB") << quint64(kMiB) << false << int(ChecksumRule::Mirrored);
    QTest::newRow("3 MiB") << quint64(3 * kMiB) << false << int(ChecksumRule::Mirrored);
    // The mirrored sizes in this table are whole multiples of 32 KiB. The plain ones are not: 40
    // KiB leaves 8 KiB over and 100 KiB leaves 4.
    QTest::newRow("96 KiB") << quint64(0x18000) << false << int(ChecksumRule::Mirrored);
    QTest::newRow("40 KiB") << quint64(40 * 1024) << false << int(ChecksumRule::Plain);
    QTest::newRow("100 KiB") << quint64(100 * 1024) << false << int(ChecksumRule::Plain);
    QTest::newRow("96 KiB + 1 byte") << quint64(0x18001) << false << int(ChecksumRule::Plain);
    // The same 3 MiB as above, but the flag turns mirrored into doubled: the whole image counts
    // twice, not just its last MiB.
    QTest::newRow("SPC7110 24 Mbit") << quint64(3 * kMiB) << true << int(ChecksumRule::Doubled);
    QTest::newRow("SPC7110 40 Mbit") << quint64(5 * kMiB) << true << int(ChecksumRule::Mirrored);
    // One byte too many outweighs the flag: the rule is plain again.
    QTest::newRow("SPC7110 of an odd size")
        << quint64(3 * kMiB + 1) << true << int(ChecksumRule::Plain);
}

void InternalChecksumTest::ruleOfEachImage() {
    QFETCH(quint64, size);
    QFETCH(bool, spc7110);
    QFETCH(int, rule);
    QCOMPARE(int(ChecksumRuleOf(size, spc7110)), rule);
}

void InternalChecksumTest::interleavedIsSummedInOrder_data() {
    QTest::addColumn<quint64>("size");
    QTest::addColumn<int>("chunk");
    QTest::newRow("64 KiB") << quint64(0x10000) << 4096;
    QTest::newRow("2 MiB") << quint64(2 * kMiB) << 100000;
    // No power of two: the mirrored rest is another part of the image once in order.
    QTest::newRow("3 MiB") << quint64(3 * kMiB) << 65536;
    QTest::newRow("1.5 MiB") << quint64(kMiB * 3 / 2) << 7777;
}

void InternalChecksumTest::interleavedIsSummedInOrder() {
    QFETCH(quint64, size);
    QFETCH(int, chunk);
    const std::vector<std::uint8_t> image = Noise(size, 77);
    const std::vector<std::uint8_t> stored = test::Interleaved(image);
    // Checks the helpers first, so that a wrong sum below cannot come from a bad interleaving.
    QCOMPARE(test::Deinterleaved(stored), image);
    // The bytes arrive in stored order but must be weighed by their place in the image put back in
    // order.
    ChecksumAccumulator accumulator(size, ChecksumRule::Mirrored, ImageOrder::Interleaved);
    for (std::size_t at = 0; at < stored.size(); at += static_cast<std::size_t>(chunk))
        accumulator.add(std::span(stored).subspan(
            at, std::min<std::size_t>(static_cast<std::size_t>(chunk), stored.size() - at)));
    QCOMPARE(accumulator.sum(), test::ExpandedSum(image));
    // Shows that the order matters at this size. At a power of two each byte counts once, and the
    // stored order would give the same sum.
    if (size == 3 * kMiB)
        QVERIFY(test::ExpandedSum(stored) != test::ExpandedSum(image));
}

QTEST_GUILESS_MAIN(InternalChecksumTest)
#include "InternalChecksumTest.moc"
