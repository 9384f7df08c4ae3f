#pragma once

#include "patch/PatchFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace cartolux {

inline constexpr std::string_view kIpsMagic = "PATCH";

// Offsets are three bytes, so IPS reaches files of up to 16 MiB.
inline constexpr std::size_t kIpsLargestFile = std::size_t{1} << 24;

// What the records of one patch may write in all. Eight bytes of a run record write 64 KiB, so
// a patch within the size limit could otherwise ask for terabytes of writes; a real one writes
// most bytes once.
inline constexpr std::size_t kIpsMostWritten = 4 * kIpsLargestFile;

// IPS says nothing of itself but its format.
[[nodiscard]] std::optional<PatchFacts> ReadIpsFacts(const PatchFormat& format, ByteView patch,
                                                     std::string& problem, std::size_t cap);

// The records written over a copy of the source, which grows with zeros where one writes past
// its end; after "EOF" an optional three-byte size the result is cut to. Nothing, with the
// reason, for a record past the patch's end or the cap, an empty run, records that write more
// than kIpsMostWritten in all, or bytes after the end.
[[nodiscard]] std::optional<PatchBytes> ApplyIps(ByteView patch, ByteView source,
                                                 const PatchFacts& facts, std::string& problem,
                                                 std::size_t cap);

// Records over the bytes where `target` differs from `source` (runs of one byte as run
// records), the size the result is cut to when the target is shorter. Nothing, with the
// reason, for a target past 16 MiB.
[[nodiscard]] std::optional<PatchBytes> MakeIps(ByteView source, ByteView target,
                                                std::string& problem);

} // namespace cartolux
