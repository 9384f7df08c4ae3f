/*
 * Applies and makes UPS patches, which hold source XOR target as runs of nonzero bytes, each led
 * by the distance from the last run and closed by a zero byte. Both ways walk the longer of the
 * two files and take the shorter as filled up with zeros. The closing zero also stands for one
 * unchanged byte, and reader and maker must both count it or later distances would be off by one.
 */
#include "patch/UpsPatch.h"

#include "patch/ChecksummedPatch.h"
#include "patch/VariableNumber.h"

#include <algorithm>

namespace cartolux {

namespace {

std::uint8_t ByteOrZero(ByteView bytes, std::size_t at) {
    return at < bytes.size() ? bytes[at] : 0;
}

} // namespace

// The facts have checked the target's size against the cap.
std::optional<PatchBytes> ApplyUps(ByteView patch, ByteView source, const PatchFacts& facts,
                                   std::string& problem, std::size_t /*cap*/) {
    // The patch must be at least as long as its footer, or this wraps round; the facts have to be
    // read first.
    const std::size_t footer = patch.size() - kChecksumFooterSize;
    std::size_t at = AfterSizes(patch, kUpsMagic);

    // The vector starts as zeros, so past the end of a shorter source the XOR puts down the
    // target's byte itself.
    PatchBytes target(facts.targetSize);
    std::copy_n(source.begin(), std::min<std::size_t>(source.size(), target.size()),
                target.begin());
    // The runs may reach past the target, over the end of a longer source.
    const std::uint64_t span = std::max<std::uint64_t>(facts.sourceSize, facts.targetSize);
    std::uint64_t place = 0;
    while (at < footer) {
        const std::optional<std::uint64_t> skip = ReadVariableNumber(patch, at, footer);
        if (!skip) {
            problem = "truncated: a run's offset runs into the checksums";
            return std::nullopt;
        }
        // A run closed at the very end leaves `place` at span + 1, so that is tested before the
        // subtraction, which would wrap. With span 4 and place 3, a skip of 1 passes and 2 is
        // refused.
        if (place > span || *skip > span - place) {
            problem = "damaged: a run starts past the end of both files";
            return std::nullopt;
        }
        place += *skip;
        for (;;) {
            if (at == footer) {
                problem = "truncated: a run has no end before the checksums";
                return std::nullopt;
            }
            const std::uint8_t bits = patch[at++];
            if (bits == 0)
                break;
            if (place >= span) {
                problem = "damaged: a run goes past the end of both files";
                return std::nullopt;
            }
            // Places past the target belong to a longer source: they are counted but not written.
            if (place < target.size())
                target[place] ^= bits;
            ++place;
        }
        // The byte that ends a run is one that stays.
        ++place;
    }
    return target;
}

PatchBytes MakeUps(ByteView source, ByteView target, ReadingPace pace) {
    PatchBytes patch = ChecksummedStart(kUpsMagic, source.size(), target.size());
    const std::size_t span = std::max(source.size(), target.size());
    std::size_t afterLastRun = 0;
    for (std::size_t at = 0; at < span;) {
        pace.read(1);
        if (ByteOrZero(source, at) == ByteOrZero(target, at)) {
            ++at;
            continue;
        }
        // For 1 2 3 4 5 and 1 9 3 4 6 this gives skip 1, bits 0B, 0, then skip 1, bits 03, 0: the
        // second run counts from index 3, after the closing byte.
        AppendVariableNumber(patch, at - afterLastRun);
        for (; at < span; ++at) {
            const auto bits =
                static_cast<std::uint8_t>(ByteOrZero(source, at) ^ ByteOrZero(target, at));
            if (bits == 0)
                break;
            patch.push_back(bits);
            pace.read(1);
        }
        patch.push_back(0);
        // After a run that reaches the end of both files this leaves `at` at span + 1, which also
        // ends the outer loop.
        afterLastRun = ++at;
    }
    AppendChecksumFooter(patch, source, target, pace);
    return patch;
}

} // namespace cartolux
