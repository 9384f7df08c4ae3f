#pragma once

#include "patch/PatchFormat.h"

#include <string_view>

namespace cartolux {

// BPS and UPS end alike: the CRC32 of the source, of the target, and of the patch before it.
inline constexpr std::size_t kChecksumFooterSize = 12;

// The facts of a BPS or UPS patch: its own CRC32, then the source and target sizes after the
// format's magic, the target within `cap`.
[[nodiscard]] std::optional<PatchFacts> ReadChecksummedStart(const PatchFormat& format,
                                                             ByteView patch, std::string& problem,
                                                             std::size_t cap);

// Where a patch whose facts were read goes on after its magic and two sizes.
[[nodiscard]] std::size_t AfterSizes(ByteView patch, std::string_view magic);

// Begins a BPS or UPS patch: the magic and the two sizes.
[[nodiscard]] PatchBytes ChecksummedStart(std::string_view magic, std::size_t sourceSize,
                                          std::size_t targetSize);

// Ends one: the source's and target's CRC32, then the patch's own.
void AppendChecksumFooter(PatchBytes& patch, ByteView source, ByteView target, ReadingPace& pace);

} // namespace cartolux
