/*
 * Turns checksums and bytes into lower-case hex, and hex of either case back into bytes through a
 * 256-entry table built at compile time.
 */
#include "common/HexText.h"

#include <array>
#include <cstdio>

namespace cartolux {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// Each byte's value as a hex digit; 0xFF for a byte that is none.
constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(0xFF);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<std::uint8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<std::uint8_t>(10 + i);
        values['A' + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

} // namespace

std::string Crc32Hex(std::uint32_t crc32) {
    // Eight digits and the terminating NUL: 0x1F becomes "0000001f".
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc32);
    return text;
}

std::string HexOf(std::span<const std::uint8_t> bytes) {
    std::string hex(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        hex[2 * i] = kDigits[bytes[i] >> 4];
        hex[2 * i + 1] = kDigits[bytes[i] & 0xF];
    }
    return hex;
}

bool ReadHex(std::string_view text, std::span<std::uint8_t> bytes) {
    if (text.size() != bytes.size() * 2)
        return false;
    // Invalid digits are gathered rather than tested one by one.
    std::uint8_t invalid = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps a char above 0x7F from becoming a negative index where char is signed.
        const std::uint8_t high = kDigitValues[static_cast<unsigned char>(text[2 * i])];
        const std::uint8_t low = kDigitValues[static_cast<unsigned char>(text[2 * i + 1])];
        // A digit's value is at most 0x0F, so its upper four bits are clear; the 0xFF of any other
        // byte sets them, and `invalid` keeps them to the end.
        invalid |= (high | low) & 0xF0;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | (low & 0xF));
    }
    return invalid == 0;
}

} // namespace cartolux
