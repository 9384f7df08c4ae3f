/*
 * Turns integers into the patches' numbers and back, each function mirroring the other's steps.
 */
#include "patch/VariableNumber.h"

namespace cartolux {

namespace {
constexpr int kLongestNumber = 8;
}

// On return at is past the bytes consumed, after a failure too.
std::optional<std::uint64_t> ReadVariableNumber(ByteView bytes, std::size_t& at, std::size_t end) {
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    for (int length = 0; length < kLongestNumber && at < end; ++length) {
        const std::uint8_t byte = bytes[at++];
        value += (byte & 0x7F) * shift;
        if (byte & 0x80)
            return value;
        shift <<= 7;
        value += shift;
    }
    return std::nullopt;
}

void AppendVariableNumber(PatchBytes& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(low | 0x80);
            return;
        }
        out.push_back(low);
        // Takes off the one that the reader's second addition puts back: 128 becomes 00 80.
        --value;
    }
}

} // namespace cartolux
