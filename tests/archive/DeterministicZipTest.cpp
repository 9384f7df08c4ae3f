// The zips of a set: members sorted by name and read back as they were given, the same bytes
// for the same members every time, and nothing in them that would differ between runs or
// machines (dates, extra fields).
#include "archive/DeterministicZip.h"

#include "archive/ArchiveEntryStream.h"
#include "archive/ArchiveListing.h"
#include "support/Files.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <cerrno>

using namespace cartolux;

namespace {

// A linear congruential generator: equal size and seed give equal bytes on every run and machine,
// as the 32-bit product wraps the same way everywhere. The top byte is taken because the low bits
// of such a generator repeat after short periods. Seed 1 becomes 1103527590, so the first byte is
// 0x41.
std::vector<std::uint8_t> Noise(std::size_t size, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Joins two bytes, low one first, as zip fields are stored: 21 00 gives 0x21. Without the casts to
// unsigned char, a byte from 0x80 up could be sign-extended and overwrite the other half. at + 1
// must lie inside the string.
std::uint16_t Little16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

class DeterministicZipTest final : public QObject {
    Q_OBJECT

private slots:
    void membersReadBackInNameOrder();
    void sameMembersSameBytes();
    void nothingThatDiffersBetweenRuns();
    void aNameTwiceIsRefused();
};

void DeterministicZipTest::membersReadBackInNameOrder() {
    const std::vector<std::uint8_t> b = Noise(70000, 1);
    const std::vector<std::uint8_t> a = Noise(1000, 2);
    // One long run of a single value, which deflate shrinks greatly, beside noise that it can
    // hardly shrink.
    const std::vector<std::uint8_t> c(300000, 0x55);
    int error = 0;
    // Given out of name order. The accented name is UTF-8 and starts with byte 0xC3, so it belongs
    // after the ASCII names when bytes compare as unsigned.
    const std::optional<std::string> zip = DeterministicZip(
        {{"b (Disc 2).sfc", b}, {"a (Disc 1).sfc", a}, {"\xc3\xa9t\xc3\xa9.sfc", c}}, error);
    QVERIFY(zip);
    test::TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("game.zip"));
    test::WriteFile(path, QByteArray::fromStdString(*zip));
    const std::optional<std::vector<ArchiveEntry>> entries =
        ListRomEntries(test::NativePath(path), error, FileChoice::EveryFile);
    QVERIFY(entries);
    // A failed check returns from the test, so the loop below never indexes past the entries.
    QCOMPARE(entries->size(), std::size_t{3});
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> expected = {
        {"a (Disc 1).sfc", a}, {"b (Disc 2).sfc", b}, {"\xc3\xa9t\xc3\xa9.sfc", c}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE((*entries)[i].name, expected[i].first);
        std::vector<std::uint8_t> read;
        // An entry may come in several chunks, so they are joined before the comparison.
        QCOMPARE(StreamArchiveEntry(test::NativePath(path), (*entries)[i],
                                    [&read](std::span<const std::uint8_t> chunk) {
                                        read.insert(read.end(), chunk.begin(), chunk.end());
                                        return true;
                                    }),
                 0);
        QVERIFY(read == expected[i].second);
    }
}

void DeterministicZipTest::sameMembersSameBytes() {
    const std::vector<std::uint8_t> one = Noise(50000, 3);
    const std::vector<std::uint8_t> two = Noise(20000, 4);
    int error = 0;
    const std::optional<std::string> first = DeterministicZip({{"x", one}, {"y", two}}, error);
    // The same pairs in reverse; their contents differ, so members left in the order given would
    // change the bytes.
    const std::optional<std::string> again = DeterministicZip({{"y", two}, {"x", one}}, error);
    QVERIFY(first && again);
    QVERIFY(*first == *again);
}

// Each local header: a fixed date and time, no extra field; and no comment at the end.
void DeterministicZipTest::nothingThatDiffersBetweenRuns() {
    const std::vector<std::uint8_t> bytes = Noise(4000, 5);
    int error = 0;
    const std::optional<std::string> zip = DeterministicZip({{"rom.sfc", bytes}}, error);
    QVERIFY(zip);
    QCOMPARE(zip->substr(0, 4), std::string("PK\x03\x04"));
    QCOMPARE(Little16(*zip, 10), std::uint16_t{0});    // time 00:00:00
    // The date packs years since 1980 from bit 9, the month from bit 5 and the day below: 1 << 5 |
    // 1 is 0x21.
    QCOMPARE(Little16(*zip, 12), std::uint16_t{0x21}); // 1980-01-01
    QCOMPARE(Little16(*zip, 26), std::uint16_t{7});    // the name's length
    QCOMPARE(Little16(*zip, 28), std::uint16_t{0});    // no extra field
    QCOMPARE(Little16(*zip, 8), std::uint16_t{8});     // deflated
    // The end record is 22 bytes long only when its comment is empty; its last two bytes hold the
    // comment's length.
    QCOMPARE(zip->substr(zip->size() - 22, 4), std::string("PK\x05\x06"));
    QCOMPARE(Little16(*zip, zip->size() - 2), std::uint16_t{0}); // no comment
}

void DeterministicZipTest::aNameTwiceIsRefused() {
    const std::vector<std::uint8_t> bytes = Noise(10, 6);
    int error = 0;
    // Refused even though the contents are equal too: the name alone decides.
    QVERIFY(!DeterministicZip({{"same", bytes}, {"same", bytes}}, error));
    QCOMPARE(error, EINVAL);
}

QTEST_GUILESS_MAIN(DeterministicZipTest)
#include "DeterministicZipTest.moc"
