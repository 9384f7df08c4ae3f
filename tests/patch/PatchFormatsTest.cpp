// The three patch formats on bytes: made and applied back, the corners of each format, and
// patches that must be refused however they are damaged.
#include "patch/PatchFormats.h"

#include "patch/BpsCreator.h"
#include "patch/IpsPatch.h"
#include "patch/Patch.h"
#include "patch/UpsPatch.h"
#include "patch/VariableNumber.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QTest>
#include <random>

using namespace cartolux;

Q_DECLARE_METATYPE(const cartolux::PatchFormat*)
Q_DECLARE_METATYPE(cartolux::PatchBytes)

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

PatchBytes Make(const PatchFormat* format, ByteView source, ByteView target) {
    std::string problem;
    ReadingPace pace;
    return format->make(source, target, problem, pace).value_or(PatchBytes{});
}

const PatchFormat* Ips() {
    return PatchFormatByExtension("ips");
}

// The standard fixes the sequence of mt19937_64, so a seed gives the same bytes on every platform.
// Tests use different seeds where they need data with nothing in common.
PatchBytes Noise(std::size_t size, std::uint64_t seed) {
    std::mt19937_64 noise(seed);
    PatchBytes bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(noise());
    return bytes;
}

// The XOR value lies between 1 and 255, so a hit always alters its byte. Positions may repeat,
// which makes count an upper limit on the bytes that differ. The input must not be empty, since
// its size is the divisor.
PatchBytes Changed(PatchBytes bytes, int count, std::uint64_t seed) {
    std::mt19937_64 noise(seed);
    for (int i = 0; i < count; ++i)
        bytes[noise() % bytes.size()] ^= static_cast<std::uint8_t>(1 + noise() % 255);
    return bytes;
}

PatchBytes Text(std::string_view text) {
    return PatchBytes(text.begin(), text.end());
}

PatchBytes operator+(PatchBytes a, const PatchBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

PatchBytes Number(std::uint64_t value) {
    PatchBytes bytes;
    AppendVariableNumber(bytes, value);
    return bytes;
}

PatchBytes Little32(std::uint32_t value) {
    PatchBytes bytes;
    AppendLittle32(bytes, value);
    return bytes;
}

// A BPS or UPS patch of the given body, its three CRC32s in place (or the target's given).
PatchBytes Checksummed(std::string_view magic, std::uint64_t sourceSize, std::uint64_t targetSize,
                       const PatchBytes& body, ByteView source, std::uint32_t targetCrc) {
    // The order matters: the source's CRC32 comes first, then the target's, and the last one
    // covers all that stands before it, those two included. Because targetCrc is passed in, a row
    // can carry a wrong target checksum under a correct patch checksum.
    PatchBytes patch = Text(magic) + Number(sourceSize) + Number(targetSize) + body +
                       Little32(PatchCrc32(source)) + Little32(targetCrc);
    return patch + Little32(PatchCrc32(patch));
}

// The low two bits hold the kind: 0 reads the source, 1 reads bytes from the patch, 2 copies from
// the source, 3 copies from the target. Length is stored less one, so kind 1 with length 6 gives 5
// * 4 + 1 = 21. A length of 0 would wrap around.
PatchBytes BpsAction(int kind, std::uint64_t length) {
    return Number((length - 1) << 2 | static_cast<std::uint64_t>(kind));
}

// A copy's offset from where the last one of its kind ended.
PatchBytes Offset(std::int64_t distance) {
    // The sign sits in the lowest bit and the distance above it: 10 is stored as 20, and -1 as 3.
    return Number(static_cast<std::uint64_t>(distance < 0 ? -distance : distance) << 1 |
                  (distance < 0 ? 1 : 0));
}

// The target gives just its size and checksum here; nothing checks that the actions produce it.
// Number(0) is the metadata length, so the actions follow at once.
PatchBytes Bps(ByteView source, const PatchBytes& target, const PatchBytes& actions) {
    return Checksummed("BPS1", source.size(), target.size(), Number(0) + actions, source,
                       PatchCrc32(target));
}

std::optional<PatchBytes> Apply(const PatchBytes& patch, ByteView source, std::string& problem,
                                std::size_t cap = kPatchTargetCap) {
    return ApplyPatch(patch, source, problem, cap);
}

} // namespace

