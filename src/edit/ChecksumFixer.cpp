#include "edit/ChecksumFixer.h"

#include "edit/JournaledWrite.h"
#include "header/CartHeader.h"
#include "header/ChecksumPair.h"
#include "header/ChecksumScheme.h"
#include "header/ScoredHeader.h"
#include "header/WritableRomFile.h"
#include "header/WritePlaceCheck.h"
#include "verify/InternalChecksum.h"

#include <array>
#include <numeric>
#include <vector>

namespace cartolux {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr std::size_t kPairLength = 4; // complement, then checksum, little-endian
using PairBytes = std::array<std::uint8_t, kPairLength>;

// Every right pair's four bytes add up to this: a word and its inverse hold 0xFF twice.
constexpr std::uint64_t kRightPairByteSum = 0x1FE;

// The sum of the image with the pair at `pairOffset` (an image offset) counted as any right
// pair, so that writing the result there makes it right.
std::uint16_t SumWithRightPair(WritableRomFile& rom, std::uint64_t copierOffset,
                               std::uint64_t pairOffset, const PairBytes& pair, ChecksumRule rule) {
    const std::uint64_t imageSize = rom.length() - copierOffset;
    ChecksumAccumulator accumulator(imageSize, rule);
    std::vector<std::uint8_t> chunk(kChunkSize);
    for (std::uint64_t done = 0; done < imageSize && rom.error() == 0;) {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), imageSize - done));
        rom.read(copierOffset + done, {chunk.data(), take});
        accumulator.add({chunk.data(), take});
        done += take;
    }
    const std::uint64_t stored = std::accumulate(pair.begin(), pair.end(), std::uint64_t{0});
    const std::uint64_t weight = accumulator.weightAt(pairOffset);
    return static_cast<std::uint16_t>(accumulator.sum() + weight * (kRightPairByteSum - stored));
}

PairBytes PairOf(std::uint16_t checksum) {
    const std::uint16_t complement = checksum ^ 0xFFFF;
    return {static_cast<std::uint8_t>(complement & 0xFF),
            static_cast<std::uint8_t>(complement >> 8), static_cast<std::uint8_t>(checksum & 0xFF),
            static_cast<std::uint8_t>(checksum >> 8)};
}

} // namespace

ChangeOutcome FixChecksum(const std::string& path, const std::optional<FileIdentity>& seen,
                          const ChangeConfirmation& confirm, const PositionalWrite& write) {
    if (ChangeOutcome readOnly = ReadOnlyRefusal(path))
        return readOnly;
    WritableRomFile rom(path, seen, write);
    if (ChangeOutcome problem = OpenProblem(path, rom))
        return problem;

    // The pair goes where the bytes say the header is, whatever the list's rules say; where
    // they leave it open, a checksum written anywhere would only be two more wrong words.
    const ScoredReading scored = ReadScoredHeader(rom, rom.length());
    const std::optional<ChecksumScheme> scheme = ChecksumSchemeOf(rom, rom.length(), scored);
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (!scored.decided || !scheme)
        return Refusal(path, "where its header lies is undecided: " + scored.undecidedReason());
    if (scored.interleaved)
        return Refusal(path, InterleavedRefusal());

    const std::uint64_t pairAt = scored.headerOffset() + kComplementOffset;
    PairBytes old{};
    rom.read(pairAt, old);
    const auto copierOffset = static_cast<std::uint64_t>(scored.copierOffset);
    const PairBytes right =
        PairOf(SumWithRightPair(rom, copierOffset, pairAt - copierOffset, old, scheme->rule));
    if (rom.error() != 0)
        return WriteFailure(path, rom.error());
    if (right == old)
        return std::nullopt;
    return WriteJournaled(path, rom, pairAt, old, right, confirm);
}

} // namespace cartolux
