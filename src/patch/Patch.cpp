/*
 * Recognises a patch by its magic, reads what it says of itself and sends it to the code for its
 * format. ApplyPatch ties the steps together: the facts are read first, the source is checked
 * against them, the format's own function builds the target, and the target's CRC32 is compared
 * last. The `checksummed` fact decides whether the source and result checks apply at all.
 */
#include "patch/Patch.h"

#include "patch/BpsPatch.h"
#include "patch/ChecksummedPatch.h"
#include "patch/IpsPatch.h"
#include "patch/UpsPatch.h"

#include <algorithm>
#include <string_view>

namespace cartolux {

namespace {

bool StartsWith(ByteView bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

} // namespace

std::string PatchFormatName(PatchFormat format) {
    switch (format) {
    case PatchFormat::Bps:
        return "BPS";
    case PatchFormat::Ups:
        return "UPS";
    case PatchFormat::Ips:
        break;
    }
    // IPS leaves the switch by `break`, so the function also returns a value after it.
    return "IPS";
}

std::optional<PatchFormat> DetectPatchFormat(ByteView patch) {
    if (StartsWith(patch, kIpsMagic))
        return PatchFormat::Ips;
    if (StartsWith(patch, kBpsMagic))
        return PatchFormat::Bps;
    if (StartsWith(patch, kUpsMagic))
        return PatchFormat::Ups;
    return std::nullopt;
}

std::optional<PatchFacts> ReadPatchFacts(ByteView patch, std::string& problem, std::size_t cap) {
    const std::optional<PatchFormat> format = DetectPatchFormat(patch);
    if (!format) {
        problem = "not an IPS, BPS or UPS patch (no PATCH, BPS1 or UPS1 at its start)";
        return std::nullopt;
    }
    switch (*format) {
    case PatchFormat::Bps:
        return ReadChecksummedStart(patch, kBpsMagic, *format, problem, cap);
    case PatchFormat::Ups:
        return ReadChecksummedStart(patch, kUpsMagic, *format, problem, cap);
    case PatchFormat::Ips:
        break;
    }
    // The defaults already describe an IPS patch: its format, and no checksums to hold it to. Its
    // records are not looked at until ApplyIps runs.
    return PatchFacts{};
}

// The size is compared first, so the CRC32 is computed only over a source of the right length.
bool IsPatchSource(const PatchFacts& facts, ByteView source) {
    return !facts.checksummed ||
           (source.size() == facts.sourceSize && PatchCrc32(source) == facts.sourceCrc);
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
    std::optional<PatchBytes> target;
    // Only ApplyIps takes the cap. The other two formats state their target size, which
    // ReadPatchFacts has held to it, while an IPS result's size emerges record by record.
    switch (facts->format) {
    case PatchFormat::Bps:
        target = ApplyBps(patch, source, *facts, problem);
        break;
    case PatchFormat::Ups:
        target = ApplyUps(patch, source, *facts, problem);
        break;
    case PatchFormat::Ips:
        target = ApplyIps(patch, source, problem, cap);
        break;
    }
    // A target that was built in full is still dropped here if its CRC32 differs.
    if (target && facts->checksummed && PatchCrc32(*target) != facts->targetCrc) {
        problem = "the result's CRC32 is not the patch's target CRC32";
        return std::nullopt;
    }
    return target;
}

} // namespace cartolux
