/*
 * Makes control characters visible in one pass over the bytes. The two-byte C1 sequences are
 * tested before the single bytes, because their lead 0xC2 also begins printable characters, such
 * as 0xC2 0xA9, which must pass unchanged.
 */
#include "common/EscapedText.h"

#include <cstdio>

namespace cartolux {

namespace {

constexpr unsigned char kDelete = 0x7F;
// UTF-8 writes the C1 controls U+0080 to U+009F as 0xC2 0x80 to 0xC2 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

std::string Hex(const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == kC1Lead && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= kC1First && next <= kC1Last) {
                shown += Hex("\\u%04x", next);
                // Skips the second byte, which is already shown.
                ++i;
                continue;
            }
        }
        switch (byte) {
        case '\n':
            shown += "\\n";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\\':
            shown += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == kDelete)
                shown += Hex("\\x%02x", byte);
            else
                shown += static_cast<char>(byte);
        }
    }
    return shown;
}

} // namespace cartolux
