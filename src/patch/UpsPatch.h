#pragma once

#include "patch/PatchFormat.h"

#include <string_view>

namespace cartolux {

inline constexpr std::string_view kUpsMagic = "UPS1";

// XORs the runs of a patch whose facts were read (and whose source was checked against them)
// into the source, cut or padded with zeros to the target's size: the target, or nothing with
// the reason for a run past both files' ends.
[[nodiscard]] std::optional<PatchBytes> ApplyUps(ByteView patch, ByteView source,
                                                 const PatchFacts& facts, std::string& problem,
                                                 std::size_t cap);

// A patch of XOR runs over the bytes where the two differ, the shorter file read as padded
// with zeros, read at the pace's stretches.
[[nodiscard]] PatchBytes MakeUps(ByteView source, ByteView target, ReadingPace pace = {});

} // namespace cartolux