class PatchFormatsTest final : public QObject {
    Q_OBJECT

private slots:
    void variableNumbers();
    void roundTrips_data();
    void roundTrips();
    void realRomRoundTrips_data();
    void realRomRoundTrips();
    void rebuildsOnlyItsTarget_data();
    void rebuildsOnlyItsTarget();
    void agreementsLongerThanAStretch_data();
    void agreementsLongerThanAStretch();
    void ipsRunsAndTheirRecords();
    void ipsCutToItsClosingSize();
    void ipsNeverStartsARecordAtEof();
    void ipsRefusesFilesPastItsReach();
    void bpsTargetCopyLongerThanItsOffset();
    void bpsOfScatteredChangesIsSmall();
    void bpsCopiesMovedData();
    void bpsCopiesPiecesOfALargeFile();
    void upsMadeByHand();
    void hostilePatches_data();
    void hostilePatches();
    void everyTruncationIsRefused_data();
    void everyTruncationIsRefused();
};

void PatchFormatsTest::variableNumbers() {
    // Each further byte counts from where the shorter numbers end.
    QCOMPARE(Number(0), (PatchBytes{0x80}));
    // Seven bits go in a byte, lowest first, and the high bit marks the last byte. One byte covers
    // 0 to 127. Two bytes cover the next 16384 values, 128 to 16511, so 16512 is the first to need
    // three.
    QCOMPARE(Number(127), (PatchBytes{0xFF}));
    QCOMPARE(Number(128), (PatchBytes{0x00, 0x80}));
    QCOMPARE(Number(16511), (PatchBytes{0x7F, 0xFF}));
    QCOMPARE(Number(16512), (PatchBytes{0x00, 0x00, 0x80}));
    for (const std::uint64_t value : {0ull, 1ull, 300ull, 0x12345678ull, 1ull << 55}) {
        const PatchBytes bytes = Number(value);
        std::size_t at = 0;
        QCOMPARE(ReadVariableNumber(bytes, at, bytes.size()), std::optional(value));
        // The reader must leave the position just past the number, because the next field is read
        // from there.
        QCOMPARE(at, bytes.size());
    }
    // No byte here has the high bit set, so the number has no end, and the reader must give up
    // instead of returning a partial value.
    const PatchBytes endless(9, 0x00);
    std::size_t at = 0;
    QCOMPARE(ReadVariableNumber(endless, at, endless.size()), std::nullopt);
}

void PatchFormatsTest::roundTrips_data() {
    QTest::addColumn<const PatchFormat*>("format");
    QTest::addColumn<PatchBytes>("source");
    QTest::addColumn<PatchBytes>("target");
    const PatchBytes rom = Noise(256 * 1024, 1);
    PatchBytes padded(rom.begin(), rom.begin() + 0x20000);
    padded.resize(rom.size(), 0xFF);
    PatchBytes shifted = rom;
    shifted.insert(shifted.begin() + 5000, 777, 0x42);
    const PatchBytes shorter(rom.begin(), rom.begin() + 100000);
    PatchBytes shorterChangedAtItsEnd = shorter;
    for (std::size_t at = shorter.size() - 20; at < shorter.size(); at += 3)
        shorterChangedAtItsEnd[at] ^= 0x5A;
    const PatchBytes longer = rom + Noise(5000, 2) + PatchBytes(70000, 0);
    struct Pair {
        const char* name;
        PatchBytes source;
        PatchBytes target;
    };
    const Pair pairs[] = {
        {"identical", rom, rom},
        {"scattered changes", rom, Changed(rom, 300, 3)},
        {"padding filled", rom, padded},
        {"bytes inserted", rom, shifted},
        {"target shorter", rom, shorter},
        {"target shorter, changed at its end", rom, shorterChangedAtItsEnd},
        {"target longer, zeros at its end", rom, longer},
        {"from nothing", {}, Noise(1000, 4)},
        {"to nothing", rom, {}},
        {"unrelated", rom, Noise(rom.size(), 5)},
    };
    for (const PatchFormat& format : PatchFormats()) {
        for (const Pair& pair : pairs)
            QTest::addRow("%s %s", format.name.data(), pair.name)
                << &format << pair.source << pair.target;
    }
}

