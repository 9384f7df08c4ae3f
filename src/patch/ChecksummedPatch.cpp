/*
 * Reads and writes what checksummed patches share: the magic and two sizes in front, and three
 * CRC32s at the end. Reading checks the length, then the patch's own CRC32, then the sizes, so
 * AfterSizes can later walk the same front again without checks. Writing starts with
 * ChecksummedStart, goes on with the format's own body, and must end with the footer, whose last
 * CRC32 covers all before it.
 */
#include "patch/ChecksummedPatch.h"

#include "patch/VariableNumber.h"

namespace cartolux {

std::optional<PatchFacts> ReadChecksummedStart(const PatchFormat& format, ByteView patch,
                                               std::string& problem, std::size_t cap) {
    // The 2 allows one byte for each size, so a four-byte magic needs 4 + 2 + 12 = 18 bytes. It
    // also keeps the footer subtractions below from wrapping.
    if (patch.size() < format.magic.size() + 2 + kChecksumFooterSize) {
        problem = "truncated: too short for a " + std::string(format.name) + " patch";
        return std::nullopt;
    }
    const std::size_t footer = patch.size() - kChecksumFooterSize;
    if (PatchCrc32(patch.first(patch.size() - 4)) != ReadLittle32(patch, patch.size() - 4)) {
        problem = "damaged: its own CRC32 does not match";
        return std::nullopt;
    }
    PatchFacts facts{
        &format, true, 0, 0, ReadLittle32(patch, footer), ReadLittle32(patch, footer + 4)};
    std::size_t at = format.magic.size();
    const std::optional<std::uint64_t> sourceSize = ReadVariableNumber(patch, at, footer);
    const std::optional<std::uint64_t> targetSize = ReadVariableNumber(patch, at, footer);
    if (!sourceSize || !targetSize) {
        problem = "truncated: its sizes run past its end";
        return std::nullopt;
    }
    if (*targetSize > cap || *sourceSize > cap) {
        problem = "its " + std::string(*targetSize > cap ? "target" : "source") + " size of " +
                  std::to_string(std::max(*sourceSize, *targetSize)) + " bytes is past " +
                  CapText(cap);
        return std::nullopt;
    }
    facts.sourceSize = *sourceSize;
    facts.targetSize = *targetSize;
    return facts;
}

std::size_t AfterSizes(ByteView patch, std::string_view magic) {
    const std::size_t footer = patch.size() - kChecksumFooterSize;
    std::size_t at = magic.size();
    (void)ReadVariableNumber(patch, at, footer);
    (void)ReadVariableNumber(patch, at, footer);
    return at;
}

PatchBytes ChecksummedStart(std::string_view magic, std::size_t sourceSize,
                            std::size_t targetSize) {
    PatchBytes patch(magic.begin(), magic.end());
    AppendVariableNumber(patch, sourceSize);
    AppendVariableNumber(patch, targetSize);
    return patch;
}

void AppendChecksumFooter(PatchBytes& patch, ByteView source, ByteView target, ReadingPace& pace) {
    AppendLittle32(patch, PatchCrc32(source, pace));
    AppendLittle32(patch, PatchCrc32(target, pace));
    // Summed last, over a patch that already holds the two CRC32s just appended.
    AppendLittle32(patch, PatchCrc32(patch));
}

} // namespace cartolux
