#pragma once

#include "common/ReadingPace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cartolux {

using PatchBytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// No result of a patch grows past this: a hostile patch that names a larger target is refused
// before anything is allocated.
inline constexpr std::size_t kPatchTargetCap = std::size_t{128} << 20;

// "the 128 MiB patches may reach": how messages name the cap.
[[nodiscard]] std::string CapText(std::size_t cap);

// The CRC32 the patch formats store (zlib's).
[[nodiscard]] std::uint32_t PatchCrc32(ByteView bytes);
// The CRC32 of bytes that follow those whose CRC32 is `before`.
[[nodiscard]] std::uint32_t PatchCrc32(std::uint32_t before, ByteView more);
// The same, read at the pace's stretches.
[[nodiscard]] std::uint32_t PatchCrc32(ByteView bytes, ReadingPace& pace);

// The little-endian 32-bit word at `at`; the caller has checked that four bytes are there.
[[nodiscard]] std::uint32_t ReadLittle32(ByteView bytes, std::size_t at);
void AppendLittle32(PatchBytes& out, std::uint32_t value);

// The bytes of a string, as the readers take them.
[[nodiscard]] ByteView BytesOf(const std::string& text);

} // namespace cartolux