void PatchFormatsTest::roundTrips() {
    QFETCH(const PatchFormat*, format);
    QFETCH(PatchBytes, source);
    QFETCH(PatchBytes, target);
    const PatchBytes patch = Make(format, source, target);
    QCOMPARE(DetectPatchFormat(patch), format);
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    QVERIFY(*applied == target);
}

void PatchFormatsTest::realRomRoundTrips_data() {
    QTest::addColumn<const PatchFormat*>("format");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("modified");
    const std::pair<const char*, const char*> pairs[] = {
        {"GreenSpace.sfc", "GreenSpace_745aab2.sfc"},
        {"MonsterFarmJump.sfc", "MonsterFarmJump_91c38a9.sfc"},
        {"MonsterFarmJump_91c38a9.sfc", "MonsterFarmJump_f759907.sfc"},
        {"bsnesdemo_v1.smc", "bsnesdemo_v1.sfc"},
        {"HelloWorld.sfc", "Axel-F.sfc"},
    };
    for (const PatchFormat& format : PatchFormats()) {
        for (const auto& [original, modified] : pairs)
            QTest::addRow("%s %s to %s", format.name.data(), original, modified)
                << &format << original << modified;
    }
}

void PatchFormatsTest::realRomRoundTrips() {
    QFETCH(const PatchFormat*, format);
    QFETCH(QString, original);
    QFETCH(QString, modified);
    CARTOLUX_REQUIRE_REAL_ROMS(folder);
    const QByteArray from = test::ReadAll(QDir(folder).filePath(original));
    const QByteArray to = test::ReadAll(QDir(folder).filePath(modified));
    QVERIFY(!from.isEmpty() && !to.isEmpty());
    const ByteView source(reinterpret_cast<const std::uint8_t*>(from.data()), from.size());
    const ByteView target(reinterpret_cast<const std::uint8_t*>(to.data()), to.size());
    const PatchBytes patch = Make(format, source, target);
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    QVERIFY(std::equal(applied->begin(), applied->end(), target.begin(), target.end()));
}

void PatchFormatsTest::rebuildsOnlyItsTarget_data() {
    QTest::addColumn<const PatchFormat*>("format");
    QTest::addColumn<PatchBytes>("source");
    QTest::addColumn<PatchBytes>("target");
    QTest::addColumn<PatchBytes>("against");
    QTest::addColumn<bool>("rebuilds");
    const PatchBytes rom = Noise(64 * 1024, 17);
    PatchBytes shifted = rom;
    shifted.insert(shifted.begin() + 5000, 777, 0x42);
    struct Pair {
        const char* name;
        PatchBytes source;
        PatchBytes target;
    };
    const Pair pairs[] = {
        {"scattered changes", rom, Changed(rom, 50, 18)},
        {"bytes inserted", rom, shifted},
        {"repeats of its own", {}, Text("xyz") + PatchBytes(5000, 0x33) + Noise(20, 19)},
        {"target shorter", rom, PatchBytes(rom.begin(), rom.begin() + 10000)},
        {"target longer", rom, rom + Noise(3000, 20)},
        {"to nothing", rom, {}},
    };
    const auto changedAt = [](PatchBytes bytes, std::size_t at) {
        bytes[at] ^= 0x01;
        return bytes;
    };
    for (const PatchFormat& format : PatchFormats()) {
        for (const Pair& pair : pairs) {
            const PatchBytes& target = pair.target;
            const auto row = [&](const char* against, const PatchBytes& bytes, bool rebuilds) {
                QTest::addRow("%s %s, %s", format.name.data(), pair.name, against)
                    << &format << pair.source << target << bytes << rebuilds;
            };
            row("itself", target, true);
            row("one byte more", target + PatchBytes{0}, false);
            if (target.empty())
                continue;
            row("its first byte changed", changedAt(target, 0), false);
            row("a byte in its middle changed", changedAt(target, target.size() / 2), false);
            row("its last byte changed", changedAt(target, target.size() - 1), false);
            row("one byte short", PatchBytes(target.begin(), target.end() - 1), false);
        }
    }
}

