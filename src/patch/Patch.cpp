/*
 * Finds a patch's format by its first bytes and hands the work to that format's own functions,
 * adding the checks on source and result that do not depend on the format. The facts are read
 * first: they name the format and carry the sizes and CRC32s the files are compared with. Applying
 * a patch and proving one each read the facts anew from the patch's bytes, so neither needs an
 * earlier call.
 */
#include "patch/Patch.h"

#include "patch/PatchFormats.h"

namespace cartolux {

std::optional<PatchFacts> ReadPatchFacts(ByteView patch, std::string& problem, std::size_t cap) {
    const PatchFormat* format = DetectPatchFormat(patch);
    if (!format) {
        problem = "not a " + PatchFormatList(&PatchFormat::name) + " patch (no " +
                  PatchFormatList(&PatchFormat::magic) + " at its start)";
        return std::nullopt;
    }
    return format->readFacts(*format, patch, problem, cap);
}

bool IsPatchSource(const PatchFacts& facts, ByteView source, ReadingPace pace) {
    // The size is compared first, so a source of another length is turned down without its CRC32
    // being worked out.
    return !facts.checksummed ||
           (source.size() == facts.sourceSize && PatchCrc32(source, pace) == facts.sourceCrc);
}

bool IsPatchTarget(const PatchFacts& facts, ByteView bytes) {
    // Without the first test an empty file would pass for an IPS patch's target, whose size and
    // CRC32 both stay 0 in the facts.
    return facts.checksummed && bytes.size() == facts.targetSize &&
           PatchCrc32(bytes) == facts.targetCrc;
}

std::optional<PatchBytes> ApplyPatch(ByteView patch, ByteView source, std::string& problem,
                                     std::size_t cap) {
    const std::optional<PatchFacts> facts = ReadPatchFacts(patch, problem, cap);
    if (!facts)
        return std::nullopt;
    if (!IsPatchSource(*facts, source)) {
        problem = "the ROM is not the patch's source (its CRC32 or size differs)";
        return std::nullopt;
    }
    std::optional<PatchBytes> target = facts->format->apply(patch, source, *facts, problem, cap);
    if (target && facts->checksummed && PatchCrc32(*target) != facts->targetCrc) {
        problem = "the result's CRC32 is not the patch's target CRC32";
        return std::nullopt;
    }
    return target;
}

bool PatchRebuilds(ByteView patch, ByteView source, ByteView target, std::string& problem,
                   ReadingPace pace) {
    const std::optional<PatchFacts> facts = ReadPatchFacts(patch, problem);
    if (!facts)
        return false;
    if (!IsPatchSource(*facts, source, pace)) {
        problem = "the ROM is not the patch's source (its CRC32 or size differs)";
        return false;
    }
    // The format's check must compare the result's CRC32 itself, as RebuildsWhole does; nothing
    // after this call does it.
    return facts->format->rebuilds(patch, source, target, *facts, problem, pace);
}

} // namespace cartolux
