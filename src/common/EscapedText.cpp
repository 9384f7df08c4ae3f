#include "common/EscapedText.h"

#include <cstdio>

namespace cartolux {

namespace {

constexpr unsigned char kDelete = 0x7F;
// UTF-8 writes the C1 controls U+0080 to U+009F as 0xC2 0x80 to 0xC2 0x9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

// The length of the control character at the start of `text`: 1 for C0 or DEL, 2 for C1 in
// UTF-8, 0 for anything else.
std::size_t ControlAt(std::string_view text) {
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x20 || byte == kDelete)
        return 1;
    if (byte == kC1Lead && text.size() > 1) {
        const auto next = static_cast<unsigned char>(text[1]);
        return next >= kC1First && next <= kC1Last ? 2 : 0;
    }
    return 0;
}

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
        if (ControlAt(text.substr(i)) == 2) {
            shown += Hex("\\u%04x", static_cast<unsigned char>(text[i + 1]));
            ++i;
            continue;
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

bool HoldsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ControlAt(text.substr(i)) != 0)
            return true;
    return false;
}

} // namespace cartolux