// The check of a patch made, compared as it runs, says yes to its target alone.
void PatchFormatsTest::rebuildsOnlyItsTarget() {
    QFETCH(const PatchFormat*, format);
    QFETCH(PatchBytes, source);
    QFETCH(PatchBytes, target);
    QFETCH(PatchBytes, against);
    QFETCH(bool, rebuilds);
    const PatchBytes patch = Make(format, source, target);
    std::string problem;
    QCOMPARE(PatchRebuilds(patch, source, against, problem), rebuilds);
    QCOMPARE(problem.empty(), rebuilds);
    // IPS, which carries no checksums, takes any source.
    if (!source.empty() && format != Ips())
        QVERIFY(!PatchRebuilds(patch, Changed(source, 1, 21), target, problem));
}

void PatchFormatsTest::agreementsLongerThanAStretch_data() {
    QTest::addColumn<PatchBytes>("source");
    QTest::addColumn<PatchBytes>("target");
    QTest::addColumn<std::size_t>("largestPatch");
    const std::size_t size = 2 * ReadingPace::kStretch + 12345;
    const PatchBytes rom = Noise(size, 22);
    PatchBytes rotated = rom;
    std::rotate(rotated.begin(), rotated.begin() + 3 * kMiB, rotated.end());
    PatchBytes padded = rom;
    std::fill(padded.begin() + 1000, padded.end(), 0xFF);
    PatchBytes changed = rom;
    changed[2 * ReadingPace::kStretch + 100] ^= 0x5A;
    // Each agreement one action: split at every stretch, a patch is a few bytes larger.
    QTest::newRow("identical") << rom << rom << std::size_t{29};
    QTest::newRow("one byte changed past two stretches") << rom << changed << std::size_t{35};
    QTest::newRow("moved by 3 MiB") << rom << rotated << std::size_t{41};
    QTest::newRow("a run of one byte") << rom << padded << std::size_t{35};
}

// Read at the pace's stretches, a long agreement is still one action, and the check that
// compares piece by piece still takes it whole.
void PatchFormatsTest::agreementsLongerThanAStretch() {
    QFETCH(PatchBytes, source);
    QFETCH(PatchBytes, target);
    QFETCH(std::size_t, largestPatch);
    int letGo = 0;
    const ReadingPace pace([&letGo] { ++letGo; });
    const PatchBytes patch = MakeBps(source, target, pace);
    QVERIFY2(patch.size() <= largestPatch, std::to_string(patch.size()).c_str());
    QCOMPARE(patch, MakeBps(source, target));
    QVERIFY(letGo > 0);
    std::string problem;
    QVERIFY2(PatchRebuilds(patch, source, target, problem, pace), problem.c_str());
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    QVERIFY(*applied == target);
}

