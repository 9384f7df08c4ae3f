#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cartolux {

// Eight lower-case hex digits.
[[nodiscard]] std::string Crc32Hex(std::uint32_t crc32);

// The bytes in lower-case hex, two digits each.
[[nodiscard]] std::string HexOf(std::span<const std::uint8_t> bytes);

// Fills `bytes` from exactly twice as many hex digits, of either case; false, with `bytes` in no
// defined state, for any other text.
[[nodiscard]] bool ReadHex(std::string_view text, std::span<std::uint8_t> bytes);

} // namespace cartolux
