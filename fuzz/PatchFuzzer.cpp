// The three patch readers over any bytes and any source: never a read or write out of bounds,
// never a result past the cap, and a checksummed result always the size and CRC32 its patch
// names; the check that compares a patch's result as it runs says yes to that result and to
// nothing else. The makers too: what they make of the same bytes applies back to exactly them.
#include "FuzzCheck.h"
#include "patch/Patch.h"
#include "patch/PatchFormats.h"

#include <algorithm>
#include <cstdint>
#include <string>

using namespace cartolux;

namespace {

// Small, so the fuzzer also meets the cap; the readers take it as they take the real one.
constexpr std::size_t kCap = std::size_t{1} << 20;

// The input's first byte picks how the rest is taken: a BPS or UPS body whose three CRC32s
// are made right (so the actions are reached), or the bytes as the whole patch. The next two
// bytes give the source's length, taken from what follows.
PatchBytes PatchOf(std::uint8_t mode, ByteView source, ByteView rest) {
    if (mode % 4 >= 2)
        return PatchBytes(rest.begin(), rest.end());
    const std::string magic = mode % 4 == 0 ? "BPS1" : "UPS1";
    PatchBytes patch(magic.begin(), magic.end());
    patch.insert(patch.end(), rest.begin(), rest.end());
    AppendLittle32(patch, PatchCrc32(source));
    // A target CRC32 that matches nothing in particular: the actions run before it is looked at.
    AppendLittle32(patch, PatchCrc32(rest));
    AppendLittle32(patch, PatchCrc32(patch));
    return patch;
}

// `other` is taken as well; it is the result only when equal to it.
void CheckRebuilds(ByteView patch, ByteView source, const std::optional<PatchBytes>& target,
                   ByteView other) {
    std::string problem;
    FUZZ_CHECK(PatchRebuilds(patch, source, other, problem) ==
               (target && std::ranges::equal(*target, other)));
    if (!target)
        return;
    FUZZ_CHECK(PatchRebuilds(patch, source, *target, problem));
    if (target->empty())
        return;
    PatchBytes changed = *target;
    changed[changed.size() / 2] ^= 1;
    FUZZ_CHECK(!PatchRebuilds(patch, source, changed, problem));
}

void CheckApplied(ByteView patch, ByteView source, ByteView other) {
    std::string problem;
    const std::optional<PatchBytes> target = ApplyPatch(patch, source, problem, kCap);
    FUZZ_CHECK(target.has_value() == problem.empty());
    CheckRebuilds(patch, source, target, other);
    if (!target)
        return;
    FUZZ_CHECK(target->size() <= kCap);
    std::string ignored;
    const std::optional<PatchFacts> facts = ReadPatchFacts(patch, ignored, kCap);
    FUZZ_CHECK(facts.has_value());
    if (facts->checksummed) {
        FUZZ_CHECK(target->size() == facts->targetSize);
        FUZZ_CHECK(PatchCrc32(*target) == facts->targetCrc);
    }
}

void CheckMadeBack(ByteView source, ByteView target) {
    for (const PatchFormat& format : PatchFormats()) {
        std::string problem;
        ReadingPace pace;
        const std::optional<PatchBytes> patch = format.make(source, target, problem, pace);
        if (!patch)
            continue; // IPS reaches 16 MiB, which no input here comes near
        const std::optional<PatchBytes> made = ApplyPatch(*patch, source, problem);
        FUZZ_CHECK(made && std::ranges::equal(*made, target));
        FUZZ_CHECK(PatchRebuilds(*patch, source, target, problem));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const ByteView input(data, size);
    const std::size_t sourceLength =
        std::min<std::size_t>((std::size_t{input[1]} << 8 | input[2]), size - 3);
    const ByteView source = input.subspan(3, sourceLength);
    const ByteView rest = input.subspan(3 + sourceLength);
    const PatchBytes patch = PatchOf(input[0], source, rest);
    CheckApplied(patch, source, rest);
    CheckMadeBack(source, rest);
    return 0;
}