void PatchFormatsTest::ipsRunsAndTheirRecords() {
    const PatchBytes source(64, 0x11);
    // A run record: offset 8, size 0, count 20, byte 0xAB; then three literal bytes at 40.
    const PatchBytes patch = Text("PATCH") + PatchBytes{0, 0, 8, 0, 0, 0, 20, 0xAB} +
                             PatchBytes{0, 0, 40, 0, 3, 1, 2, 3} + Text("EOF");
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    PatchBytes expected = source;
    std::fill_n(expected.begin() + 8, 20, 0xAB);
    std::copy_n(PatchBytes{1, 2, 3}.begin(), 3, expected.begin() + 40);
    QVERIFY(*applied == expected);

    // A long run becomes one run record, not its bytes.
    PatchBytes target(100000, 0x11);
    std::fill_n(target.begin() + 1000, 60000, 0x00);
    const PatchBytes made = Make(Ips(), target, PatchBytes(100000, 0x11));
    QVERIFY2(made.size() < 32, std::to_string(made.size()).c_str());
}

void PatchFormatsTest::ipsCutToItsClosingSize() {
    const PatchBytes source = Noise(1000, 6);
    const PatchBytes patch = Text("PATCH") + PatchBytes{0, 0, 0, 0, 1, 0x55} + Text("EOF") +
                             PatchBytes{0x00, 0x01, 0x00}; // cut to 256 bytes
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    PatchBytes expected(source.begin(), source.begin() + 256);
    expected[0] = 0x55;
    QVERIFY(*applied == expected);
    // And the maker writes the closing size for a shorter target.
    const PatchBytes made = Make(Ips(), source, expected);
    QVERIFY(made.size() >= 3 && PatchBytes(made.end() - 3, made.end()) == (PatchBytes{0, 1, 0}));
}

void PatchFormatsTest::ipsNeverStartsARecordAtEof() {
    constexpr std::size_t kEofOffset = 0x454F46;
    const PatchBytes source = Noise(5 * kMiB, 7);
    for (const std::uint8_t fill : {std::uint8_t{0x5A}, std::uint8_t{0x00}}) {
        PatchBytes target = source;
        // A literal change that starts exactly there, and a run that does.
        target[kEofOffset] ^= 0xFF;
        std::fill_n(target.begin() + kEofOffset + 1, fill ? 1 : 40, fill);
        const PatchBytes patch = Make(Ips(), source, target);
        for (std::size_t at = 5; at + 5 <= patch.size();) {
            if (PatchBytes(patch.begin() + at, patch.begin() + at + 3) == Text("EOF"))
                break;
            const std::size_t offset =
                std::size_t{patch[at]} << 16 | patch[at + 1] << 8 | patch[at + 2];
            QVERIFY(offset != kEofOffset);
            const std::size_t size = std::size_t{patch[at + 3]} << 8 | patch[at + 4];
            at += size == 0 ? 8 : 5 + size;
        }
        std::string problem;
        const std::optional<PatchBytes> applied = Apply(patch, source, problem);
        QVERIFY2(applied, problem.c_str());
        QVERIFY(*applied == target);
    }
}

void PatchFormatsTest::ipsRefusesFilesPastItsReach() {
    std::string problem;
    // Three offset bytes reach 0xFFFFFF, so 16 MiB is the largest target whose last byte can be
    // addressed. One byte more must be refused, while exactly 16 MiB must pass.
    QCOMPARE(MakeIps({}, PatchBytes(16 * kMiB + 1), problem), std::nullopt);
    QVERIFY(problem.find("16 MiB") != std::string::npos);
    QVERIFY(MakeIps({}, PatchBytes(16 * kMiB), problem));
}

void PatchFormatsTest::bpsTargetCopyLongerThanItsOffset() {
    // "AB" read from the patch, then eight bytes copied from the target's start: each byte
    // copied is one the copy has just written.
    const PatchBytes target = Text("ABABABABAB");
    // Byte 2 is read from 0, byte 3 from 1, and byte 4 from 2, which was written two steps
    // earlier. The copy must therefore go forward one byte at a time; a block copy would read
    // bytes 2 to 7 before they exist.
    const PatchBytes patch =
        Bps({}, target, BpsAction(1, 2) + Text("AB") + BpsAction(3, 8) + Offset(0));
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, {}, problem);
    QVERIFY2(applied, problem.c_str());
    QCOMPARE(*applied, target);
    // The maker finds such repeats in the target itself.
    const PatchBytes repeated = Text("xyz") + PatchBytes(50000, 0x33) + Noise(20, 8);
    QVERIFY(MakeBps({}, repeated).size() < 100);
}

