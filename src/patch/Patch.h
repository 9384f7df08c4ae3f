#pragma once

#include "patch/PatchFormat.h"

#include <optional>
#include <string>

namespace cartolux {

// The patch's format and, for BPS and UPS, its sizes and checksums, once its magic, its own
// CRC32 and a target size within `cap` are checked; nothing, with the reason in `problem`.
[[nodiscard]] std::optional<PatchFacts> ReadPatchFacts(ByteView patch, std::string& problem,
                                                       std::size_t cap = kPatchTargetCap);

// Whether `source` is the one a BPS or UPS patch was made from; any source for IPS.
[[nodiscard]] bool IsPatchSource(const PatchFacts& facts, ByteView source, ReadingPace pace = {});

// Whether `bytes` are what a BPS or UPS patch makes; never for IPS, which cannot tell.
[[nodiscard]] bool IsPatchTarget(const PatchFacts& facts, ByteView bytes);

// The patched bytes, every field checked before it is used and the result never larger than
// `cap`; BPS and UPS refuse a source other than theirs and a result whose CRC32 is not their
// target's. Nothing, with the reason in `problem`, for a patch that cannot be applied.
[[nodiscard]] std::optional<PatchBytes> ApplyPatch(ByteView patch, ByteView source,
                                                   std::string& problem,
                                                   std::size_t cap = kPatchTargetCap);

// Whether the patch makes exactly `target` from `source`, checked as ApplyPatch checks it
// (its own CRC32, the source's, every action and the result's), the files read at the pace;
// false with the reason where it does not.
[[nodiscard]] bool PatchRebuilds(ByteView patch, ByteView source, ByteView target,
                                 std::string& problem, ReadingPace pace = {});

} // namespace cartolux
