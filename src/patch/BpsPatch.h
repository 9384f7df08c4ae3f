#pragma once

#include "patch/PatchFormat.h"

#include <string_view>

namespace cartolux {

inline constexpr std::string_view kBpsMagic = "BPS1";

// The four actions, the low two bits of each action's number; the rest is its length less one.
enum class BpsAction : std::uint8_t {
    SourceRead = 0,
    TargetRead = 1,
    SourceCopy = 2,
    TargetCopy = 3
};

// Runs the actions of a patch whose facts were read (and whose source was checked against
// them): the target, or nothing with the reason for an action that reads or writes out of its
// bounds, or actions that leave the target short.
[[nodiscard]] std::optional<PatchBytes> ApplyBps(ByteView patch, ByteView source,
                                                 const PatchFacts& facts, std::string& problem,
                                                 std::size_t cap);

// Whether the actions of a patch whose facts were read (and whose source was checked against
// them) make exactly `target`, its CRC32 the patch's: compared as they run, piece by piece at
// the pace's stretches, with nothing of the result held. Else false with the reason.
[[nodiscard]] bool BpsRebuilds(ByteView patch, ByteView source, ByteView target,
                               const PatchFacts& facts, std::string& problem, ReadingPace& pace);

} // namespace cartolux