void PatchFormatsTest::bpsOfScatteredChangesIsSmall() {
    const PatchBytes rom = Noise(4 * kMiB, 9);
    const PatchBytes patch = MakeBps(rom, Changed(rom, 100, 10));
    // A lone change costs about five bytes: two to read the new byte from the patch and three for
    // the source read up to the next change, some 42000 bytes on. A hundred of them come to about
    // 500, well under the limit.
    QVERIFY2(patch.size() < 2048, std::to_string(patch.size()).c_str());
}

void PatchFormatsTest::bpsCopiesMovedData() {
    const PatchBytes rom = Noise(1 * kMiB, 11);
    PatchBytes moved = rom;
    // The target is now the source's two blocks in swapped order, so two source copies can
    // describe it. Reading the source at equal offsets would find almost nothing to reuse in this
    // noise.
    std::rotate(moved.begin(), moved.begin() + 300000, moved.end());
    QVERIFY(MakeBps(rom, moved).size() < 100);
}

// A large file's index holds only every few places: a copy found at one is stretched back to
// where it begins, so pieces from anywhere cost a copy each and no bytes of their own.
void PatchFormatsTest::bpsCopiesPiecesOfALargeFile() {
    const PatchBytes rom = Noise(24 * kMiB, 15);
    std::mt19937_64 noise(16);
    constexpr int kPieces = 2000;
    constexpr std::size_t kPiece = 4096;
    PatchBytes pieces;
    for (int i = 0; i < kPieces; ++i) {
        const auto from =
            rom.begin() + static_cast<std::ptrdiff_t>(noise() % (rom.size() - kPiece));
        pieces.insert(pieces.end(), from, from + kPiece);
    }
    const PatchBytes patch = MakeBps(rom, pieces);
    // An action and an offset of up to four bytes each a piece.
    QVERIFY2(patch.size() < kPieces * 8, std::to_string(patch.size()).c_str());
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, rom, problem);
    QVERIFY2(applied, problem.c_str());
    QVERIFY(*applied == pieces);
}

void PatchFormatsTest::upsMadeByHand() {
    const PatchBytes source = Text("ABCDEFGH");
    const PatchBytes target = Text("ABXDEFGHIJ");
    // Skip 2, XOR 'C'^'X', end; skip 4 to the end of the source, 'I' and 'J', end.
    const PatchBytes body =
        Number(2) + PatchBytes{'C' ^ 'X', 0} + Number(4) + PatchBytes{'I', 'J', 0};
    const PatchBytes patch = Checksummed("UPS1", 8, 10, body, source, PatchCrc32(target));
    std::string problem;
    const std::optional<PatchBytes> applied = Apply(patch, source, problem);
    QVERIFY2(applied, problem.c_str());
    QCOMPARE(*applied, target);
    // The maker must match the hand-made patch byte for byte, which ties down its encoding as well
    // as its result.
    QCOMPARE(MakeUps(source, target), patch);
}

