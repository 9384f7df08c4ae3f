#include "header/KatakanaTitle.h"

#include "header/AnsiCodePage.h"

#include <algorithm>

namespace cartolux {

namespace {

constexpr std::uint8_t kJapan = 0x00;
constexpr std::uint8_t kFirstKana = 0xA1;
constexpr std::uint8_t kLastKana = 0xDF;
constexpr char32_t kHalfwidthIdeographicFullStop = 0xFF61; // where 0xA1 lands in Unicode
constexpr std::uint8_t kYenByte = 0x5C;
constexpr std::uint8_t kOverlineByte = 0x7E;

bool IsKana(std::uint8_t byte) {
    return byte >= kFirstKana && byte <= kLastKana;
}

void AppendUtf8(std::string& text, char32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::optional<std::string> KatakanaTitle(std::string_view titleBytes, std::uint8_t countryCode) {
    const auto kana = [](char c) {
        return IsKana(static_cast<std::uint8_t>(c));
    };
    if (countryCode != kJapan || std::none_of(titleBytes.begin(), titleBytes.end(), kana))
        return std::nullopt;
    std::string text;
    for (const char c : titleBytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (IsKana(byte))
            AppendUtf8(text, kHalfwidthIdeographicFullStop + (byte - kFirstKana));
        else if (byte == kYenByte)  // JIS X 0201 puts the yen sign and the overline
            AppendUtf8(text, U'¥'); // where ASCII has the backslash and the tilde
        else if (byte == kOverlineByte)
            AppendUtf8(text, U'‾');
        else // bytes outside JIS X 0201 read as the title does elsewhere
            text += AnsiToUtf8(std::string_view(&c, 1));
    }
    return text;
}

} // namespace cartolux
