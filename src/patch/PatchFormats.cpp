#include "patch/PatchFormats.h"

#include "patch/BpsCreator.h"
#include "patch/BpsPatch.h"
#include "patch/ChecksummedPatch.h"
#include "patch/IpsPatch.h"
#include "patch/UpsPatch.h"

#include <algorithm>

namespace cartolux {

namespace {

// A maker that takes every pair of files, as a row's maker.
template <PatchBytes (*Make)(ByteView, ByteView, ReadingPace)>
std::optional<PatchBytes> TakesEveryPair(ByteView source, ByteView target, std::string&,
                                         ReadingPace& pace) {
    return Make(source, target, pace);
}

// IPS reaches 16 MiB: all pages of the two may stay while it reads them.
std::optional<PatchBytes> MakeIpsInMemory(ByteView source, ByteView target, std::string& problem,
                                          ReadingPace&) {
    return MakeIps(source, target, problem);
}

// A check that builds the result whole and compares it, for formats whose results are not
// made in order.
template <std::optional<PatchBytes> (*Apply)(ByteView, ByteView, const PatchFacts&, std::string&,
                                             std::size_t)>
bool RebuildsWhole(ByteView patch, ByteView source, ByteView target, const PatchFacts& facts,
                   std::string& problem, ReadingPace&) {
    const std::optional<PatchBytes> made = Apply(patch, source, facts, problem, kPatchTargetCap);
    if (!made)
        return false;
    if (facts.checksummed && PatchCrc32(*made) != facts.targetCrc) {
        problem = "the result's CRC32 is not the patch's target CRC32";
        return false;
    }
    if (!std::ranges::equal(*made, target)) {
        problem = "its result differs from the target";
        return false;
    }
    return true;
}

// A new format is a row here and files of its own; the first row is the default.
constexpr PatchFormat kFormats[] = {
    {"BPS", "bps", kBpsMagic, ReadChecksummedStart, ApplyBps, BpsRebuilds, TakesEveryPair<MakeBps>},
    {"UPS", "ups", kUpsMagic, ReadChecksummedStart, ApplyUps, RebuildsWhole<ApplyUps>,
     TakesEveryPair<MakeUps>},
    {"IPS", "ips", kIpsMagic, ReadIpsFacts, ApplyIps, RebuildsWhole<ApplyIps>, MakeIpsInMemory},
};

bool StartsWith(ByteView bytes, std::string_view magic) {
    return bytes.size() >= magic.size() &&
           std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::span<const PatchFormat> PatchFormats() {
    return kFormats;
}

const PatchFormat& DefaultPatchFormat() {
    return kFormats[0];
}

const PatchFormat* PatchFormatByExtension(std::string_view extension) {
    for (const PatchFormat& format : kFormats) {
        if (std::ranges::equal(extension, format.extension,
                               [](char a, char b) { return Lower(a) == b; }))
            return &format;
    }
    return nullptr;
}

const PatchFormat* DetectPatchFormat(ByteView patch) {
    for (const PatchFormat& format : kFormats) {
        if (StartsWith(patch, format.magic))
            return &format;
    }
    return nullptr;
}

std::string PatchFormatList(std::string_view PatchFormat::*field) {
    std::string list;
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        if (i > 0)
            list += i + 1 == std::size(kFormats) ? " or " : ", ";
        list += kFormats[i].*field;
    }
    return list;
}

} // namespace cartolux