void PatchFormatsTest::hostilePatches_data() {
    QTest::addColumn<PatchBytes>("patch");
    QTest::addColumn<PatchBytes>("source");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<std::size_t>("cap");
    const PatchBytes source = Text("0123456789");
    const PatchBytes target = Text("0123456789ABCDEF");
    const auto ups = [&](std::uint64_t targetSize, const PatchBytes& body) {
        return Checksummed("UPS1", source.size(), targetSize, body, source, PatchCrc32(target));
    };
    const auto bps = [&](std::uint64_t targetSize, const PatchBytes& actions) {
        return Checksummed("BPS1", source.size(), targetSize, Number(0) + actions, source,
                           PatchCrc32(target));
    };
    QTest::newRow("no magic") << Text("PATHC\0\0\0EOF") << source << "not a BPS, UPS or IPS"
                              << kPatchTargetCap;
    QTest::newRow("empty") << PatchBytes{} << source << "not a BPS, UPS or IPS" << kPatchTargetCap;
    QTest::newRow("IPS without EOF")
        << Text("PATCH") + PatchBytes{0, 0, 1, 0, 1, 7} << source << "no EOF" << kPatchTargetCap;
    QTest::newRow("IPS record past its end")
        << Text("PATCH") + PatchBytes{0, 0, 1, 0, 9, 7} + Text("EOF") << source << "run past"
        << kPatchTargetCap;
    QTest::newRow("IPS run of nothing")
        << Text("PATCH") + PatchBytes{0, 0, 1, 0, 0, 0, 0, 7} + Text("EOF") << source
        << "run of no bytes" << kPatchTargetCap;
    QTest::newRow("IPS bytes after EOF") << Text("PATCH") + Text("EOF") + PatchBytes{1, 2} << source
                                         << "after EOF" << kPatchTargetCap;
    QTest::newRow("IPS cut past the end") << Text("PATCH") + Text("EOF") + PatchBytes{0, 1, 0}
                                          << source << "past the result" << kPatchTargetCap;
    QTest::newRow("BPS wrong patch CRC") << [&] {
        PatchBytes patch = Bps(source, target, BpsAction(0, 10) + BpsAction(1, 6) + Text("ABCDEF"));
        patch[6] ^= 1;
        return patch;
    }() << source << "own CRC32" << kPatchTargetCap;
    QTest::newRow("BPS huge target") << bps(std::uint64_t{1} << 40, BpsAction(0, 10)) << source
                                     << "past the 128 MiB" << kPatchTargetCap;
    QTest::newRow("BPS target past the cap by one")
        << bps(kPatchTargetCap + 1, BpsAction(0, 10)) << source << "past the 128 MiB"
        << kPatchTargetCap;
    QTest::newRow("BPS wrong source")
        << bps(16, BpsAction(0, 10) + BpsAction(1, 6) + Text("ABCDEF")) << Text("0123456780")
        << "not the patch's source" << kPatchTargetCap;
    QTest::newRow("BPS source read past the source")
        << bps(16, BpsAction(0, 16)) << source << "source read past" << kPatchTargetCap;
    QTest::newRow("BPS action past the target")
        << bps(16, BpsAction(0, 10) + BpsAction(1, 7) + Text("ABCDEFG")) << source
        << "past the target's end" << kPatchTargetCap;
    QTest::newRow("BPS source copy out of range")
        << bps(16, BpsAction(2, 10) + Offset(1) + BpsAction(1, 6) + Text("ABCDEF")) << source
        << "source copy past" << kPatchTargetCap;
    QTest::newRow("BPS source copy before the start")
        << bps(16, BpsAction(2, 10) + Offset(-1) + BpsAction(1, 6) + Text("ABCDEF")) << source
        << "before the start" << kPatchTargetCap;
    QTest::newRow("BPS target copy of bytes not written")
        << bps(16, BpsAction(0, 10) + BpsAction(3, 6) + Offset(10)) << source << "not yet written"
        << kPatchTargetCap;
    QTest::newRow("BPS target read into the checksums")
        << bps(16, BpsAction(0, 10) + BpsAction(1, 6) + Text("ABC")) << source << "checksums"
        << kPatchTargetCap;
    QTest::newRow("BPS actions end early")
        << bps(16, BpsAction(0, 10)) << source << "actions end" << kPatchTargetCap;
    QTest::newRow("BPS wrong target CRC")
        << bps(16, BpsAction(0, 10) + BpsAction(1, 6) + Text("ABCDEX")) << source << "target CRC32"
        << kPatchTargetCap;
    QTest::newRow("BPS metadata past its end")
        << Checksummed("BPS1", 10, 16, Number(1000), source, 0) << source << "metadata"
        << kPatchTargetCap;
    QTest::newRow("UPS huge target")
        << ups(std::uint64_t{1} << 50, {}) << source << "past the 128 MiB" << kPatchTargetCap;
    QTest::newRow("UPS run past both files")
        << ups(16, Number(10) + PatchBytes(7, 0x41) + PatchBytes{0}) << source
        << "past the end of both" << kPatchTargetCap;
    QTest::newRow("UPS skip past both files") << ups(16, Number(17) + PatchBytes{0x41, 0}) << source
                                              << "past the end of both" << kPatchTargetCap;
    QTest::newRow("UPS run without its end")
        << ups(16, Number(10) + PatchBytes{0x41}) << source << "no end" << kPatchTargetCap;
    // Made small here: no IPS record reaches past the real cap.
    QTest::newRow("IPS record past the cap")
        << Text("PATCH") + PatchBytes{0, 0, 10, 0, 10} + PatchBytes(10, 7) + Text("EOF") << source
        << "record past the" << std::size_t{16};
    // 1,025 runs of 64 KiB over the same bytes: 8 KiB of patch asking for 64 MiB of writes.
    PatchBytes rewrites = Text("PATCH");
    for (int i = 0; i < 1025; ++i)
        rewrites = rewrites + PatchBytes{0, 0, 0, 0, 0, 0xFF, 0xFF, 0x7E};
    QTest::newRow("IPS writes past what a patch may write in all")
        << rewrites + Text("EOF") << source << "write more than 64 MiB in all" << kPatchTargetCap;
    QTest::newRow("UPS wrong source")
        << ups(16, {}) << Text("x") << "not the patch's source" << kPatchTargetCap;
}

