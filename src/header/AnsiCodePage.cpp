#include "header/AnsiCodePage.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace cartolux {

namespace {

// Bytes 0x80 to 0x9F; every other byte is the Latin-1 character of its own value.
constexpr std::array<char32_t, 32> kHighBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};
constexpr unsigned kHighBlockStart = 0x80;

bool InHighBlock(char32_t value) {
    return value >= kHighBlockStart && value < kHighBlockStart + kHighBlock.size();
}

char32_t CharacterOf(unsigned char byte) {
    return InHighBlock(byte) ? kHighBlock[byte - kHighBlockStart] : byte;
}

std::optional<unsigned char> ByteOf(char32_t character) {
    if (character <= 0xFF && !InHighBlock(character))
        return static_cast<unsigned char>(character);
    const auto found = std::ranges::find(kHighBlock, character);
    if (found == kHighBlock.end())
        return std::nullopt;
    return static_cast<unsigned char>(kHighBlockStart + std::distance(kHighBlock.begin(), found));
}

// Every character of the code page lies below U+10000, so three bytes at most.
void AppendUtf8(std::string& out, char32_t character) {
    const auto put = [&out](char32_t bits) {
        out.push_back(static_cast<char>(bits));
    };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

struct LeadByte {
    int following;     // continuation bytes after it
    char32_t bits;     // its share of the character
    char32_t smallest; // below this the sequence is an overlong form
};

std::optional<LeadByte> LeadByteOf(unsigned char byte) {
    if ((byte & 0xE0) == 0xC0)
        return LeadByte{1, byte & 0x1Fu, 0x80};
    if ((byte & 0xF0) == 0xE0)
        return LeadByte{2, byte & 0x0Fu, 0x800};
    if ((byte & 0xF8) == 0xF0)
        return LeadByte{3, byte & 0x07u, 0x10000};
    return std::nullopt;
}

// Decodes the character at pos and moves past it. Only overlong forms need refusing here:
// surrogates and values past U+10FFFF have no byte in the code page anyway.
std::optional<char32_t> NextCharacter(std::string_view utf8, std::size_t& pos) {
    const auto first = static_cast<unsigned char>(utf8[pos++]);
    if (first < 0x80)
        return first;
    const auto lead = LeadByteOf(first);
    if (!lead)
        return std::nullopt;
    char32_t character = lead->bits;
    for (int i = 0; i < lead->following; ++i) {
        if (pos == utf8.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[pos++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        character = (character << 6) | (next & 0x3Fu);
    }
    if (character < lead->smallest)
        return std::nullopt;
    return character;
}

char UpperOf(unsigned char byte) {
    const bool latinSmall =
        (byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7);
    if (latinSmall)
        return static_cast<char>(byte - 0x20);
    switch (byte) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<char>(byte - 0x10);
    case 0xFF: // ÿ
        return static_cast<char>(0x9F);
    default:
        return static_cast<char>(byte);
    }
}

} // namespace

std::string AnsiUpper(std::string_view ansi) {
    std::string upper(ansi);
    for (char& c : upper)
        c = UpperOf(static_cast<unsigned char>(c));
    return upper;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string utf8;
    utf8.reserve(ansi.size());
    for (const char byte : ansi)
        AppendUtf8(utf8, CharacterOf(static_cast<unsigned char>(byte)));
    return utf8;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string ansi;
    ansi.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto character = NextCharacter(utf8, pos);
        const auto byte = character ? ByteOf(*character) : std::nullopt;
        if (!byte)
            return std::nullopt;
        ansi.push_back(static_cast<char>(*byte));
    }
    return ansi;
}

} // namespace cartolux