void PatchFormatsTest::hostilePatches() {
    QFETCH(PatchBytes, patch);
    QFETCH(PatchBytes, source);
    QFETCH(QString, reason);
    QFETCH(std::size_t, cap);
    std::string problem;
    QCOMPARE(Apply(patch, source, problem, cap), std::nullopt);
    QVERIFY2(QString::fromStdString(problem).contains(reason), problem.c_str());
    // Nor does the check take them: neither for the target they name nor for what they write.
    for (const PatchBytes& target : {Text("0123456789ABCDEF"), Text("0123456789ABCDEX")})
        QVERIFY(!PatchRebuilds(patch, source, target, problem));
}

void PatchFormatsTest::everyTruncationIsRefused_data() {
    QTest::addColumn<PatchBytes>("patch");
    QTest::addColumn<PatchBytes>("source");
    const PatchBytes rom = Noise(4096, 12);
    PatchBytes target = Changed(rom, 20, 13) + Noise(100, 14);
    std::fill_n(target.begin() + 100, 200, 0x00);
    for (const PatchFormat& format : PatchFormats())
        QTest::addRow("%s", format.name.data()) << Make(&format, rom, target) << rom;
}

// Cut anywhere, a patch is refused: none is read as if it ended there.
void PatchFormatsTest::everyTruncationIsRefused() {
    QFETCH(PatchBytes, patch);
    QFETCH(PatchBytes, source);
    std::string problem;
    // The whole patch must apply first, or the refusals below would prove nothing.
    QVERIFY(Apply(patch, source, problem));
    for (std::size_t length = 0; length < patch.size(); ++length) {
        const PatchBytes cut(patch.begin(), patch.begin() + static_cast<std::ptrdiff_t>(length));
        if (Apply(cut, source, problem))
            QFAIL(("read whole when cut to " + std::to_string(length) + " bytes").c_str());
    }
}

QTEST_GUILESS_MAIN(PatchFormatsTest)
#include "PatchFormatsTest.moc"
